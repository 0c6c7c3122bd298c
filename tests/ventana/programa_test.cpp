// The built program in a real window, as a player starts it: the window
// with its title and size, the screens it presents, and the way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "programa.h"
#include "ventana.h"

namespace {

using namespace prueba_programa;

// The lit points of the window's area on the X screen, one every 4 pixels.
int puntos_encendidos(const std::string& id) {
  prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
  const SDL_Rect r = donde_esta(id);
  int encendidos = 0;
  for (int y = r.y; y < r.y + r.h; y += 4)
    for (int x = r.x; x < r.x + r.w; x += 4) {
      const std::uint32_t p = c.en(x, y);
      encendidos += p != 0 && p != 0xFFFFFFFFu;
    }
  return encendidos;
}

TEST(PROGRAMA, OpensItsWindowPresentsItsScreensAndLeavesThroughTheExitScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  // A run folder of its own with the ten data files, as a player has it.
  const std::string carpeta = carpeta_con_datos("programa");
  ASSERT_FALSE(carpeta.empty());

  const pid_t hijo = lanza(carpeta, "/NOINTRO");
  ASSERT_FALSE(busca_ventana(10).empty()) << "no window titled ZUM-BEL";

  // The calibration's text, then the attract run: something is drawn in
  // the window, not just a black rectangle. The window is looked up each
  // time, since the first one shown may be replaced when it is set up.
  int encendidos = 0;
  std::string id;
  for (int i = 0; i < 40 && encendidos == 0; ++i) {
    id = busca_ventana(2);
    encendidos = id.empty() ? 0 : puntos_encendidos(id);
    if (encendidos == 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_GT(encendidos, 0) << "no frame was presented in the window";

  // The largest whole multiple of 640 x 480 that fits the desktop.
  std::string geometria = orden("xdotool getwindowgeometry " + id);
  EXPECT_NE(geometria.find("Geometry: 1280x960"), std::string::npos) << geometria;

  // Once the calibration's forty dots are out the shell is running, and a
  // termination signal is taken as the window's close: the exit screen, the
  // hall of fame saved, status 0.
  const std::string salida = carpeta + "/salida.txt";
  bool calibrado = false;
  for (int i = 0; i < 300 && !calibrado; ++i) {
    calibrado = lee_fichero(salida).find(std::string(40, '.')) != std::string::npos;
    if (!calibrado) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(calibrado) << "the calibration never ended";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(hijo, SIGTERM);
  const int estado = espera_fin(hijo, 10);
  if (estado < 0) {
    kill(hijo, SIGKILL);
    waitpid(hijo, nullptr, 0);
  }
  EXPECT_EQ(estado, 0) << "the exit screen ends the program";
  EXPECT_TRUE(orden("xdotool search --name '^ZUM-BEL$' 2>/dev/null").empty()) << "the window is gone";
  std::FILE* f = std::fopen((carpeta + "/zumbel3.dat").c_str(), "rb");
  ASSERT_NE(f, nullptr) << "the hall of fame is written on the way out";
  std::fseek(f, 0, SEEK_END);
  EXPECT_EQ(std::ftell(f), 100L);
  std::fclose(f);
  std::system(("rm -rf '" + carpeta + "'").c_str());
}

TEST(PROGRAMA, ASignalDuringTheCalibrationLeavesThroughTheExitScreenAndLeavesTheTableAlone) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string carpeta = carpeta_con_datos("calibra");
  ASSERT_FALSE(carpeta.empty());
  struct stat antes {};
  ASSERT_EQ(::stat((carpeta + "/zumbel3.dat").c_str(), &antes), 0);

  const pid_t hijo = lanza(carpeta, "/NOINTRO");
  // The first dots are out: the calibration is running.
  const std::string salida = carpeta + "/salida.txt";
  auto texto = [&salida] { return lee_fichero(salida); };
  bool empezada = false;
  for (int i = 0; i < 300 && !empezada; ++i) {
    empezada = texto().find("...") != std::string::npos;
    if (!empezada) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(empezada) << "no calibration dots";
  kill(hijo, SIGTERM);
  int s = 0;
  ASSERT_EQ(waitpid(hijo, &s, 0), hijo);
  ASSERT_TRUE(WIFEXITED(s)) << "killed by signal " << (WIFSIGNALED(s) ? WTERMSIG(s) : 0);
  EXPECT_EQ(WEXITSTATUS(s), 0) << "the exit screen ends the program";
  const std::string dicho = texto();
  EXPECT_EQ(dicho.find(std::string(40, '.')), std::string::npos) << "stopped before the last dot";
  EXPECT_NE(dicho.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos) << dicho;
  struct stat despues {};
  ASSERT_EQ(::stat((carpeta + "/zumbel3.dat").c_str(), &despues), 0);
  EXPECT_EQ(despues.st_ino, antes.st_ino) << "a table never read is not written back";
  EXPECT_EQ(despues.st_mtime, antes.st_mtime);
  std::system(("rm -rf '" + carpeta + "'").c_str());
}

}  // namespace
