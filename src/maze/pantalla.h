// Drawing the maze: walls with the level's texture, dots, power dots, and
// erasing and repainting single cells during play.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the play loop once per level: clears the screen, draws walls,
// dots and power dots; returns the number of dots and power dots.
int presenta_pantalla(const MAPA& map, int fase);

// Texture record `indice` of file `nf` into `b`; all 0 when the file is missing.
void carga_textura(BITMAP_TEX& b, const char* nf, int indice);
// The 19 x 19 texture at x + 2 ... x + 20, y + 2 ... y + 20, every pixel put.
void dibuja_textura(int x, int y, const BITMAP_TEX& bm);

// Called after a lost life: every remaining dot drawn again, nothing erased.
void refresca_cocos(const MAPA& map);

// Called by the step animation and the collisions: cell by its top-left pixel.
void borra_casilla(COORDENADAS c);
void pinta_casilla(COORDENADAS c, CELDA cas);
void actualiza_casilla(COORDENADAS coor, CURSOR dir, CELDA inicial, CELDA final);

// The cell of `map` at row, column; NADA for any cell outside the grid
// (the attract run drives figures beyond the screen's edges).
CELDA celda_o_nada(const MAPA& map, int fila, int columna);

}  // namespace zumbel
