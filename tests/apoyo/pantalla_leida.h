// The 640 x 480 16-colour screen as the tests read it back: the machine
// started in that mode, a copy of every pixel, sets of points, and text
// read back through the 8 x 8 font.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graficos.h"
#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"

namespace prueba_pantalla {

constexpr int ANCHO = 640, ALTO = 480;

using PUNTO = std::pair<int, int>;  // (x, y)
using PUNTOS = std::set<PUNTO>;

// A copy of the whole screen, for comparing before and after.
struct COPIA {
  std::vector<std::uint8_t> p = std::vector<std::uint8_t>(ANCHO * ALTO);
  int en(int x, int y) const { return p[y * ANCHO + x]; }
  bool operator==(const COPIA&) const = default;
};

inline COPIA copia_pantalla() {
  COPIA c;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) c.p[y * ANCHO + x] = static_cast<std::uint8_t>(pc::prueba::pixel16(x, y));
  return c;
}

inline PUNTOS desplaza(const PUNTOS& s, int dx, int dy) {
  PUNTOS r;
  for (auto [x, y] : s) r.insert({x + dx, y + dy});
  return r;
}

// A machine just started, in the 640 x 480 mode as the game opens it.
inline void arranca_640x480() {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
}

// Reads n characters written in a colour from (x, y) back through the font,
// pixel(x, y) giving the colour that stands there: each cell is matched
// against the printable ASCII glyphs, '?' when none.
template <class PIXEL>
std::string lee_texto(const PIXEL& pixel, int x, int y, int n, int color) {
  std::string r;
  for (int i = 0; i < n; ++i) {
    char hallado = '?';
    for (int k = 32; k < 127 && hallado == '?'; ++k) {
      bool igual = true;
      for (int fila = 0; fila < 8 && igual; ++fila)
        for (int col = 0; col < 8 && igual; ++col) {
          bool bit = pc::interno::FUENTE8X8[k][fila] & (0x80 >> col);
          igual = bit == (pixel(x + 8 * i + col, y + fila) == color);
        }
      if (igual) hallado = static_cast<char>(k);
    }
    r += hallado;
  }
  return r;
}

}  // namespace prueba_pantalla
