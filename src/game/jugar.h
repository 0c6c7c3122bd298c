// One whole game, from the first (or code-chosen) level to its end.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the shell loop with JUGAR or CLAVE.
void jugar(OPCION opcion);
// Arrow second codes 72, 77, 80, 75 to a direction; NO_DEFINIDO otherwise.
CURSOR define_movimiento(char k);

}  // namespace zumbel
