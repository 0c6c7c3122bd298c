// The X server going away under the built program, as it does when a
// desktop session ends: each case starts a virtual X server of its own,
// drives the program to a moment and ends the server there. The program
// must leave through its exit screen within moments, with no crash and
// with a hall of fame that is whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "programa.h"
#include "ventana.h"

namespace {

using namespace prueba_programa;
using RELOJ = std::chrono::steady_clock;

// A hall of fame no game of these cases can enter: no name is asked for.
std::string tabla_inalcanzable() {
  std::string t;
  for (int i = 0; i < 10; ++i) {
    t += std::string("ALTOS", 5) + '\0';
    const std::uint32_t p = 2000000000u - 1000u * static_cast<std::uint32_t>(i);
    for (int b = 0; b < 4; ++b) t += static_cast<char>((p >> (8 * b)) & 0xFF);
  }
  return t;
}

// Twenty levels, each a closed maze whose only dot lies beside the start:
// every level is cleared on its first step, so the ending comes soon.
std::string niveles_de_un_coco() {
  std::string nivel;
  for (int fila = 0; fila < 19; ++fila)
    for (int columna = 0; columna < 32; ++columna) {
      int celda = 1;                                                                 // wall
      if (fila == 12 && columna == 16) celda = 2;                                    // the start, empty
      if (fila == 12 && columna == 15) celda = 0;                                    // the dot
      if ((fila == 10 || fila == 8) && (columna == 14 || columna == 17)) celda = 2;  // the ghosts, shut in
      nivel += static_cast<char>(celda);
      nivel += '\0';
    }
  std::string todos;
  for (int i = 0; i < 20; ++i) todos += nivel;
  return todos;
}

// A virtual X server of the test's own, on a display number it picks free.
class SERVIDOR_X {
 public:
  ~SERVIDOR_X() { termina(); }

