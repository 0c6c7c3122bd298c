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

#include "ventana.h"

namespace {

std::string orden(const std::string& linea) {
  std::string salida;
  if (std::FILE* p = popen(linea.c_str(), "r")) {
    char bloque[256];
    while (std::fgets(bloque, sizeof bloque, p)) salida += bloque;
    pclose(p);
  }
  return salida;
}

// The X window id of the program's window, or "" after `segundos`.
std::string busca_ventana(int segundos) {
  for (int i = 0; i < segundos * 20; ++i) {
    std::string id = orden("xdotool search --onlyvisible --name '^ZUM-BEL$' 2>/dev/null | tail -n 1");
    if (!id.empty()) return id.substr(0, id.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

// The lit points of the window's area on the X screen, one every 4 pixels.
int puntos_encendidos(const std::string& id) {
  prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
  SDL_Rect r{0, 0, 0, 0};
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Absolute upper-left X/{print $4}'").c_str(), "%d", &r.x);
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Absolute upper-left Y/{print $4}'").c_str(), "%d", &r.y);
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Width:/{print $2}'").c_str(), "%d", &r.w);
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Height:/{print $2}'").c_str(), "%d", &r.h);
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
  char plantilla[] = "/tmp/zumbel-programa-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  const std::string carpeta = plantilla;
  ASSERT_EQ(std::system(("cp " ZUMBEL_FUENTE "/data/zumbel?.dat '" + carpeta + "/'").c_str()), 0);
  ASSERT_EQ(std::system(("rm -f '" + carpeta + "/zumbel3.dat'").c_str()), 0);  // written afresh on the way out
  ASSERT_EQ(std::system(("cp " ZUMBEL_FUENTE "/data/zumbel3.dat '" + carpeta + "/'").c_str()), 0);

  pid_t hijo = fork();
  if (hijo == 0) {
    unsetenv("ZUMBEL_SIN_PANTALLA");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(carpeta.c_str()) != 0) _exit(120);
    if (!std::freopen("salida.txt", "w", stdout)) _exit(122);
    execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", static_cast<char*>(nullptr));
    _exit(121);
  }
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
    std::ifstream f(salida);
    std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    calibrado = texto.find(std::string(40, '.')) != std::string::npos;
    if (!calibrado) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(calibrado) << "the calibration never ended";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(hijo, SIGTERM);
  int estado = -1;
  for (int i = 0; i < 200 && estado < 0; ++i) {
    int s;
    if (waitpid(hijo, &s, WNOHANG) == hijo) estado = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    else std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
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
  char plantilla[] = "/tmp/zumbel-calibra-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  const std::string carpeta = plantilla;
  ASSERT_EQ(std::system(("cp " ZUMBEL_FUENTE "/data/zumbel?.dat '" + carpeta + "/'").c_str()), 0);
  struct stat antes {};
  ASSERT_EQ(::stat((carpeta + "/zumbel3.dat").c_str(), &antes), 0);

  pid_t hijo = fork();
  if (hijo == 0) {
    unsetenv("ZUMBEL_SIN_PANTALLA");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(carpeta.c_str()) != 0) _exit(120);
    if (!std::freopen("salida.txt", "w", stdout)) _exit(122);
    execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", static_cast<char*>(nullptr));
    _exit(121);
  }
  // The first dots are out: the calibration is running.
  const std::string salida = carpeta + "/salida.txt";
  auto texto = [&salida] {
    std::ifstream f(salida);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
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
