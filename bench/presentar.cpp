// What presenting one frame costs: composing the current mode's screen,
// updating the streaming texture, scaling it into the 4:3 box of the
// window and presenting. Run under an X server (xvfb-run) for the real
// window; with no display SDL's offscreen driver stands in.
// Goal: under 0.5 ms of CPU per frame in 640 x 480. Componer alone is the
// part that does not depend on the graphics driver. Fundido is a whole
// palette fade in mode 13h as the pictures do it, the window presenting
// on its own: the share of a core it takes (goal under 30 %).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>

#include "abre_ventana.h"
#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/imagen.h"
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

void Presentar(benchmark::State& estado) {
  pide_ventana();
  pc::arrancar(pc::SALIDA::VENTANA);
  int modo = static_cast<int>(estado.range(0));
  dibuja(modo);
  if (!pc::interno::prueba_ventana::presenta_ahora()) {
    estado.SkipWithError("no window could be opened");
    pc::parar();
    return;
  }
  double proceso0 = cpu_ms(CLOCK_PROCESS_CPUTIME_ID), hilo0 = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : estado) pc::interno::prueba_ventana::presenta_ahora();
  double cuadros = static_cast<double>(estado.iterations());
  // The program's own thread, and the whole process (a software GL
  // driver rasterises on threads of its own).
  estado.counters["cpu_hilo_ms"] = (cpu_ms(CLOCK_THREAD_CPUTIME_ID) - hilo0) / cuadros;
  estado.counters["cpu_proceso_ms"] = (cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - proceso0) / cuadros;
  estado.counters["cuadros/s"] =
      benchmark::Counter(static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
  pc::parar();
}
BENCHMARK(Presentar)
    ->ArgName("modo")
    ->Arg(pc::MODO_VGA16)
    ->Arg(pc::MODO_VGA256)
    ->Arg(pc::MODO_TEXTO)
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
}
BENCHMARK(Fundido)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
