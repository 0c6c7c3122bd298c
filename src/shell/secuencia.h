// What follows an accepted command line.
#pragma once

#include "tipos.h"

namespace zumbel {

// The shell sequence: intro when wanted, the 640 x 480 mode, and on.
[[noreturn]] void secuencia_principal(LOGICO con_intro);

}  // namespace zumbel
