// What the drawing tests share: a fresh 640 x 480 screen, and the screen
// read back as the player sees it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"

namespace prueba_graficos {

constexpr int ANCHO = 640, ALTO = 480;

using PUNTO = std::pair<int, int>;  // (x, y)
using PUNTOS = std::set<PUNTO>;

// A copy of the whole 16-colour screen, for comparing before and after.
struct COPIA {
  std::vector<std::uint8_t> p = std::vector<std::uint8_t>(ANCHO * ALTO);
  int en(int x, int y) const { return p[y * ANCHO + x]; }
};

inline COPIA copia_pantalla() {
  COPIA c;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) c.p[y * ANCHO + x] = static_cast<std::uint8_t>(pc::prueba::pixel16(x, y));
  return c;
}

// Every pixel of the screen in the colour given.
inline PUNTOS pixeles_de_color(int color) {
  PUNTOS s;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      if (pc::prueba::pixel16(x, y) == color) s.insert({x, y});
  return s;
}

// Every pixel that is not black.
inline PUNTOS pixeles_encendidos() {
  PUNTOS s;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      if (pc::prueba::pixel16(x, y) != 0) s.insert({x, y});
  return s;
}

inline PUNTOS desplaza(const PUNTOS& s, int dx, int dy) {
  PUNTOS r;
  for (auto [x, y] : s) r.insert({x + dx, y + dy});
  return r;
}

// Only the points that fall on the screen.
inline PUNTOS en_pantalla(const PUNTOS& s) {
  PUNTOS r;
  for (auto [x, y] : s)
    if (x >= 0 && y >= 0 && x < ANCHO && y < ALTO) r.insert({x, y});
  return r;
}

// A machine just started, in the 640 x 480 mode as the game opens it.
class PANTALLA : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    int controlador = pc::VGA, modo = pc::VGAHI;
    pc::initgraph(&controlador, &modo, "");
  }
};

}  // namespace prueba_graficos
