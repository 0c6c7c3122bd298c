// What the screen tests share: a machine in the 640 x 480 mode, copies of
// the screen, text read back through the 8 x 8 font, and the screen as it
// stood at each wait.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "apoyo/carpeta_propia.h"
#include "apoyo/pantalla_leida.h"
#include "platform/graficos.h"
#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"

namespace apoyo {

using prueba_pantalla::ALTO;
using prueba_pantalla::ANCHO;
using prueba_pantalla::COPIA;
using prueba_pantalla::copia_pantalla;
using prueba_pantalla::desplaza;
using prueba_pantalla::PUNTO;
using prueba_pantalla::PUNTOS;

// The pixels of a colour inside a rectangle, both corners included.
inline PUNTOS de_color(const COPIA& c, int color, int x1 = 0, int y1 = 0, int x2 = ANCHO - 1, int y2 = ALTO - 1) {
  PUNTOS s;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (c.en(x, y) == color) s.insert({x, y});
  return s;
}
inline PUNTOS de_color(int color, int x1 = 0, int y1 = 0, int x2 = ANCHO - 1, int y2 = ALTO - 1) {
  return de_color(copia_pantalla(), color, x1, y1, x2, y2);
}

// The whole screen black, as a cleared screen is.
inline bool pantalla_negra() {
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      if (pc::prueba::pixel16(x, y) != 0) return false;
  return true;
}

// Pixels that differ between two copies.
inline PUNTOS cambios(const COPIA& a, const COPIA& b) {
  PUNTOS s;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      if (a.en(x, y) != b.en(x, y)) s.insert({x, y});
  return s;
}

inline PUNTOS menos(const PUNTOS& a, const PUNTOS& b) {
  PUNTOS r;
  for (const auto& p : a)
    if (!b.count(p)) r.insert(p);
  return r;
}

// The glyph pixels outtextxy paints for a text whose top-left is (x, y).
inline PUNTOS glifos(int x, int y, const std::string& s) {
  PUNTOS r;
  for (std::size_t i = 0; i < s.size(); ++i)
    for (int fila = 0; fila < 8; ++fila)
      for (int col = 0; col < 8; ++col)
        if (pc::interno::FUENTE8X8[static_cast<unsigned char>(s[i])][fila] & (0x80 >> col))
          r.insert({x + 8 * static_cast<int>(i) + col, y + fila});
  return r;
}

// True when the text stands at (x, y) in the colour: its glyph pixels in
// that colour and no other pixel of its cells in it.
inline ::testing::AssertionResult texto_en(const COPIA& c, int x, int y, const std::string& s, int color) {
  PUNTOS g = glifos(x, y, s);
  for (int py = y; py < y + 8; ++py)
    for (int px = x; px < x + 8 * static_cast<int>(s.size()); ++px) {
      if (px < 0 || py < 0 || px >= ANCHO || py >= ALTO) continue;
      bool es_glifo = g.count({px, py}) > 0;
      if (es_glifo != (c.en(px, py) == color))
        return ::testing::AssertionFailure() << "\"" << s << "\" at (" << x << ", " << y << ") in colour " << color
                                             << ": pixel (" << px << ", " << py << ") is " << c.en(px, py);
    }
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult texto_en(int x, int y, const std::string& s, int color) {
  return texto_en(copia_pantalla(), x, y, s, color);
}

// Reads n characters written in a colour from (x, y) back through the font;
// '?' for a cell that is no printable glyph.
inline std::string lee_texto(const COPIA& c, int x, int y, int n, int color) {
  return prueba_pantalla::lee_texto([&c](int px, int py) { return c.en(px, py); }, x, y, n, color);
}

// The screen at the start of every wait, and when the wait began.
struct ESPERA {
  std::int64_t desde_us;
  std::int64_t ms;
  COPIA pantalla;
};
inline std::vector<ESPERA>& esperas() {
  static std::vector<ESPERA> v;
  return v;
}
inline void apunta_espera(std::int64_t ns) {
  esperas().push_back({pc::prueba::reloj_us(), ns / 1000000, copia_pantalla()});
}
// Reading the whole screen is charged no time: the callback only looks.
inline void mira_esperas() {
  esperas().clear();
  pc::prueba::al_esperar(apunta_espera);
}

// A machine just started in the 640 x 480 mode, in a folder of its own.
class PANTALLA : public ::testing::Test {
 protected:
  void SetUp() override {
    carpeta_.entra("pantallas");
    prueba_pantalla::arranca_640x480();
    esperas().clear();
  }
  void TearDown() override { carpeta_.sal(); }

 private:
  CARPETA_PROPIA carpeta_;
};

}  // namespace apoyo
