// How long a step of play really lasts in the window, against what it
// should: 16 waits of retraso, the step cue and the period time the
// drawing is charged (measured first on the in-memory machine for the
// very same steps). Run under an X server (xvfb-run) for the real window;
// with no display SDL's offscreen driver stands in.
// Goal: the window's step within 1 % of 16 x retraso + cue + period time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "abre_ventana.h"
#include "comun/globales.h"
#include "game/choques.h"
#include "game/paso.h"
#include "maze/pantalla.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "platform/ventana_prueba.h"

namespace {

using namespace zumbel;

constexpr int PASOS = 20;

double ahora_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + t.tv_nsec / 1e6;
}

MAPA map;
VECT_BITMAP fant;

void prepara_datos() {
  for (int r = 0; r < FILAS_MAPA; ++r)
    for (int c = 0; c < COLUMNAS_MAPA; ++c) map[r][c] = (r + c) % 7 == 0 ? SUPERCOCO : COCO;
  for (int b = 0; b < 5; ++b)
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 18; ++j) fant[b][i][j] = static_cast<std::int16_t>((i * j + b) & 15);
}

// The maze on the screen, then PASOS steps back and forth with the player
// and the four ghosts all moving in every step. Returns how long the
// steps took, in ms of the clock given.
double juega_pasos(int r, double (*reloj_ms)()) {
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  presenta_pantalla(map, 0);
  DELAY_LOGICO = CIERTO;
  retraso = r;
  pc::delay(50);  // in the window: the maze shown and its drawing slept off
  VECT_COOR cord;
  inicializa_coordenadas(cord, ZUMX_INICIO, ZUMY_INICIO);
  int x = ZUMX_INICIO;
  FIGURAS f = figuras(x, ZUMY_INICIO, IZQUIERDA, NORM, cord, {});
  std::memcpy(f.bit_fant, fant, sizeof fant);
  const double t0 = reloj_ms();
  for (int paso = 0; paso < PASOS; ++paso) {
    const bool ida = paso % 2 == 0;
    const VECT_CURSOR dir = {ida ? DERECHA : IZQUIERDA, ida ? ABAJO : ARRIBA, ida ? IZQUIERDA : DERECHA,
                             ida ? ARRIBA : ABAJO};
    const CURSOR d = ida ? IZQUIERDA : DERECHA;
    f.zumx = x;
    f.direccion = d;
    for (int i = 0; i < 4; ++i) f.dir_fan[i] = dir[i];
    mueve_todo(f, map);
    x += d == IZQUIERDA ? -LADO_CASILLA : LADO_CASILLA;
  }
  const double t1 = reloj_ms();
  DELAY_LOGICO = FALSO;
  retraso = 0;
  return t1 - t0;
}

double virtual_ms() { return static_cast<double>(pc::prueba::reloj_us()) / 1000.0; }

void PasoEnVentana(benchmark::State& estado) {
  const int r = static_cast<int>(estado.range(0));
  prepara_datos();
  // The period time of these steps, as the in-memory machine charges it.
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  const double periodo_ms = juega_pasos(0, virtual_ms) / PASOS;

  abre_ventana_640x480();
  pc::delay(100);
  if (!pc::interno::prueba_ventana::ventana()) {
    estado.SkipWithError("no window could be opened");
    pc::parar();
    return;
  }
  double real_ms = 0;
  int vueltas = 0;
  for (auto _ : estado) {
    real_ms += juega_pasos(r, ahora_ms);
    ++vueltas;
  }
  pc::parar();

  const double paso_real = real_ms / vueltas / PASOS;
  const double esperado = 17.0 * r + periodo_ms;  // 16 waits, the cue of one retraso, the drawing
  estado.counters["periodo_ms"] = periodo_ms;
  estado.counters["esperado_ms"] = esperado;
  estado.counters["ventana_ms"] = paso_real;
  estado.counters["error_pct"] = 100.0 * (paso_real - esperado) / esperado;
}
BENCHMARK(PasoEnVentana)
    ->ArgName("retraso")
    ->Arg(0)
    ->Arg(12)
    ->Arg(52)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
