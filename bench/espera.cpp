// How well the window's waits keep time, and what they cost: pc::delay of
// 1, 2, 5, 17, 52 and 100 ms with the window open on a still screen, the
// median and worst error of each against the monotonic clock, and the CPU
// the process spends per second waited. A busy poll of the keyboard, which
// charges period time at every call, is measured the same way.
// Goals: about 1 ms of error at worst; under 2 % of a core while waiting.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "abre_ventana.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/teclado.h"
#include "platform/ventana_prueba.h"

namespace {

double segundos(clockid_t reloj) {
  timespec t;
  clock_gettime(reloj, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The window open, showing a screen that does not change.
bool arranca() {
  abre_ventana_640x480();
  for (int x = 0; x < 640; ++x) pc::putpixel(x, x * 3 / 4, 14);
  pc::delay(100);
  return pc::interno::prueba_ventana::ventana() != nullptr;
}

void Espera(benchmark::State& estado) {
  if (!arranca()) {
    estado.SkipWithError("no window could be opened");
    pc::parar();
    return;
  }
  const unsigned ms = static_cast<unsigned>(estado.range(0));
  std::vector<double> errores_us;
  double cpu0 = segundos(CLOCK_PROCESS_CPUTIME_ID), real0 = segundos(CLOCK_MONOTONIC);
  for (auto _ : estado) {
    double t0 = segundos(CLOCK_MONOTONIC);
    pc::delay(ms);
    double t1 = segundos(CLOCK_MONOTONIC);
    errores_us.push_back((t1 - t0) * 1e6 - ms * 1e3);
  }
  double cpu = segundos(CLOCK_PROCESS_CPUTIME_ID) - cpu0, real = segundos(CLOCK_MONOTONIC) - real0;
  std::sort(errores_us.begin(), errores_us.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
  estado.counters["error_mediano_us"] = errores_us[errores_us.size() / 2];
  double peor = 0;
  for (double e : errores_us) peor = std::abs(e) > std::abs(peor) ? e : peor;
  estado.counters["error_peor_us"] = peor;
  estado.counters["cpu_pct"] = 100.0 * cpu / real;
  pc::parar();
}
BENCHMARK(Espera)->ArgName("ms")->Arg(1)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Espera)->ArgName("ms")->Arg(2)->Iterations(500)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Espera)->ArgName("ms")->Arg(5)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Espera)->ArgName("ms")->Arg(17)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Espera)->ArgName("ms")->Arg(52)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Espera)->ArgName("ms")->Arg(100)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// A program waiting for a key by polling kbhit: each poll charges the
// BIOS call's period time, so a second of polling is a second of sleep.
void SondeoTeclado(benchmark::State& estado) {
  if (!arranca()) {
    estado.SkipWithError("no window could be opened");
    pc::parar();
    return;
  }
  double cpu0 = segundos(CLOCK_PROCESS_CPUTIME_ID), real0 = segundos(CLOCK_MONOTONIC);
  long sondeos = 0;
  for (auto _ : estado) {
    double fin = segundos(CLOCK_MONOTONIC) + 0.5;
    while (segundos(CLOCK_MONOTONIC) < fin) {
      pc::kbhit();
      ++sondeos;
    }
  }
  double cpu = segundos(CLOCK_PROCESS_CPUTIME_ID) - cpu0, real = segundos(CLOCK_MONOTONIC) - real0;
  estado.counters["cpu_pct"] = 100.0 * cpu / real;
  estado.counters["sondeos/s"] = static_cast<double>(sondeos) / real;
  pc::parar();
}
BENCHMARK(SondeoTeclado)->Iterations(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
