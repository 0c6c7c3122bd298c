// How often the window shows a game being played: frames presented per
// second of play (the stretches of a still screen left out) and the
// longest gap between a change of the screen and the frame that shows
// it, at delays 0
// (/NODELAY), 2 and 12 (about the calibrated speed), and the same with one
// present that takes 60 ms early in the game, as on a busy desktop. The
// game itself runs from level 0; a watcher thread gives it up with Esc
// after four seconds, and only the last three count. Run from the project
// folder under an X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/dev/banco_cuadros_ventana
// (ZUMBEL_DATOS names another folder holding the data files.)
// Goal: a frame at the display's rate (60 or 70 a second) and no gap
// longer than about 20 ms, whatever the delay.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "abre_ventana.h"
#include "apoyo/cuadros_vistos.h"
#include "comun/globales.h"
#include "comun/modos.h"
#include "game/jugar.h"
#include "platform/ventana_prueba.h"
#include "ui/hiscore.h"

namespace {

namespace ventana = pc::interno::prueba_ventana;

using cuadros_vistos::reloj_ns;

void CuadrosEnPartida(benchmark::State& estado) {
  const int r = static_cast<int>(estado.range(0));
  const bool lento = estado.range(1) != 0;
  if (!prepara_carpeta("cuadros")) {
    estado.SkipWithError("no data files: run from the project folder or set ZUMBEL_DATOS");
    return;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : estado) {
    pide_ventana();
    pc::arrancar(pc::SALIDA::VENTANA);
    cuadros_vistos::REGISTRO registro;
    zumbel::DELAY_LOGICO = r > 0 ? zumbel::CIERTO : zumbel::FALSO;
    zumbel::modo_vga();
    zumbel::carga_hiscore(zumbel::vector_hiscores);
    zumbel::retraso_base = r;
    const std::int64_t inicio = reloj_ns();
    std::atomic<bool> fin{false};
    std::thread vigia([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      if (lento) ventana::retrasa_proxima_presentacion(60000000);
      for (int i = 0; i < 32 && !fin; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      while (!fin) {
        pulsa_escape();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
    zumbel::jugar(zumbel::JUGAR);
    fin = true;
    vigia.join();
    registro.termina();
    pc::parar();

    // From 1 s to 4 s after the start, the game in full swing.
    const std::int64_t desde = inicio + 1000000000, hasta = inicio + 4000000000;
    const double cambiando_s = static_cast<double>(registro.tiempo_cambiando(desde, hasta)) / 1e9;
    estado.counters["cuadros_s"] = cambiando_s > 0 ? registro.cuadros_entre(desde, hasta) / cambiando_s : 0;
    estado.counters["hueco_max_ms"] = static_cast<double>(registro.espera_maxima(desde, hasta)) / 1e6;
  }
}
BENCHMARK(CuadrosEnPartida)
    ->ArgNames({"retraso", "lento"})
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({12, 0})
    ->Args({0, 1})
    ->Args({12, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