  bool arranca() {
    int tubo[2];
    if (pipe(tubo) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(tubo[0]);
      const int nulo = open("/dev/null", O_WRONLY);
      dup2(nulo, STDOUT_FILENO);
      dup2(nulo, STDERR_FILENO);
      const std::string fd = std::to_string(tubo[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(tubo[1]);
    std::string numero;
    pollfd p{tubo[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(tubo[0], &c, 1) == 1 && c != '\n') numero += c;
    close(tubo[0]);
    if (numero.empty()) return false;
    pantalla_ = ":" + numero;
    return true;
  }

  const std::string& pantalla() const { return pantalla_; }

  // As a session's end does: SIGTERM, and the server closes every client.
  void termina() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void manda_fin() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }

 private:
  pid_t pid_ = -1;
  std::string pantalla_;
};

enum class MOMENTO { MENU, PARTIDA, CUADRO, BARRAS, SENAL_Y_FIN_0, SENAL_Y_FIN_20, SENAL_Y_FIN_50 };

// The built program on an X server of the test's own, in a run folder of
// its own whose hall of fame no game of these cases can enter.
class PANTALLA_QUE_SE_VA : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    antes_ = std::getenv("DISPLAY");
    ASSERT_TRUE(servidor_.arranca()) << "no Xvfb of the test's own";
    // The program, xdotool and the screenshots all go to the test's server.
    setenv("DISPLAY", servidor_.pantalla().c_str(), 1);
    carpeta_ = carpeta_con_datos("perdida");
    ASSERT_FALSE(carpeta_.empty());
    escribe_fichero(carpeta_ + "/zumbel3.dat", tabla_inalcanzable());
  }
  void TearDown() override {
    if (hijo_ > 0) {
      kill(hijo_, SIGKILL);
      waitpid(hijo_, nullptr, 0);
    }
    servidor_.termina();
    if (!antes_.empty()) setenv("DISPLAY", antes_.c_str(), 1);
    if (!carpeta_.empty()) std::system(("rm -rf '" + carpeta_ + "'").c_str());
  }

  std::string ventana() { return busca_ventana(10); }
  void tecla(const std::string& k) { orden("xdotool key --window " + ventana() + " " + k); }

  // Share of the points of the 640 x 480 screen, rows y1 to y2, in the
  // colour given: by default the light blue of the menu and the panel.
  double de_color(int y1, int y2, std::uint32_t color = 0x5555FFu) {
    const std::string id = ventana();
    prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
    const SDL_Rect v = donde_esta(id);
    if (v.w <= 0 || v.h <= 0) return 0;
    int iguales = 0, todos = 0;
    for (int y = y1; y <= y2; y += 3)
      for (int x = 0; x < 640; x += 3) {
        ++todos;
        iguales += c.en(v.x + x * v.w / 640, v.y + y * v.h / 480) == color;
      }
    return todos ? static_cast<double>(iguales) / todos : 0;
  }
  bool es_menu() { return de_color(0, 479) > 0.6; }
  bool es_partida() { return de_color(392, 477) > 0.5 && de_color(0, 380, 0) > 0.3; }

  bool espera(int segundos, const std::function<bool()>& es) {
    for (int i = 0; i < segundos * 10; ++i) {
      if (es()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool dice(const std::string& texto) { return lee_fichero(carpeta_ + "/salida.txt").find(texto) != std::string::npos; }

  // The program's end after the server's: its wait status, and how long
  // after `desde` it came; a program still running after 3 s is killed.
  int espera_fin(RELOJ::time_point desde, std::int64_t& ms) {
    int s = 0;
    for (;;) {
      if (waitpid(hijo_, &s, WNOHANG) == hijo_) break;
      if (RELOJ::now() - desde > std::chrono::seconds(3)) {
        kill(hijo_, SIGKILL);
        waitpid(hijo_, &s, 0);
        ms = -1;
        hijo_ = -1;
        return s;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ms = std::chrono::duration_cast<std::chrono::milliseconds>(RELOJ::now() - desde).count();
    hijo_ = -1;
    return s;
  }

  SERVIDOR_X servidor_;
  std::string antes_, carpeta_;
  pid_t hijo_ = -1;
};

class PANTALLA_PERDIDA : public PANTALLA_QUE_SE_VA, public ::testing::WithParamInterface<MOMENTO> {};

TEST_P(PANTALLA_PERDIDA, LeavesThroughTheExitScreenAtOnceWithTheTableWhole) {
  const MOMENTO momento = GetParam();
  if (momento == MOMENTO::BARRAS) escribe_fichero(carpeta_ + "/zumbel0.dat", niveles_de_un_coco());
  hijo_ = lanza(carpeta_, "/NOINTRO", "/NODELAY");
  ASSERT_FALSE(ventana().empty()) << "no window titled ZUM-BEL";
  ASSERT_TRUE(espera(60, [&] { return es_menu(); })) << "the menu after the attract run";

  int senal_antes_ms = -1;
  switch (momento) {
    case MOMENTO::MENU: break;
    case MOMENTO::PARTIDA:
      tecla("1");
      ASSERT_TRUE(espera(20, [&] { return es_partida(); })) << "the maze above, the panel below";
      break;
    case MOMENTO::CUADRO:
      tecla("k");  // the makers' picture, held until a key
      ASSERT_TRUE(espera(20, [&] { return !es_menu(); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(2000));
      break;
    case MOMENTO::BARRAS:
      // The last level's code; cleared at once, its screen, then the ending.
      for (const char* k : {"2", "c", "i", "e", "l", "o"}) {
        tecla(k);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      ASSERT_TRUE(espera(40, [&] { return dice("Has recorrido los veinte laberintos"); })) << "the ending's text";
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
      break;
    case MOMENTO::SENAL_Y_FIN_0: senal_antes_ms = 0; break;
    case MOMENTO::SENAL_Y_FIN_20: senal_antes_ms = 20; break;
    case MOMENTO::SENAL_Y_FIN_50: senal_antes_ms = 50; break;
  }
  ASSERT_EQ(waitpid(hijo_, nullptr, WNOHANG), 0) << "still running before the server ends";

  const RELOJ::time_point inicio = RELOJ::now();
  if (senal_antes_ms >= 0) {
    kill(hijo_, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(senal_antes_ms));
  }
  servidor_.manda_fin();
  std::int64_t ms = 0;
  const int s = espera_fin(inicio, ms);
  std::printf("the program ended %lld ms after the %s\n", static_cast<long long>(ms),
              senal_antes_ms >= 0 ? "signal" : "server's end");

  ASSERT_GE(ms, 0) << "still running 3 s later";
  ASSERT_FALSE(WIFSIGNALED(s)) << "killed by signal " << WTERMSIG(s) << (WCOREDUMP(s) ? ", core dumped" : "");
  EXPECT_EQ(WEXITSTATUS(s), 0) << "the exit screen's status";
  const std::string salida = lee_fichero(carpeta_ + "/salida.txt");
  EXPECT_NE(salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos) << salida;
  EXPECT_NE(salida.find("ZUM-BEL Version 1.01"), std::string::npos);
  EXPECT_EQ(lee_fichero(carpeta_ + "/zumbel3.dat"), tabla_inalcanzable()) << "the table written back whole";
}

// Started from a terminal: the exit screen shows there, and the cursor the
// game hid comes back.
TEST_F(PANTALLA_QUE_SE_VA, OnATerminalTheExitScreenShowsThereAndTheCursorComesBack) {
  EN_TERMINAL t(carpeta_);
  ASSERT_GT(t.hijo, 0);
  ASSERT_FALSE(ventana().empty()) << "no window titled ZUM-BEL";
  ASSERT_TRUE(espera(60, [&] { return es_menu(); })) << "the menu after the attract run";
  servidor_.manda_fin();
  t.lee_hasta_el_fin(5);
  const int s = t.espera_fin(3);
  ASSERT_NE(s, -1) << "still running 3 s later";
  ASSERT_TRUE(WIFEXITED(s)) << "killed by signal " << (WIFSIGNALED(s) ? WTERMSIG(s) : 0);
  EXPECT_EQ(WEXITSTATUS(s), 0);
  EXPECT_NE(t.dicho.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos) << t.dicho;
  EXPECT_NE(t.dicho.find("\033[?25l"), std::string::npos) << "the game hid the cursor";
  EXPECT_TRUE(cursor_de_vuelta(t.dicho)) << t.dicho;
  EXPECT_EQ(lee_fichero(carpeta_ + "/zumbel3.dat"), tabla_inalcanzable());
}

INSTANTIATE_TEST_SUITE_P(MOMENTOS, PANTALLA_PERDIDA,
                         ::testing::Values(MOMENTO::MENU, MOMENTO::PARTIDA, MOMENTO::CUADRO, MOMENTO::BARRAS,
                                           MOMENTO::SENAL_Y_FIN_0, MOMENTO::SENAL_Y_FIN_20, MOMENTO::SENAL_Y_FIN_50),
                         [](const ::testing::TestParamInfo<MOMENTO>& i) -> std::string {
                           switch (i.param) {
                             case MOMENTO::MENU: return "InTheMenu";
                             case MOMENTO::PARTIDA: return "DuringAGame";
                             case MOMENTO::CUADRO: return "WhileAPictureIsHeld";
                             case MOMENTO::BARRAS: return "DuringTheEndingsBars";
                             case MOMENTO::SENAL_Y_FIN_0: return "AtOnceAfterASigterm";
                             case MOMENTO::SENAL_Y_FIN_20: return "TwentyMsAfterASigterm";
                             case MOMENTO::SENAL_Y_FIN_50: return "FiftyMsAfterASigterm";
                           }
                           return "";
                         });

}  // namespace
