// The ghost pictures of zumbel2.dat: four of the nine chosen at random per
// level, and the scared one.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the play loop per level and by the attract run. A missing or
// short file leaves graphics, prints the load error and exits with 1.
void carga_fantasmas(VECT_BITMAP& vbf);
// Is n among the slots? If not, stored in the first free (-1) slot.
LOGICO esta_dentro(int vec[4], int n);
// An opaque 18 x 18 picture with its top-left corner at (x, y).
void dibuja_fantasma(int x, int y, const BITMAP_FANTASMA& b);

}  // namespace zumbel
