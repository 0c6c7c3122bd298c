// What the drawing tests share: a fresh 640 x 480 screen, and the screen
// read back as the player sees it.
#pragma once

#include <gtest/gtest.h>

#include "apoyo/pantalla_leida.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"

namespace prueba_graficos {

using prueba_pantalla::ALTO;
using prueba_pantalla::ANCHO;
using prueba_pantalla::COPIA;
using prueba_pantalla::copia_pantalla;
using prueba_pantalla::desplaza;
using prueba_pantalla::PUNTO;
using prueba_pantalla::PUNTOS;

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
  void SetUp() override { prueba_pantalla::arranca_640x480(); }
};

}  // namespace prueba_graficos
