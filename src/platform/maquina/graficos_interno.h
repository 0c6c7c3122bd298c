// What the drawing library's pieces share: the settings in force and the
// clipped pixel writes. Coordinates are 64-bit inside the library so that
// huge arguments never overflow.
#pragma once

#include <cstdint>

#include "maquina.h"

namespace pc::interno {

struct AJUSTES_GRAFICOS {
  int color;          // lines, outlines, text
  int patron;         // EMPTY_FILL or SOLID_FILL
  int color_relleno;  // fills and pie interiors
};

AJUSTES_GRAFICOS& ajustes_graficos();
void reinicia_ajustes_graficos();

// The colour a fill paints: the background for an empty pattern.
int color_de_relleno();

inline bool dentro_pantalla(std::int64_t x, std::int64_t y) { return x >= 0 && y >= 0 && x < ANCHO16 && y < ALTO16; }

// Writes one pixel if it is on the screen; true when written.
inline bool pinta_pixel(std::int64_t x, std::int64_t y, int color) {
  if (!dentro_pantalla(x, y)) return false;
  maquina().vga16[y][x] = static_cast<std::uint8_t>(color & 15);
  memoria_escrita();
  return true;
}

// The pixels of a one-pixel line, both ends included, clipped to the
// screen; the same pixels whichever end comes first. Returns how many
// were written.
std::int64_t traza_linea(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int color);

}  // namespace pc::interno
