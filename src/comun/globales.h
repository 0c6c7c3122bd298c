// The program's timing globals and its version.
#pragma once

#include "tipos.h"

namespace zumbel {

extern int retraso_base;     // calibrated delay in ms (12-52), 0 with /NODELAY
extern int retraso;          // delay in force; the play loop owns it
extern LOGICO DELAY_LOGICO;  // CIERTO when calibrated timing and sound are on
extern const float version;

}  // namespace zumbel
