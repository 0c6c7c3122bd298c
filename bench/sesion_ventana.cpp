// A session in the window as a player has it, with the whole process's
// CPU over each stretch: the time from start to the menu with /NOINTRO
// /NODELAY (the attract run, the hall of fame read, the menu drawn: its
// first look at the mouse), 10 s of the menu waiting, 10 s of a game
// paused, and 10 s of play at the calibrated speed, steered by arrow keys
// a watcher thread presses; then the resident memory of the session
// (peak, and the anonymous part). The window is `ventana` times 640 x 480,
// or fullscreen for 0. Run from the project folder under an X server
// large enough for them all:
//   xvfb-run -a -s "-screen 0 3840x2160x24" build/dev/banco_sesion_ventana
// (ZUMBEL_DATOS names another folder holding the data files; with
// ZUMBEL_BANCO_RAPIDO each stretch lasts half a second.)
// Goals: at most 1 % of a core while the menu waits or the game is paused,
// at most 2.5 % in play at every size, and play at 3 times 640 x 480 within
// 1.5 times what it costs at 1.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "abre_ventana.h"
#include "comun/globales.h"
#include "comun/modos.h"
#include "game/demo.h"
#include "game/jugar.h"
#include "platform/repeticion_interna.h"
#include "ui/hiscore.h"
#include "ui/menu.h"

namespace {

double segundos(clockid_t reloj) {
  timespec t;
  clock_gettime(reloj, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// A share of one core over a stretch of wall time.
struct TRAMO {
  double real0 = segundos(CLOCK_MONOTONIC), cpu0 = segundos(CLOCK_PROCESS_CPUTIME_ID);
  double pct() const {
    return 100.0 * (segundos(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / (segundos(CLOCK_MONOTONIC) - real0);
  }
};

long kb_de(const char* campo) {
  std::ifstream f("/proc/self/status");
  std::string linea;
  while (std::getline(f, linea))
    if (linea.rfind(campo, 0) == 0) return std::atol(linea.c_str() + std::strlen(campo));
  return -1;
}

std::atomic<double> primer_sondeo{-1};
void al_sondear() {
  if (primer_sondeo < 0) primer_sondeo = segundos(CLOCK_MONOTONIC);
}

void Sesion(benchmark::State& estado) {
  // ZUMBEL_BANCO_RAPIDO: a glance only, so that the test command keeps it running.
  const double tramo_s = std::getenv("ZUMBEL_BANCO_RAPIDO") ? 0.5 : static_cast<double>(estado.range(0));
  if (!prepara_carpeta("sesion")) {
    estado.SkipWithError("no data files: run from the project folder or set ZUMBEL_DATOS");
    return;
  }
  for (auto _ : estado) {
    // As main starts with /NOINTRO /NODELAY, up to the menu.
    const double inicio = segundos(CLOCK_MONOTONIC);
    primer_sondeo = -1;
    pide_ventana();
    ventana_de(static_cast<int>(estado.range(1)));
    pc::arrancar(pc::SALIDA::VENTANA);
    pc::interno::repeticion_al_sondear(al_sondear);
    // A fresh process's delays: the last session's game left its own.
    zumbel::retraso_base = zumbel::retraso = 0;
    zumbel::DELAY_LOGICO = zumbel::FALSO;
    zumbel::modo_vga();
    zumbel::intro_demo();
    zumbel::carga_hiscore(zumbel::vector_hiscores);

    double menu_pct = 0, pausa_pct = 0, juego_pct = 0;
    std::atomic<bool> fuera{false};
    std::thread vigia([&] {
      while (primer_sondeo < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      TRAMO menu;
      std::this_thread::sleep_for(std::chrono::duration<double>(tramo_s));
      menu_pct = menu.pct();
      escribe("1");
      std::this_thread::sleep_for(std::chrono::seconds(2));
      escribe("p");  // any key that is no arrow pauses
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      TRAMO pausa;
      std::this_thread::sleep_for(std::chrono::duration<double>(tramo_s));
      pausa_pct = pausa.pct();
      TRAMO juego;
      const SDL_Scancode flechas[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT};
      const SDL_Keycode simbolos[4] = {SDLK_UP, SDLK_LEFT, SDLK_DOWN, SDLK_RIGHT};
      for (int i = 0; segundos(CLOCK_MONOTONIC) - juego.real0 < tramo_s; ++i) {
        pulsa(flechas[i % 4], simbolos[i % 4]);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
      }
      juego_pct = juego.pct();
      pulsa_escape();
      // A game lost meanwhile waits on its picture for a key, or for a
      // name: Escape and Enter now and then until the game is left.
      for (int i = 0; !fuera; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (fuera) break;
        if (i % 2) pulsa(SDL_SCANCODE_RETURN, SDLK_RETURN);
        else pulsa_escape();
      }
    });
    zumbel::OPCION op = zumbel::menu(4);
    // Play at the speed the calibration gives on the period PC.
    zumbel::retraso_base = 12;
    zumbel::DELAY_LOGICO = zumbel::CIERTO;
    if (op == zumbel::JUGAR) zumbel::jugar(op);
    fuera = true;
    vigia.join();
    estado.counters["al_menu_s"] = primer_sondeo - inicio;
    estado.counters["menu_cpu_pct"] = menu_pct;
    estado.counters["pausa_cpu_pct"] = pausa_pct;
    estado.counters["juego_cpu_pct"] = juego_pct;
    estado.counters["rss_pico_mb"] = static_cast<double>(kb_de("VmHWM:")) / 1024.0;
    estado.counters["rss_anonima_mb"] = static_cast<double>(kb_de("RssAnon:")) / 1024.0;
    pc::parar();
  }
}
BENCHMARK(Sesion)
    ->ArgNames({"tramo_s", "ventana"})
    ->ArgsProduct({{10}, {1, 2, 3, 0}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
