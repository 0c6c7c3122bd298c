// How long the game's heaviest work takes on the emulated period PC: the
// virtual time the platform charges, which the window backend sleeps off.
// Goals: a palette fade 0.5-1.5 s; a step of play with no delay 20-40 ms;
// the attract run (80 such steps) 1.5-4 s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "comun/globales.h"
#include "game/choques.h"
#include "game/paso.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"

namespace {

void entra_vga16() {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int d = pc::VGA, m = pc::VGAHI;
  pc::initgraph(&d, &m, "");
}

// 1001 loads of all 256 colour registers, as a fade does them.
void Fundido(benchmark::State& estado) {
  for (auto _ : estado) {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    pc::modo_video(pc::MODO_VGA256);
    std::int64_t t0 = pc::prueba::reloj_us();
    for (int paso = 0; paso <= 1000; ++paso) {
      pc::outportb(0x3C8, 0);
      for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) pc::outportb(0x3C9, static_cast<unsigned char>((i % 64) * paso / 1000));
    }
    estado.counters["periodo_ms"] = static_cast<double>(pc::prueba::reloj_us() - t0) / 1000.0;
  }
}
BENCHMARK(Fundido)->Unit(benchmark::kMillisecond)->Iterations(3);

// One step of play with the player and all four ghosts moving over cells
// that all hold dots, drawn by the game's own step. At retraso 0 the
// virtual time is all period time; at 12 and 52 (the calibrated range)
// it adds 16 waits and the step cue, which are reported apart.
void PasoDeJuego(benchmark::State& estado) {
  const int r = static_cast<int>(estado.range(0));
  static zumbel::MAPA map;
  static zumbel::VECT_BITMAP fant;
  for (auto& fila : map)
    for (auto& c : fila) c = zumbel::COCO;
  for (int b = 0; b < 5; ++b)
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 18; ++j) fant[b][i][j] = static_cast<std::int16_t>((i + j + b) & 15);
  for (auto _ : estado) {
    entra_vga16();
    zumbel::retraso = r;
    zumbel::DELAY_LOGICO = zumbel::CIERTO;
    zumbel::VECT_COOR cord;
    zumbel::inicializa_coordenadas(cord, zumbel::ZUMX_INICIO, zumbel::ZUMY_INICIO);
    const zumbel::VECT_CURSOR dir = {zumbel::ABAJO, zumbel::DERECHA, zumbel::IZQUIERDA, zumbel::ARRIBA};
    zumbel::FIGURAS f =
        zumbel::figuras(zumbel::ZUMX_INICIO, zumbel::ZUMY_INICIO, zumbel::IZQUIERDA, zumbel::NORM, cord, dir);
    std::memcpy(f.bit_fant, fant, sizeof fant);
    std::int64_t t0 = pc::prueba::reloj_us();
    zumbel::mueve_todo(f, map);
    const double total_ms = static_cast<double>(pc::prueba::reloj_us() - t0) / 1000.0;
    const double esperas_ms = 16.0 * r + r;  // a wait after every ghost drawn, and the cue
    estado.counters["total_ms"] = total_ms;
    estado.counters["esperas_ms"] = esperas_ms;
    estado.counters["periodo_ms"] = total_ms - esperas_ms;
  }
}
BENCHMARK(PasoDeJuego)->ArgName("retraso")->Arg(0)->Arg(12)->Arg(52)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
