// The gamepad as keys on the in-memory machine: in play the D-pad and the
// left stick are the arrows, A Enter, B Esc, Start the pause and the
// shoulders - and +; a stick inside its dead zone gives nothing; with the
// pad off in the settings, nothing at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/mando.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/teclado.h"

namespace {

using pc::interno::BOTON_MANDO;
using pc::interno::EJE_MANDO;

std::vector<int> teclas() {
  std::vector<int> codigos;
  while (pc::kbhit()) codigos.push_back(pc::getch());
  return codigos;
}

TEST(MANDO, InPlayItsButtonsAreTheGamesKeys) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  struct CASO {
    BOTON_MANDO boton;
    std::vector<int> codigos;
  } const casos[] = {
      {BOTON_MANDO::ARRIBA, {0, 72}},
      {BOTON_MANDO::ABAJO, {0, 80}},
      {BOTON_MANDO::IZQUIERDA, {0, 75}},
      {BOTON_MANDO::DERECHA, {0, 77}},
      {BOTON_MANDO::A, {13}},
      {BOTON_MANDO::B, {27}},
      {BOTON_MANDO::START, {' '}},
      {BOTON_MANDO::LB, {'-'}},
      {BOTON_MANDO::RB, {'+'}},
      {BOTON_MANDO::X, {}},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.boton));
    pc::prueba::boton_mando_en(0, c.boton, true);
    pc::prueba::boton_mando_en(0, c.boton, false);
    EXPECT_EQ(teclas(), c.codigos);
  }
}

TEST(MANDO, TheStickLeansPastItsDeadZoneOncePerDirection) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  struct PASO {
    int x, y;
    std::vector<int> codigos;
  } const pasos[] = {
      {5000, -6000, {}},                             // inside the default 25 %
      {20000, -6000, {0, 77}},  {30000, -9000, {}},  // still right: no second key
      {12000, -25000, {0, 72}}, {0, 0, {}},         {-9000, 0, {0, 75}}, {0, 32767, {0, 80}},
  };
  for (const PASO& p : pasos) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    pc::prueba::palanca_en(0, EJE_MANDO::X, p.x);
    pc::prueba::palanca_en(0, EJE_MANDO::Y, p.y);
    EXPECT_EQ(teclas(), p.codigos);
  }
}

TEST(MANDO, SettingsTurnThePadOffOrWidenItsDeadZone) {
  char plantilla[] = "/tmp/zumbel-mando-XXXXXX.ini";
  int fd = mkstemps(plantilla, 4);
  ASSERT_GE(fd, 0);
  close(fd);
  setenv("ZUMBEL_AJUSTES", plantilla, 1);
  std::ofstream(plantilla) << "[mando]\nactivo = no\n";
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::prueba::boton_mando_en(0, BOTON_MANDO::A, true);
  pc::prueba::palanca_en(0, EJE_MANDO::X, 32767);
  EXPECT_EQ(teclas(), std::vector<int>{});

  std::ofstream(plantilla) << "[mando]\nzona_muerta = 80\n";
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::prueba::palanca_en(0, EJE_MANDO::X, 20000);
  EXPECT_EQ(teclas(), std::vector<int>{});
  pc::prueba::palanca_en(0, EJE_MANDO::X, 30000);
  EXPECT_EQ(teclas(), (std::vector<int>{0, 77}));
  setenv("ZUMBEL_AJUSTES", "", 1);
  std::remove(plantilla);
}

}  // namespace
