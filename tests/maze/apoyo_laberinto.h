// What the maze tests share: a fresh 640 x 480 screen in a folder of its
// own, and ways to read the screen back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "apoyo/carpeta_propia.h"
#include "apoyo/pantalla_leida.h"
#include "comun/globales.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "tipos.h"

namespace prueba_laberinto {

namespace fs = std::filesystem;
constexpr int ANCHO = 640, ALTO = 480;

// The whole screen, for comparing before and after.
inline std::vector<int> foto() {
  std::vector<int> p(ANCHO * ALTO);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) p[y * ANCHO + x] = pc::prueba::pixel16(x, y);
  return p;
}

// Every pixel of the screen in a colour no drawing uses, so that any
// pixel drawn or erased shows.
inline void pinta_fondo(int color) {
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) pc::putpixel(x, y, color);
}

// A machine just started in the 640 x 480 mode, timing off, working in a
// temporary folder.
class DIBUJO_LABERINTO : public ::testing::Test {
 protected:
  void SetUp() override {
    carpeta.entra("laberinto");
    prueba_pantalla::arranca_640x480();
    zumbel::retraso = 0;
    zumbel::DELAY_LOGICO = zumbel::FALSO;
  }
  void TearDown() override { carpeta.sal(); }
  CARPETA_PROPIA carpeta;
};

// Checks the white disc of the given radius centred at (cx, cy), and that
// its bounding square holds nothing else: solid inside, round, no bigger.
inline void comprueba_disco(int cx, int cy, int radio) {
  SCOPED_TRACE(::testing::Message() << "disc of radius " << radio << " at " << cx << "," << cy);
  for (int y = cy - radio - 2; y <= cy + radio + 2; ++y)
    for (int x = cx - radio - 2; x <= cx + radio + 2; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      const int p = pc::prueba::pixel16(x, y);
      if (d <= radio - 0.5) { EXPECT_EQ(p, 15) << x << "," << y << " inside"; }
      if (d > radio + 0.5) { EXPECT_NE(p, 15) << x << "," << y << " outside"; }
    }
  // Reaches its radius in all four directions, and no further.
  EXPECT_EQ(pc::prueba::pixel16(cx - radio, cy), 15);
  EXPECT_EQ(pc::prueba::pixel16(cx + radio, cy), 15);
  EXPECT_EQ(pc::prueba::pixel16(cx, cy - radio), 15);
  EXPECT_EQ(pc::prueba::pixel16(cx, cy + radio), 15);
}

}  // namespace prueba_laberinto
