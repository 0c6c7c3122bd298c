// The delay calibration: its loop is charged the period PC's time per turn,
// and the result is read back from the tick clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/graficos.h"

#include "comun/modos.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "shell/entrada.h"

namespace {

constexpr std::int64_t VUELTAS = 1000000;
constexpr double NS_POR_TICK = 1e9 / 18.2;

TEST(CALIBRACION, ThePeriodPcTakesSecondsAndGetsTheSlowestSpeed) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  const int resultado = zumbel::calcula_delay();
  // A 486DX/33 needs a few microseconds a turn: well past the 40 ticks
  // that floor the result, and the screen stays that long.
  const std::int64_t us = pc::prueba::reloj_us();
  EXPECT_EQ(resultado, 12);
  EXPECT_GE(us, 2000000);
  EXPECT_LE(us, 10000000);
  EXPECT_EQ(pc::clock(), static_cast<long>(us * 1000.0 / NS_POR_TICK));
}

TEST(CALIBRACION, EveryTurnIsChargedSoAFasterPcGetsALongerDelay) {
  // Per-turn costs that end the loop at a chosen tick: 52 minus the ticks,
  // never under 12.
  struct CASO {
    double ticks;
    int esperado;
  };
  for (CASO c : {CASO{0.0, 52}, CASO{0.5, 52}, CASO{30.5, 22}, CASO{39.5, 13}, CASO{40.5, 12}, CASO{100.0, 12}}) {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    const auto por_vuelta = static_cast<std::int64_t>(c.ticks * NS_POR_TICK / VUELTAS);
    pc::prueba::vuelta_calibracion_ns(por_vuelta);
    EXPECT_EQ(zumbel::calcula_delay(), c.esperado) << c.ticks;
    // All the turns ran: the loop took their whole cost, plus the few
    // milliseconds of printing.
    const std::int64_t ns = pc::prueba::reloj_us() * 1000;
    EXPECT_GE(ns, por_vuelta * VUELTAS) << c.ticks;
    EXPECT_LT(ns, por_vuelta * VUELTAS + 20000000) << c.ticks;
  }
}

TEST(CALIBRACION, TimeGoneBeforeTheLoopCountsToo) {
  // clock() counts from the program's start, so what ran before the loop
  // is part of the measurement.
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::prueba::vuelta_calibracion_ns(0);
  pc::prueba::adelanta_reloj_us(static_cast<std::int64_t>(20.5 * NS_POR_TICK / 1000));
  EXPECT_EQ(zumbel::calcula_delay(), 32);
}

TEST(CALIBRACION, ClearsTheScreenAndPrintsTheMessageAndFortyDots) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  zumbel::calcula_delay();
  const std::string& salida = pc::prueba::salida_consola();
  EXPECT_EQ(salida, "\nCalculando velocidad del sistema. Espere por favor.\n" + std::string(40, '.'));
  EXPECT_EQ(pc::prueba::fila_texto(1).substr(0, 11), "Calculando ");
  EXPECT_EQ(pc::prueba::fila_texto(2), std::string(40, '.') + std::string(40, ' '));
}

}  // namespace

namespace {

// Each period PC the settings may choose: the calibration measures it, and
// the same drawing takes it its own time, a faster PC less.
TEST(CALIBRACION, EachPeriodPcOfTheSettingsIsMeasuredAtItsOwnPace) {
  struct CASO {
    const char* modelo;
    double desde_s, hasta_s;  // the loop's period time
  } const casos[] = {
      {"386DX/25", 8, 11},
      {"486DX/33", 4, 5},
      {"486DX2/66", 2, 2.6},
      {"Pentium/90", 1, 1.5},
  };
  const std::string fichero = "/tmp/zumbel-calibracion-" + std::to_string(getpid()) + ".ini";
  std::int64_t dibujo_anterior = INT64_MAX;
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.modelo);
    std::ofstream(fichero) << "[pc]\nmodelo = " << c.modelo << "\n";
    setenv("ZUMBEL_AJUSTES", fichero.c_str(), 1);
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    const int resultado = zumbel::calcula_delay();
    const double s = pc::prueba::reloj_us() / 1e6;
    EXPECT_GE(s, c.desde_s);
    EXPECT_LE(s, c.hasta_s);
    EXPECT_EQ(resultado, std::max(12L, 52 - static_cast<long>(s * 18.2)));
    std::printf("%-10s calibration %.2f s, base delay %d\n", c.modelo, s, resultado);

    const std::int64_t antes = pc::prueba::reloj_us();
    zumbel::modo_vga();
    pc::setcolor(14);
    pc::circle(320, 240, 100);
    pc::setfillstyle(pc::SOLID_FILL, 4);
    pc::floodfill(320, 240, 14);
    pc::outtextxy(10, 10, "ZUM-BEL");
    const std::int64_t dibujo = pc::prueba::reloj_us() - antes;
    EXPECT_LT(dibujo, dibujo_anterior) << "a faster PC draws faster";
    dibujo_anterior = dibujo;
  }
  setenv("ZUMBEL_AJUSTES", "", 1);
  std::remove(fichero.c_str());
}

}  // namespace
