// The built program in a real window, as a player starts it: the window
// with its title and size, the screen it shows, and a key to go on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    std::string id = orden("xdotool search --name '^ZUM-BEL$' 2>/dev/null | head -n 1");
    if (!id.empty()) return id.substr(0, id.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

TEST(PROGRAMA, OpensItsWindowShowsTheScreenAndGoesOnWithAKey) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  pid_t hijo = fork();
  if (hijo == 0) {
    unsetenv("ZUMBEL_SIN_PANTALLA");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir("/tmp") != 0) _exit(120);
    execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", static_cast<char*>(nullptr));
    _exit(121);
  }
  std::string id = busca_ventana(10);
  ASSERT_FALSE(id.empty()) << "no window titled ZUM-BEL";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // calibrated and in graphics

  // The largest whole multiple of 640 x 480 that fits the desktop.
  std::string geometria = orden("xdotool getwindowgeometry " + id);
  EXPECT_NE(geometria.find("Geometry: 1280x960"), std::string::npos) << geometria;
  prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
  ASSERT_GT(c.ancho, 0);
  SDL_Rect r{0, 0, 1280, 960};
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Absolute upper-left X/{print $4}'").c_str(), "%d", &r.x);
  std::sscanf(orden("xwininfo -id " + id + " | awk '/Absolute upper-left Y/{print $4}'").c_str(), "%d", &r.y);
  int claros = 0;
  for (int y = r.y; y < r.y + r.h; y += 7)
    for (int x = r.x; x < r.x + r.w; x += 7) claros += c.en(x, y) != 0;
  EXPECT_EQ(claros, 0) << "the 640 x 480 mode opens on a cleared screen";

  orden("xdotool key --window " + id + " space");
  int estado = -1;
  for (int i = 0; i < 100 && estado < 0; ++i) {
    int s;
    if (waitpid(hijo, &s, WNOHANG) == hijo) estado = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    else std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (estado < 0) {
    kill(hijo, SIGKILL);
    waitpid(hijo, nullptr, 0);
  }
  EXPECT_EQ(estado, 0) << "the key ends the wait and the program";
  EXPECT_TRUE(orden("xdotool search --name '^ZUM-BEL$' 2>/dev/null").empty()) << "the window is gone";
}

}  // namespace
