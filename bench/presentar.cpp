// What presenting one frame costs: composing what changed on the current
// mode's screen and showing it, in a window 1, 2 or 3 times 640 x 480
// (`veces`). Run under an X server (xvfb-run) for the real window; with no
// display SDL's offscreen driver stands in.
// `cambio` 0 is a frame of play: five figures of 20 x 20 pixels moving two
// pixels a frame, what a step's frames change; goal at most 0.3 ms of the
// process's CPU per frame at every size. `cambio` 1 changes every pixel, a
// frame drawn whole (noted, no goal). Componer alone is the part that does
// not depend on the window. Fundido is a whole palette fade in mode 13h as
// the pictures do it, the window presenting on its own: the share of a
// core it takes (goal at most 15 % at 3 times 640 x 480).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

#include "abre_ventana.h"
#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/imagen.h"
#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/ventana_prueba.h"
#include "platform/video.h"

namespace {

double cpu_ms(clockid_t reloj) {
  timespec t;
  clock_gettime(reloj, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + t.tv_nsec / 1e6;
}

// A screen with something on every row, so that nothing is trivially empty.
void dibuja(int modo) {
  if (modo == pc::MODO_VGA16) {
    int controlador = pc::VGA, grafico = pc::VGAHI;
    pc::initgraph(&controlador, &grafico, "");
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; x += 3) pc::putpixel(x, y, (x / 20 + y / 20) & 15);
  } else if (modo == pc::MODO_VGA256) {
    pc::modo_video(pc::MODO_VGA256);
    for (unsigned i = 0; i < 64000; ++i) pc::pokeb(0xA000, i, static_cast<unsigned char>(i * 7));
  } else {
    pc::modo_video(pc::MODO_TEXTO);
    for (int i = 0; i < 24; ++i)
      pc::cprintf("%s", "ZUM-BEL presentando una pantalla de texto llena de letras.....\r\n");
  }
}

// The figures of a frame of play, moved one frame on: each erased where
// it stood and drawn two pixels further. Written straight into video
// memory, so that no period time is charged (the window would present on
// its own meanwhile).
void mueve_figuras(int modo, int cuadro) {
  pc::interno::MAQUINA& m = pc::interno::maquina();
  for (int f = 0; f < 5; ++f) {
    for (int paso = 0; paso < 2; ++paso) {
      const int t = cuadro - 1 + paso, lado = 20;
      if (modo == pc::MODO_VGA16) {
        const int x = 40 + f * 110 + (t * 2) % 80, y = 30 + f * 90;
        for (int j = 0; j < lado; ++j) std::memset(&m.vga16[y + j][x], paso ? 14 : 0, lado);
      } else if (modo == pc::MODO_VGA256) {
        const int x = 20 + f * 55 + t % 40, y = 15 + f * 36;
        for (int j = 0; j < lado / 2; ++j) std::memset(&m.memoria13[(y + j) * 320 + x], paso ? 14 : 0, lado / 2);
      } else {
        const int columna = 5 + f * 14 + t % 8, fila = 2 + f * 4;
        m.texto[fila][columna] = {static_cast<std::uint8_t>(paso ? 2 : ' '), 0x0E};
      }
    }
  }
  pc::interno::memoria_escrita();
}

// Every pixel of the screen changed.
void cambia_todo(int modo, int cuadro) {
  pc::interno::MAQUINA& m = pc::interno::maquina();
  const std::uint8_t v = static_cast<std::uint8_t>(cuadro & 1);
  if (modo == pc::MODO_VGA16) {
    for (auto& fila : m.vga16)
      for (auto& p : fila) p ^= 1;
  } else if (modo == pc::MODO_VGA256) {
    for (int i = 0; i < 64000; ++i) m.memoria13[i] ^= 1;
  } else {
    for (auto& fila : m.texto)
      for (auto& c : fila) c.atributo = static_cast<std::uint8_t>(0x07 + v);
  }
  pc::interno::memoria_escrita();
}

void Presentar(benchmark::State& estado) {
  const int modo = static_cast<int>(estado.range(0)), veces = static_cast<int>(estado.range(1));
  const bool todo = estado.range(2) != 0;
  pide_ventana();
  ventana_de(veces);
  pc::arrancar(pc::SALIDA::VENTANA);
  dibuja(modo);
  if (!pc::interno::prueba_ventana::presenta_ahora()) {
    estado.SkipWithError("no window could be opened");
    pc::parar();
    return;
  }
  double proceso0 = cpu_ms(CLOCK_PROCESS_CPUTIME_ID), hilo0 = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
  int cuadro = 0;
  for (auto _ : estado) {
    ++cuadro;
    if (todo) cambia_todo(modo, cuadro);
    else mueve_figuras(modo, cuadro);
    pc::interno::prueba_ventana::presenta_ahora();
  }
  double cuadros = static_cast<double>(estado.iterations());
  // The program's own thread, and the whole process (a software GL
  // driver rasterises on threads of its own).
  estado.counters["cpu_hilo_ms"] = (cpu_ms(CLOCK_THREAD_CPUTIME_ID) - hilo0) / cuadros;
  estado.counters["cpu_proceso_ms"] = (cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - proceso0) / cuadros;
  estado.counters["cuadros/s"] =
      benchmark::Counter(static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
  pc::parar();
  unsetenv("ZUMBEL_AJUSTES");
}
BENCHMARK(Presentar)
    ->ArgNames({"modo", "veces", "cambio"})
    ->ArgsProduct({{pc::MODO_VGA16, pc::MODO_VGA256, pc::MODO_TEXTO}, {1, 2, 3}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The program's own share of a frame: composing the screen, the same
// work on the in-memory machine, with no window, texture or driver.
void Componer(benchmark::State& estado) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  dibuja(static_cast<int>(estado.range(0)));
  pc::IMAGEN imagen;
  for (auto _ : estado) {
    pc::componer(imagen);
    benchmark::DoNotOptimize(imagen.rgb.data());
  }
}
BENCHMARK(Componer)
    ->ArgName("modo")
    ->Arg(pc::MODO_VGA16)
    ->Arg(pc::MODO_VGA256)
    ->Arg(pc::MODO_TEXTO)
    ->Unit(benchmark::kMicrosecond);

// A picture faded out and in again through the colour registers: 64
// steps each way, each step all 256 entries loaded 16 times over (the
// pictures' fades load the palette about a thousand times in 0.8 s).
void Fundido(benchmark::State& estado) {
  pide_ventana();
  ventana_de(static_cast<int>(estado.range(0)));
  pc::arrancar(pc::SALIDA::VENTANA);
  dibuja(pc::MODO_VGA256);
  pc::delay(100);
  if (!pc::interno::prueba_ventana::ventana()) {
    estado.SkipWithError("no window could be opened");
    pc::parar();
    return;
  }
  double cpu0 = cpu_ms(CLOCK_PROCESS_CPUTIME_ID), real0 = cpu_ms(CLOCK_MONOTONIC);
  for (auto _ : estado) {
    for (int paso = 0; paso < 128; ++paso) {
      int nivel = paso < 64 ? 63 - paso : paso - 64;
      for (int vez = 0; vez < 16; ++vez) {
        pc::outportb(pc::PUERTO_DAC_ESCRIBIR, 0);
        for (int i = 0; i < 256; ++i) {
          pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>((i & 63) * nivel / 63));
          pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(((i >> 2) & 63) * nivel / 63));
          pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>((63 - (i & 63)) * nivel / 63));
        }
      }
    }
  }
  estado.counters["cpu_pct"] = 100.0 * (cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / (cpu_ms(CLOCK_MONOTONIC) - real0);
  pc::parar();
  unsetenv("ZUMBEL_AJUSTES");
}
BENCHMARK(Fundido)->ArgName("veces")->Arg(1)->Arg(3)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
