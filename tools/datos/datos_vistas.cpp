// PNG previews for people: each level as it looks when it starts, and the
// ghost pictures enlarged.
#include "datos_fuentes.h"
#include "platform/graficos.h"
#include "platform/imagen.h"
#include "platform/plataforma.h"
#include "tipos.h"

namespace datos {

namespace {

constexpr int ANCHO = 640;
constexpr int ALTO = 480;

}  // namespace

bool escribe_png16(const std::string& fichero, int ancho, int alto, const std::vector<unsigned char>& indices) {
  if (ancho <= 0 || alto <= 0 || indices.size() != static_cast<std::size_t>(ancho) * alto) return false;
  pc::IMAGEN im;
  im.ancho = ancho;
  im.alto = alto;
  im.rgb.resize(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) im.rgb[i] = pc::rgb_estandar16(indices[i]);
  return pc::escribe_png(im, fichero.c_str());
}

// Drawn on the in-memory screen with the library calls the game makes:
// textures pixel by pixel, dots as circles flood-filled, the player as the
// left-facing figure it starts as, the ghosts on their start cells.
std::vector<unsigned char> dibuja_nivel(const NIVEL& nivel, const DIBUJO& textura, const std::vector<DIBUJO>& fantasmas,
                                        const int elegidos[4]) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  auto bloque = [](int x, int y, const DIBUJO& d) {
    for (std::size_t i = 0; i < d.size(); ++i)
      for (std::size_t j = 0; j < d[i].size(); ++j)
        pc::putpixel(x + static_cast<int>(j), y + static_cast<int>(i), d[i][j]);
  };
  auto disco = [](int x, int y, int radio, int color) {
    pc::setcolor(color);
    pc::circle(x, y, radio);
    pc::setfillstyle(pc::SOLID_FILL, color);
    pc::floodfill(x, y, color);
  };
  for (int r = 0; r < FILAS; ++r)
    for (int c = 0; c < COLUMNAS; ++c) {
      const int x = 20 * c, y = 20 * r;
      switch (nivel[r][c]) {
        case zumbel::MURO: bloque(x + 2, y + 2, textura); break;
        case zumbel::COCO: disco(x + 10, y + 10, 2, 15); break;
        case zumbel::SUPERCOCO: disco(x + 10, y + 10, 4, 15); break;
        default: break;
      }
    }
  // The player, yellow, mouth open to the left: the disc, a black slice
  // over it as its body, then the mouth flooded black.
  disco(330, 250, 7, 14);
  pc::setcolor(0);
  pc::pieslice(330, 250, 210, 140, 7);
  pc::setfillstyle(pc::SOLID_FILL, 0);
  pc::floodfill(328, 250, 0);
  for (int k = 0; k < 4; ++k) {
    const int n = elegidos[k];
    if (n >= 0 && n < static_cast<int>(fantasmas.size()))
      bloque(zumbel::ZUMX_INICIO + zumbel::DESPLAZAMIENTO_FANTASMA[k][0] + 2,
             zumbel::ZUMY_INICIO + zumbel::DESPLAZAMIENTO_FANTASMA[k][1] + 2, fantasmas[n]);
  }
  std::vector<unsigned char> px(static_cast<std::size_t>(ANCHO) * ALTO);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      px[static_cast<std::size_t>(y) * ANCHO + x] = static_cast<unsigned char>(pc::getpixel(x, y));
  return px;
}

}  // namespace datos
