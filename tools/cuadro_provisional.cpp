// Plain stand-ins for the pictures still being painted.
#include "cuadro_lienzo.h"

namespace cuadros {

namespace {
// Red climbs from 0 to 63 and wraps tono_rojo times along the palette, while green rises once and
// blue falls. With tono_rojo 3, index 100 gives 75 & 63 = 11.
void provisional(LIENZO& l, int tono_rojo) {
  for (int i = 0; i < 256; ++i)
    l.paleta[static_cast<std::size_t>(i)] = {static_cast<unsigned char>((i * tono_rojo / 4) & 63),
                                             static_cast<unsigned char>(i / 4), static_cast<unsigned char>(63 - i / 4)};
  // Diagonal bands that run through all 256 colours.
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) pon(l, x, y, (x + y) & 255);
}
}  // namespace

void pinta_fin_del_juego(LIENZO& l) { provisional(l, 1); }
void pinta_persecucion(LIENZO& l) { provisional(l, 3); }
void pinta_supercoco(LIENZO& l) { provisional(l, 4); }
void pinta_keldo(LIENZO& l) { provisional(l, 5); }

}  // namespace cuadros
