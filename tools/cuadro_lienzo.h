// The canvas the pictures are painted on, and the painting helpers they
// share: palette ramps, ordered dithering, shaded discs, the game's
// figures, lettering. All integer arithmetic, so every build paints the
// same bytes.
#pragma once

#include <array>

#include "pcx.h"

namespace cuadros {

struct LIENZO {
  std::array<unsigned char, ANCHO_PANTALLA * ALTO_PANTALLA> px{};
  PALETA_VGA paleta{};
};

IMAGEN_PCX imagen_de(const LIENZO& lienzo);

// Puts one pixel; points outside the picture are ignored.
void pon(LIENZO& l, int x, int y, int color);
int toma(const LIENZO& l, int x, int y);

// The pictures.
void pinta_fin_del_juego(LIENZO& l);  // zumbel4
void pinta_titulo(LIENZO& l);         // zumbel5
void pinta_persecucion(LIENZO& l);    // zumbel6
void pinta_supercoco(LIENZO& l);      // zumbel7
void pinta_keldo(LIENZO& l);          // zumbel9

}  // namespace cuadros
