// Shared by the window's benchmarks: the machine opens a real window, on
// the X server when there is one, else on SDL's offscreen driver.
#pragma once

#include <cstdlib>

#include "platform/graficos.h"
#include "platform/plataforma.h"

// The next start of the machine opens a window.
inline void pide_ventana() {
  const char* x = std::getenv("DISPLAY");
  if (!x || !*x) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  unsetenv("ZUMBEL_SIN_PANTALLA");
}

// The machine started with its window, in the 640 x 480 mode.
inline void abre_ventana_640x480() {
  pide_ventana();
  pc::arrancar(pc::SALIDA::VENTANA);
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
}
