// Turning the machine's memory into the picture a monitor shows.
#pragma once

#include "sin_pantalla.h"

namespace pc::interno {

constexpr int ANCHO_TEXTO = 720, ALTO_TEXTO = 400;  // 80 x 25 cells of 9 x 16

// The current mode at its own resolution: 640 x 480, 320 x 200 or 720 x 400.
void componer(prueba::IMAGEN& im);
bool escribe_png(const prueba::IMAGEN& im, const char* fichero);

}  // namespace pc::interno
