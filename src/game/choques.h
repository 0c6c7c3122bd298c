// Contact between the player and the ghosts, the ghosts' start cells, an
// eaten ghost sent home, and every figure erased after a lost life.
#pragma once

#include "game/figuras.h"
#include "tipos.h"

namespace zumbel {

// Called by the play loop before the step: the first ghost in contact
// with the player going its way, or -1.
int contacto(const FIGURAS& f);
// The player's start: the centre of the screen, asked of the graphics
// library as the game always did (ZUMX_INICIO, ZUMY_INICIO in 640 x 480).
COORDENADAS inicio_zum();
// Start cells from the player's start (x, y).
void inicializa_coordenadas(VECT_COOR& vect_c, int x, int y);
void muere_fantasma(int n, VECT_COOR& coor);
void borra_tolmundo(const FIGURAS& f, const MAPA& map);

}  // namespace zumbel
