// How long a step of the real game lasts in the window at levels 0, 5, 10
// and 19, with the base delay the start-up calibration measures and the
// delay a game played from level 0 has taken off by then. The game itself
// runs, started by the level's code; a watcher thread notes the real time
// of every step cue (or wall cue) the speaker starts, then gives up the
// game with Esc. Run from the project folder under an X server:
//   xvfb-run -a build/dev/banco_fases_ventana
// (ZUMBEL_DATOS names another folder holding the data files.)
// Goal: a step a player can follow, well above a frame and below half a
// second.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "abre_ventana.h"
#include "comun/globales.h"
#include "comun/modos.h"
#include "game/jugar.h"
#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "shell/entrada.h"
#include "ui/claves.h"
#include "ui/hiscore.h"

namespace {

double ahora_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + t.tv_nsec / 1e6;
}

int retraso_base_medido = -1;

// The delay in force at level `fase` of a game played from level 0: each
// level's band reduction, skipped when it would go below 0.
int rebaja_de(int fase) { return fase >= 15 ? 10 : fase >= 10 ? 7 : fase >= 5 ? 5 : 0; }
int retraso_en_fase(int base, int fase) {
  int r = base;
  for (int f = 0; f <= fase; ++f)
    if (r - rebaja_de(f) >= 0) r -= rebaja_de(f);
  return r;
}

void PasoEnFase(benchmark::State& estado) {
  const int fase = static_cast<int>(estado.range(0));
  if (!prepara_carpeta("fases")) {
    estado.SkipWithError("no data files: run from the project folder or set ZUMBEL_DATOS");
    return;
  }
  for (auto _ : estado) {
    pc::arrancar(pc::SALIDA::VENTANA);
    if (retraso_base_medido < 0) retraso_base_medido = zumbel::calcula_delay();
    zumbel::DELAY_LOGICO = zumbel::CIERTO;
    zumbel::modo_vga();
    zumbel::carga_hiscore(zumbel::vector_hiscores);
    const int r = retraso_en_fase(retraso_base_medido, fase);
    // A game by code takes its level's reduction once: start it from the
    // delay that leaves there the one a game from level 0 has.
    zumbel::retraso_base = r + rebaja_de(fase);
    if (fase > 0) escribe(zumbel::CLAVES[fase]);

    std::vector<double> cues;
    std::atomic<bool> fin{false};
    std::thread vigia([&] {
      unsigned antes = 0;
      const double limite = ahora_ms() + 20000;
      while (!fin && ahora_ms() < limite && cues.size() < 30) {
        unsigned hz = *static_cast<volatile unsigned*>(&pc::interno::maquina().tono_hz);
        if ((hz == 1000 || hz == 300) && hz != antes) cues.push_back(ahora_ms());
        antes = hz;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      pulsa_escape();
    });
    zumbel::jugar(fase > 0 ? zumbel::CLAVE : zumbel::JUGAR);
    fin = true;
    vigia.join();
    pc::parar();

    std::vector<double> pasos;
    for (std::size_t i = 1; i < cues.size(); ++i) pasos.push_back(cues[i] - cues[i - 1]);
    std::sort(pasos.begin(), pasos.end());
    estado.counters["retraso_base"] = retraso_base_medido;
    estado.counters["retraso"] = zumbel::retraso;
    estado.counters["esperas_ms"] = 17.0 * zumbel::retraso;  // 16 ghost waits and the cue
    estado.counters["paso_ms"] = pasos.empty() ? 0 : pasos[pasos.size() / 2];
    estado.counters["pasos_s"] = pasos.empty() ? 0 : 1000.0 / pasos[pasos.size() / 2];
  }
}
BENCHMARK(PasoEnFase)
    ->ArgName("fase")
    ->Arg(0)
    ->Arg(5)
    ->Arg(10)
    ->Arg(19)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
