// One step of play: the player and the four ghosts move one cell in four
// frames, the cells behind them repainted, a delay after every ghost drawn.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the play loop and the attract run. Advances every moving ghost
// in `cord` by one cell; the caller moves the player itself.
void mueve_todo(int x, int y, CURSOR direccion, ESTADO est, const VECT_CURSOR& dir, VECT_COOR& cord,
                const VECT_BITMAP& fant, const MAPA& map);

}  // namespace zumbel
