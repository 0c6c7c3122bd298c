// Flood fill: the 4-connected region of the seed, bounded by pixels of the
// border colour and by the screen's edge, painted in the fill colour.
//
// Scan line by scan line: each seed taken from the stack grows into the
// whole run of its row, and the rows above and below are searched for runs
// to seed. Pixels are marked as visited, so the fill ends even when the
// fill colour is already on the screen inside the region. Every pixel is
// seeded at most twice (once from the row above, once from below), so a
// fixed stack of twice the screen always has room, and nothing is
// allocated while filling.
//
// Cost: costes().llamada per call plus costes().pixel_relleno per pixel painted.
#include <cstdint>
#include <cstring>

#include "graficos.h"
#include "graficos_interno.h"
#include "maquina.h"

namespace pc::interno {

namespace {

struct SEMILLA {
  std::int16_t x, y;
};

SEMILLA pila[2 * ANCHO16 * ALTO16 + 1];

// visto[y][x] == vuelta marks a pixel this fill has already painted; a new
// fill only moves `vuelta` on, and the marks are wiped once every 255 fills.
std::uint8_t visto[ALTO16][ANCHO16];
std::uint8_t vuelta = 0;

}  // namespace

}  // namespace pc::interno

namespace pc {

using namespace interno;

void floodfill(int x, int y, int borde) {
  std::uint8_t(&pantalla)[ALTO16][ANCHO16] = maquina().vga16;
  borde &= 15;
  if (!dentro_pantalla(x, y) || pantalla[y][x] == borde) {
    cobra(costes().llamada);
    return;
  }
  if (++vuelta == 0) {
    std::memset(visto, 0, sizeof visto);
    vuelta = 1;
  }
  const std::uint8_t marca = vuelta;
  const auto relleno = static_cast<std::uint8_t>(color_de_relleno());
  auto libre = [&](int px, int py) { return pantalla[py][px] != borde && visto[py][px] != marca; };

  memoria_escrita();
  std::int64_t pintados = 0;
  std::size_t cima = 0;
  pila[cima++] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  while (cima > 0) {
    const SEMILLA s = pila[--cima];
    const int fy = s.y;
    if (!libre(s.x, fy)) continue;  // seeded twice, already painted
    int izquierda = s.x, derecha = s.x;
    while (izquierda > 0 && libre(izquierda - 1, fy)) --izquierda;
    while (derecha < ANCHO16 - 1 && libre(derecha + 1, fy)) ++derecha;
    std::uint8_t* fila = pantalla[fy];
    std::uint8_t* marcas = visto[fy];
    for (int px = izquierda; px <= derecha; ++px) {
      fila[px] = relleno;
      marcas[px] = marca;
    }
    pintados += derecha - izquierda + 1;
    for (int vecina : {fy - 1, fy + 1}) {
      if (vecina < 0 || vecina >= ALTO16) continue;
      bool en_tramo = false;
      for (int px = izquierda; px <= derecha; ++px) {
        const bool l = libre(px, vecina);
        if (l && !en_tramo) pila[cima++] = {static_cast<std::int16_t>(px), static_cast<std::int16_t>(vecina)};
        en_tramo = l;
      }
    }
  }
  cobra(costes().llamada + pintados * costes().pixel_relleno);
}

}  // namespace pc
