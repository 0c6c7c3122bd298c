// One step of play: the player and the four ghosts move one cell in four
// frames, the cells behind them repainted, a delay after every ghost drawn.
#pragma once

#include "game/figuras.h"
#include "tipos.h"

namespace zumbel {

// Called by the play loop and the attract run. Advances every moving ghost
// of `f` by one cell; the caller moves the player itself.
void mueve_todo(FIGURAS& f, const MAPA& map);

}  // namespace zumbel
