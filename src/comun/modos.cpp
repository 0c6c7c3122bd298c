/*
 * Thin wrappers over pc graphics; initgraph takes addresses, so modo_vga needs locals.
 */
#include "comun/modos.h"

#include "platform/graficos.h"

namespace zumbel {

void limpia_pantalla() { pc::cleardevice(); }

void modo_vga() {
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
}

}  // namespace zumbel
