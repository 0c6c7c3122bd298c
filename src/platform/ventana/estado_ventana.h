// What the window leaves for the next run beside the settings (estado.ini):
// its place and size, and the mute. The window reads it as it opens and
// writes it as it closes; nothing else of the program knows of it.
#pragma once

#include <string>

namespace pc::interno {

struct ESTADO {
  bool hay_ventana = false;
  int x = 0, y = 0, ancho = 0, alto = 0;
  bool silencio = false;
};
ESTADO lee_estado();
void guarda_estado(const ESTADO& e);
std::string fichero_estado();  // empty when no settings folder is in use

}  // namespace pc::interno
