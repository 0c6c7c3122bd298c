// Painting helpers shared by the pictures.
#include "cuadro_lienzo.h"

namespace cuadros {

// Copies the pixel indices and the palette out of the canvas, so painting on it afterwards leaves
// the returned image as it was.
IMAGEN_PCX imagen_de(const LIENZO& lienzo) {
  IMAGEN_PCX imagen;
  imagen.pixeles.assign(lienzo.px.begin(), lienzo.px.end());
  imagen.paleta = lienzo.paleta;
  return imagen;
}

void pon(LIENZO& l, int x, int y, int color) {
  // Both ranges are tested before the index is formed: x equal to ANCHO_PANTALLA would otherwise
  // land on the first pixel of the next row.
  if (x < 0 || x >= ANCHO_PANTALLA || y < 0 || y >= ALTO_PANTALLA) return;
  l.px[static_cast<std::size_t>(y) * ANCHO_PANTALLA + static_cast<std::size_t>(x)] =
      static_cast<unsigned char>(color & 0xFF);
}

int toma(const LIENZO& l, int x, int y) {
  // A point outside reads as 0, which a caller cannot tell from a pixel of colour 0.
  if (x < 0 || x >= ANCHO_PANTALLA || y < 0 || y >= ALTO_PANTALLA) return 0;
  return l.px[static_cast<std::size_t>(y) * ANCHO_PANTALLA + static_cast<std::size_t>(x)];
}

namespace {
// A first plain picture while the real ones are painted.
void provisional(LIENZO& l, int tono) {
  // Components stay within 0-63; with tono 2, entry 128 gives 64 & 63 = 0 and red starts over.
  for (int i = 0; i < 256; ++i)
    l.paleta[i] = {static_cast<unsigned char>((i * tono / 4) & 63), static_cast<unsigned char>(i / 4),
                   static_cast<unsigned char>(63 - i / 4)};
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) pon(l, x, y, (x + y) & 255);
}
}  // namespace

void pinta_fin_del_juego(LIENZO& l) { provisional(l, 1); }
void pinta_titulo(LIENZO& l) { provisional(l, 2); }
void pinta_persecucion(LIENZO& l) { provisional(l, 3); }
void pinta_supercoco(LIENZO& l) { provisional(l, 4); }
void pinta_keldo(LIENZO& l) { provisional(l, 5); }

}  // namespace cuadros
