// Recordings played back in the real window: the same game as on the
// in-memory machine, and the player's Esc taking the game over.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "programa.h"

namespace {

using namespace prueba_programa;

const std::string DERROTA = ZUMBEL_FUENTE "/tests/shell/grabaciones/derrota.zrec";

// The program playing back `grabacion` in `carpeta`, in the window unless
// `en_memoria`; its standard error to error.txt there.
pid_t reproduce(const std::string& carpeta, const std::string& grabacion, bool en_memoria) {
  pid_t hijo = fork();
  if (hijo == 0) {
    if (en_memoria) setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
    else unsetenv("ZUMBEL_SIN_PANTALLA");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ZUMBEL_REPRODUCIR", grabacion.c_str(), 1);
    if (chdir(carpeta.c_str()) != 0) _exit(120);
    if (!std::freopen("salida.txt", "w", stdout) || !std::freopen("error.txt", "w", stderr)) _exit(122);
    execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", "/NODELAY", static_cast<char*>(nullptr));
    _exit(121);
  }
  return hijo;
}

TEST(GRABACION_EN_VENTANA, AGamePlaysBackInTheWindowAsOnTheInMemoryMachine) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string ventana = carpeta_con_datos("reproduce-ventana"), memoria = carpeta_con_datos("reproduce-memoria");
  ASSERT_FALSE(ventana.empty() || memoria.empty());
  ASSERT_EQ(espera_fin(reproduce(memoria, DERROTA, true), 60), 0) << lee_fichero(memoria + "/error.txt");
  const pid_t hijo = reproduce(ventana, DERROTA, false);
  EXPECT_FALSE(busca_ventana(20).empty()) << "no window";
  EXPECT_EQ(espera_fin(hijo, 60), 0) << lee_fichero(ventana + "/error.txt");
  EXPECT_EQ(lee_fichero(ventana + "/error.txt"), "");
  // The same name and score in the same place of the table, the same exit screen.
  const std::string tabla = lee_fichero(ventana + "/zumbel3.dat");
  EXPECT_EQ(tabla, lee_fichero(memoria + "/zumbel3.dat"));
  EXPECT_NE(tabla.find("ROBOT"), std::string::npos);
  EXPECT_EQ(lee_fichero(ventana + "/salida.txt"), lee_fichero(memoria + "/salida.txt"));
  std::system(("rm -rf '" + ventana + "' '" + memoria + "'").c_str());
}

TEST(GRABACION_EN_VENTANA, EscInTheWindowHandsTheGameToThePlayer) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string carpeta = carpeta_con_datos("reproduce-esc");
  ASSERT_FALSE(carpeta.empty());
  const pid_t hijo = reproduce(carpeta, DERROTA, false);
  const std::string id = busca_ventana(20);
  ASSERT_FALSE(id.empty()) << "no window";
  // The recorded game is under way a second after the attract run: the
  // player's Esc stops the playback, a second Esc gives the game up
  // (nothing scored), and 4 at the menu leaves.
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
  orden("xdotool key --window " + id + " Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  orden("xdotool key --window " + id + " Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  orden("xdotool type --window " + id + " 4");
  const int estado = espera_fin(hijo, 30);
  if (estado < 0) kill(hijo, SIGKILL);
  EXPECT_EQ(estado, 0);
  const std::string error = lee_fichero(carpeta + "/error.txt");
  EXPECT_NE(error.find("playback stopped by Esc at poll"), std::string::npos) << error;
  EXPECT_EQ(lee_fichero(carpeta + "/zumbel3.dat").find("ROBOT"), std::string::npos)
      << "the recorded name was not typed";
  std::system(("rm -rf '" + carpeta + "'").c_str());
}

}  // namespace
