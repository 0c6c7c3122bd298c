// Speed of the drawing library on this machine (not the period time it
// charges): the fills and pixel writes the game leans on most.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/figura.h"
#include "ghosts/fantasmas.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"

namespace {

void arranca() {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
}

// A flood fill of the whole empty screen, alternating colours so that
// every pass paints all 640 x 480 pixels.
void BM_RellenoPantallaEntera(benchmark::State& state) {
  arranca();
  int color = 1;
  for (auto _ : state) {
    pc::setfillstyle(pc::SOLID_FILL, color);
    pc::floodfill(320, 240, 15);
    color = color == 1 ? 2 : 1;
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
  state.counters["pixeles/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 640 * 480, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RellenoPantallaEntera)->Unit(benchmark::kMillisecond);

// A full-screen fill through a winding corridor: the most seeds the fill
// ever has to keep.
void BM_RellenoPasillo(benchmark::State& state) {
  arranca();
  pc::setcolor(15);
  for (int x = 2; x < 640; x += 2) {
    if ((x / 2) % 2) pc::line(x, 0, x, 478);
    else pc::line(x, 1, x, 479);
  }
  int color = 1;
  for (auto _ : state) {
    pc::setfillstyle(pc::SOLID_FILL, color);
    pc::floodfill(0, 0, 15);
    color = color == 1 ? 2 : 1;
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480 / 2);
}
BENCHMARK(BM_RellenoPasillo)->Unit(benchmark::kMillisecond);

// One 18 x 18 ghost picture, drawn by the game's own drawer.
void BM_Fantasma18x18(benchmark::State& state) {
  arranca();
  zumbel::BITMAP_FANTASMA b;
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 18; ++j) b[i][j] = static_cast<std::int16_t>((i * 18 + j) & 15);
  int desplazamiento = 0;
  for (auto _ : state) {
    zumbel::dibuja_fantasma(100 + desplazamiento, 100, b);
    desplazamiento = (desplazamiento + 5) % 400;
  }
  state.SetItemsProcessed(state.iterations() * 18 * 18);
}
BENCHMARK(BM_Fantasma18x18);

// The player's figure facing left, wide open, as the step draws it.
void BM_FiguraDelJugador(benchmark::State& state) {
  arranca();
  for (auto _ : state) zumbel::comeizda(330, 250, 3, zumbel::NORM);
}
BENCHMARK(BM_FiguraDelJugador);

}  // namespace

BENCHMARK_MAIN();
