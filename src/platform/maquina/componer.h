// Turning the machine's memory into the picture a monitor shows. Called by
// the picture the window keeps up to date (imagen_al_dia.h), whole or a
// part at a time, and by the services' picture of the screen (the
// screenshot, the test API's picture).
#pragma once

#include <cstdint>

namespace pc::interno {

constexpr int ANCHO_TEXTO = 720, ALTO_TEXTO = 400;  // 80 x 25 cells of 9 x 16

// The current mode at its own resolution: 640 x 480, 320 x 200 or 720 x 400
// (640 x 400 with `celdas_de_8`: the text cells without their ninth column,
// for a window that shows text narrower than 720 pixels).
void tamano_imagen(int& ancho, int& alto, bool celdas_de_8 = false);
// Composes it as the beam last drew it into `pixeles` (0x00RRGGBB), `paso`
// pixels from the start of one row to the next: a locked texture. Only
// reads the machine.
void componer_en(std::uint32_t* pixeles, int paso, bool celdas_de_8 = false);
// Only the rectangle (x, y) ancho x alto of that picture, `pixeles` still
// its first pixel; in text, the whole cells the rectangle touches.
void componer_parte(std::uint32_t* pixeles, int paso, int x, int y, int ancho, int alto, bool celdas_de_8 = false);

}  // namespace pc::interno
