// The speaker cues, lengths in fractions of retraso; silent and instant
// when timing is off.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the play loop and the step animation; blocks while it sounds.
void pita(PITO tipo);

}  // namespace zumbel
