// The delay calibration, with the tick clock set by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "shell/entrada.h"

namespace {

TEST(CALIBRACION, FiftyTwoMinusTheTicksItTookFlooredAtTwelve) {
  struct CASO {
    int ticks_antes;
    int esperado;
  };
  for (CASO c : {CASO{0, 52}, CASO{30, 22}, CASO{39, 13}, CASO{40, 12}, CASO{100, 12}}) {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    // Ticks already gone when the loop ends, set through the virtual clock.
    pc::prueba::adelanta_reloj_us(static_cast<std::int64_t>(c.ticks_antes) * 1000000 * 10 / 182 + 1000);
    EXPECT_EQ(zumbel::calcula_delay(), c.esperado) << c.ticks_antes;
  }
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
