// The start-up calibration in the window, as a player sees it: how long the
// screen of dots stays on the wall clock, the CPU it takes, and the base
// delay it measures. Every turn of its loop is charged the 486DX/33's time,
// so the delay must be the same on every host, and the screen must stay as
// long as it stayed on that PC (a few seconds).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>

#include "abre_ventana.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "shell/entrada.h"

namespace {

double segundos(clockid_t reloj) {
  timespec t;
  clock_gettime(reloj, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

void Calibracion(benchmark::State& estado) {
  pide_ventana();
  for (auto _ : estado) {
    pc::arrancar(pc::SALIDA::VENTANA);
    double real0 = segundos(CLOCK_MONOTONIC), cpu0 = segundos(CLOCK_PROCESS_CPUTIME_ID);
    const int retraso = zumbel::calcula_delay();
    estado.counters["pantalla_s"] = segundos(CLOCK_MONOTONIC) - real0;
    estado.counters["cpu_s"] = segundos(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    estado.counters["ticks"] = static_cast<double>(pc::clock());
    estado.counters["retraso_base"] = retraso;
    pc::parar();
  }
}
BENCHMARK(Calibracion)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
