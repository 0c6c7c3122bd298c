// The ending's raster bars in the window: a program that rewrites colour
// register 0 on each of 300 scan lines by polling port 3DAh, frame after
// frame, in the 80 x 25 text mode. Counts the frames in which every row
// landed on its own line of one frame, the spacing of the vertical retrace
// pulses the program saw on the monotonic clock, and the CPU the process
// spent. Run under an X server (xvfb-run -a); with no display SDL's
// offscreen driver stands in.
// Goals: every row on its line in at least 99 % of the frames; retrace
// pulses 14.3 ms +- 1 ms apart.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "abre_ventana.h"
#include "platform/consola.h"
#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/teclado.h"
#include "platform/ventana_prueba.h"
#include "platform/video.h"

namespace {

double segundos(clockid_t reloj) {
  timespec t;
  clock_gettime(reloj, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The last colour change the machine recorded: its scan line and frame.
void ultimo_cambio(int& linea, std::int64_t& cuadro) {
  const auto& c = pc::interno::maquina().cuadro_actual;
  linea = c.cambios > 0 ? c.cambio[c.cambios - 1].linea : -1;
  cuadro = c.numero;
}

void Raster(benchmark::State& estado) {
  pide_ventana();
  pc::arrancar(pc::SALIDA::VENTANA);
  pc::modo_video(pc::MODO_TEXTO);
  for (int i = 0; i < 20; ++i) pc::cprintf("%s", "  ZUM-BEL: barras de color detras del texto.\r\n");
  pc::delay(200);
  if (!pc::interno::prueba_ventana::ventana()) {
    estado.SkipWithError("no window could be opened");
    pc::parar();
    return;
  }
  const int cuadros = static_cast<int>(estado.range(0));
  std::vector<double> retrazados;
  int completos = 0;
  double cpu0 = segundos(CLOCK_PROCESS_CPUTIME_ID), real0 = segundos(CLOCK_MONOTONIC);
  for (auto _ : estado) {
    for (int n = 0; n < cuadros; ++n) {
      unsigned char pal[300][3];
      for (int l = 0; l < 300; ++l)
        for (int k = 0; k < 3; ++k) pal[l][k] = static_cast<unsigned char>((l + n + 21 * k) % 64);
      pc::disable();
      while (pc::inportb(pc::PUERTO_ESTADO) & 8) {}
      while (!(pc::inportb(pc::PUERTO_ESTADO) & 8)) {}
      retrazados.push_back(segundos(CLOCK_MONOTONIC));
      bool bien = true;
      std::int64_t primer_cuadro = -1;
      for (int l = 0; l < 300; ++l) {
        pc::outportb(pc::PUERTO_DAC_ESCRIBIR, 0);
        pc::outportb(pc::PUERTO_DAC_DATOS, pal[l][0]);
        pc::outportb(pc::PUERTO_DAC_DATOS, pal[l][1]);
        while (pc::inportb(pc::PUERTO_ESTADO) & 1) {}
        while (!(pc::inportb(pc::PUERTO_ESTADO) & 1)) {}
        pc::outportb(pc::PUERTO_DAC_DATOS, pal[l][2]);
        int linea;
        std::int64_t cuadro;
        ultimo_cambio(linea, cuadro);
        if (l == 0) primer_cuadro = cuadro;
        // Completed in the blanking after line l: shows from line l + 1.
        bien = bien && linea == l + 1 && cuadro == primer_cuadro;
      }
      pc::enable();
      completos += bien;
      pc::kbhit();
    }
  }
  double cpu = segundos(CLOCK_PROCESS_CPUTIME_ID) - cpu0, real = segundos(CLOCK_MONOTONIC) - real0;
  std::vector<double> intervalos_ms;
  for (std::size_t i = 1; i < retrazados.size(); ++i)
    intervalos_ms.push_back((retrazados[i] - retrazados[i - 1]) * 1e3);
  const double periodo_ms = 449 * 31778 / 1e6;
  int dentro = 0;
  double suma = 0, suma2 = 0;
  for (double v : intervalos_ms) {
    dentro += std::abs(v - periodo_ms) <= 1.0;
    suma += v;
    suma2 += v * v;
  }
  double n = static_cast<double>(intervalos_ms.size());
  double media = n > 0 ? suma / n : 0;
  estado.counters["cuadros_bien_pct"] = 100.0 * completos / static_cast<double>(retrazados.size());
  estado.counters["retrazado_medio_ms"] = media;
  estado.counters["retrazado_desv_ms"] = n > 0 ? std::sqrt(std::max(0.0, suma2 / n - media * media)) : 0;
  estado.counters["retrazado_min_ms"] = n > 0 ? *std::min_element(intervalos_ms.begin(), intervalos_ms.end()) : 0;
  estado.counters["retrazado_max_ms"] = n > 0 ? *std::max_element(intervalos_ms.begin(), intervalos_ms.end()) : 0;
  estado.counters["retrazado_en_1ms_pct"] = n > 0 ? 100.0 * dentro / n : 0;
  estado.counters["cpu_pct"] = 100.0 * cpu / real;
  pc::parar();
}
BENCHMARK(Raster)->ArgName("cuadros")->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
