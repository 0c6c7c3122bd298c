// The figures on the board, as the play loop and the attract run keep
// them and hand them to the step, the contact and the erasing after a
// lost life: the player, the four ghosts, their directions and pictures.
#pragma once

#include "tipos.h"

namespace zumbel {

struct FIGURAS {
  int zumx, zumy;        // the player's cell, its top-left pixel
  CURSOR direccion;      // where the player goes this pass
  ESTADO estado_zum;     // powered or not
  VECT_COOR fan_coor;    // the ghosts' cells, top-left pixels
  VECT_CURSOR dir_fan;   // where each ghost goes this pass
  VECT_BITMAP bit_fant;  // the four ghosts' pictures and the scared one
};

// The figures from loose parts, the ghosts' pictures blank: for the data
// tool, the tests and the benchmarks, which keep them so.
inline FIGURAS figuras(int zumx, int zumy, CURSOR direccion, ESTADO estado, const VECT_COOR& fan_coor,
                       const VECT_CURSOR& dir_fan) {
  FIGURAS f{zumx, zumy, direccion, estado, {}, {}, {}};
  for (int i = 0; i < 4; ++i) {
    f.fan_coor[i] = fan_coor[i];
    f.dir_fan[i] = dir_fan[i];
  }
  return f;
}

}  // namespace zumbel
