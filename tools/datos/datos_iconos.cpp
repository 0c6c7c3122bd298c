// The desktop's icons of the game: the player's disc, yellow, mouth open to
// the right. At 16 pixels it is the very figure of the maze, point for
// point; every larger size is drawn anew from the figure's shape (a disc
// of 7 points' radius on a cell of 16, the mouth from 40 degrees below to
// 30 above), its edge smoothed, so no size is the small one blown up.
// Outside the disc the icon is transparent. The same pictures, packed in
// one .ico, are the Windows program's icon.
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datos_fuentes.h"
#include "game/figura.h"
#include "platform/graficos.h"
#include "platform/imagen.h"
#include "platform/plataforma.h"

namespace datos {

namespace {

// The figure is a disc of radius 7 drawn on a 16 x 16 cell: its points
// lie from 1 to 15, so the cell's first row and column stay empty.
constexpr int CELDA = 16;
constexpr int DESDE = 1, LADO_FIGURA = 15;
// Its shape: the radius to the points' outer edges, in cells, and the
// mouth's lips in degrees, counter-clockwise from the right.
constexpr double RADIO_CELDAS = 7.5 / CELDA;
constexpr double LABIO_ARRIBA = 30, LABIO_ABAJO = -40;
constexpr int SUBMUESTRAS = 8;  // per side of a pixel, for the smoothed edge
constexpr std::uint32_t AMARILLO_RGB = 0xFFFF55u;

// How much of the pixel (x, y) of an icon of `lado` the disc covers, 0 to 1.
double cubierto(int lado, int x, int y) {
  const double centro = lado / 2.0, radio = RADIO_CELDAS * lado;
  const double pi = std::acos(-1.0);
  int dentro = 0;
  for (int sy = 0; sy < SUBMUESTRAS; ++sy)
    for (int sx = 0; sx < SUBMUESTRAS; ++sx) {
      const double dx = x + (sx + 0.5) / SUBMUESTRAS - centro;
      const double dy = centro - (y + (sy + 0.5) / SUBMUESTRAS);  // up is positive, as the angles go
      if (dx * dx + dy * dy > radio * radio) continue;
      const double grados = std::atan2(dy, dx) * 180 / pi;
      if (grados < LABIO_ARRIBA && grados > LABIO_ABAJO) continue;  // the mouth
      ++dentro;
    }
  return static_cast<double>(dentro) / (SUBMUESTRAS * SUBMUESTRAS);
}

// The maze's own figure, each point a pixel, centred in the icon.
std::vector<std::uint32_t> como_en_el_juego(int lado) {
  const int margen = (lado - LADO_FIGURA) / 2;
  std::vector<std::uint32_t> rgba(static_cast<std::size_t>(lado) * lado, 0);
  for (int y = 0; y < LADO_FIGURA; ++y)
    for (int x = 0; x < LADO_FIGURA; ++x) {
      const int indice = pc::getpixel(DESDE + x, DESDE + y);
      if (indice != 0)
        rgba[static_cast<std::size_t>(margen + y) * lado + margen + x] = (pc::rgb_estandar16(indice) << 8) | 0xFFu;
    }
  return rgba;
}

std::vector<std::uint32_t> dibujado(int lado) {
  std::vector<std::uint32_t> rgba(static_cast<std::size_t>(lado) * lado, 0);
  for (int y = 0; y < lado; ++y)
    for (int x = 0; x < lado; ++x) {
      const auto alfa = static_cast<std::uint32_t>(std::lround(255 * cubierto(lado, x, y)));
      if (alfa != 0) rgba[static_cast<std::size_t>(y) * lado + x] = (AMARILLO_RGB << 8) | alfa;
    }
  return rgba;
}

bool escribe_png_rgba(const std::string& fichero, int lado, const std::vector<std::uint32_t>& rgba) {
  png_image imagen{};
  imagen.version = PNG_IMAGE_VERSION;
  imagen.width = static_cast<png_uint_32>(lado);
  imagen.height = static_cast<png_uint_32>(lado);
  imagen.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> bytes;
  bytes.reserve(rgba.size() * 4);
  for (std::uint32_t c : rgba)
    for (int desplaza : {24, 16, 8, 0}) bytes.push_back(static_cast<png_byte>(c >> desplaza));
  const bool bien = png_image_write_to_file(&imagen, fichero.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&imagen);
  return bien;
}

BYTES lee_todo(const std::string& fichero) {
  BYTES b;
  std::FILE* f = std::fopen(fichero.c_str(), "rb");
  if (!f) falla(fichero, 0, "no se puede leer");
  int c;
  while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  return b;
}

// An icon file of PNG entries: the header, one directory entry a size
// (256 is written as 0), then the PNG files as they are.
void escribe_ico(const std::string& salida) {
  std::vector<BYTES> pngs;
  for (int lado : LADOS_ICONO) pngs.push_back(lee_todo(salida + "/icono-" + std::to_string(lado) + ".png"));
  BYTES ico;
  pon16(ico, 0);
  pon16(ico, 1);
  pon16(ico, static_cast<int>(pngs.size()));
  std::size_t donde = 6 + 16 * pngs.size();
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    const int lado = LADOS_ICONO[i];
    ico.push_back(static_cast<std::uint8_t>(lado >= 256 ? 0 : lado));
    ico.push_back(static_cast<std::uint8_t>(lado >= 256 ? 0 : lado));
    ico.push_back(0);  // no palette
    ico.push_back(0);
    pon16(ico, 1);   // planes
    pon16(ico, 32);  // bits a point
    pon32(ico, static_cast<long>(pngs[i].size()));
    pon32(ico, static_cast<long>(donde));
    donde += pngs[i].size();
  }
  for (const BYTES& p : pngs) ico.insert(ico.end(), p.begin(), p.end());
  escribe_fichero(salida + "/zumbel.ico", ico);
}

}  // namespace

void haz_iconos(const std::string& salida) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  zumbel::comedcha(CELDA / 2, CELDA / 2, 0, zumbel::NORM);
  for (int lado : LADOS_ICONO) {
    const std::vector<std::uint32_t> rgba = lado == CELDA ? como_en_el_juego(lado) : dibujado(lado);
    const std::string fichero = salida + "/icono-" + std::to_string(lado) + ".png";
    if (!escribe_png_rgba(fichero, lado, rgba)) falla(fichero, 0, "no se puede escribir");
  }
  escribe_ico(salida);
}

}  // namespace datos
