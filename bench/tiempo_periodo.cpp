// How long the game's heaviest work takes on the emulated period PC: the
// virtual time the platform charges, which the window backend sleeps off.
// Goals: a palette fade 0.5-1.5 s; a step of play with no delay 20-40 ms;
// the attract run (80 such steps) 1.5-4 s.
#include <benchmark/benchmark.h>

#include <cstdint>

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

// What one frame of a step draws for the player and one ghost: the two
// cells erased line by line, a dot repainted, the 18 x 18 ghost put pixel
// by pixel, the figure drawn as a disc with its mouth.
void dibuja_cuadro_de_paso(int x, int y, int desplazamiento) {
  for (int f = 0; f < 4; ++f) {
    int gx = x + 40 * f, gy = y;
    pc::setcolor(0);
    for (int k = 1; k <= 20; ++k) pc::line(gx + 1, gy + k, gx + 21, gy + k);
    for (int k = 1; k <= 20; ++k) pc::line(gx + 21, gy + k, gx + 41, gy + k);
    pc::setcolor(15);
    pc::circle(gx + 10, gy + 10, 2);
    pc::setfillstyle(pc::SOLID_FILL, 15);
    pc::floodfill(gx + 10, gy + 10, 15);
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 18; ++j) pc::putpixel(gx + 22 + desplazamiento + j, gy + 2 + i, (i * j) % 16);
  }
  pc::setcolor(0);
  for (int k = 1; k <= 20; ++k) pc::line(x + 1, y + 60 + k, x + 41, y + 60 + k);
  pc::setcolor(14);
  pc::pieslice(x + 10 + desplazamiento, y + 70, 30, -40, 7);
  pc::setfillstyle(pc::SOLID_FILL, 14);
  pc::floodfill(x + 8 + desplazamiento, y + 70, 14);
}

void PasoDeJuego(benchmark::State& estado) {
  for (auto _ : estado) {
    entra_vga16();
    std::int64_t t0 = pc::prueba::reloj_us();
    for (int cuadro = 0; cuadro < 4; ++cuadro) dibuja_cuadro_de_paso(200, 200, 5 * cuadro);
    estado.counters["periodo_ms"] = static_cast<double>(pc::prueba::reloj_us() - t0) / 1000.0;
  }
}
BENCHMARK(PasoDeJuego)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
