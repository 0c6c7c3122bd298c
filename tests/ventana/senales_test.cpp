// The built program started from a terminal: a signal in its first
// instants, before the window shows anything, and the terminal going away
// while it plays. Either way out is the exit screen's, with the terminal's
// cursor back and the hall of fame as it should be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "programa.h"
#include "ventana.h"

namespace {

using namespace prueba_programa;

// An X display that takes a connection and never answers it: a program
// opening it waits inside its start-up, in the instants before any window,
// for as long as the test likes. On an abstract socket, as Xlib looks first.
struct PANTALLA_MUDA {
  int escucha = -1, cliente = -1;
  std::string nombre;

  PANTALLA_MUDA() {
    for (int n = 6000 + getpid() % 2000, intentos = 0; intentos < 100 && nombre.empty(); ++n, ++intentos) {
      if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;  // a real server's
      escucha = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      const std::string ruta = "/tmp/.X11-unix/X" + std::to_string(n);
      std::memcpy(a.sun_path + 1, ruta.data(), ruta.size());
      const auto largo = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + ruta.size());
      if (bind(escucha, reinterpret_cast<sockaddr*>(&a), largo) == 0 && listen(escucha, 8) == 0) {
        nombre = std::to_string(n);
        nombre.insert(nombre.begin(), ':');  // not ":" + ...: GCC 12's optimiser warns of a false overlap
      } else {
        close(escucha);
        escucha = -1;
      }
    }
  }
  ~PANTALLA_MUDA() { cierra(); }

  // True once a program has connected, within `segundos`.
  bool espera_cliente(int segundos) {
    pollfd p{escucha, POLLIN, 0};
    if (poll(&p, 1, segundos * 1000) <= 0) return false;
    cliente = accept(escucha, nullptr, nullptr);
    return cliente >= 0;
  }
  // The display goes: the program's opening fails, and so would a new one.
  void cierra() {
    if (cliente >= 0) close(cliente);
    if (escucha >= 0) close(escucha);
    cliente = escucha = -1;
  }
};

// Before the first frame the program is still opening its display; a
// signal then, or one already waiting as it starts, leads to the exit
// screen (there is no table yet to save) and the terminal's cursor back.
TEST(SENALES, OneBeforeTheFirstFrameLeavesThroughTheExitScreenWithTheCursorBack) {
  struct CASO {
    int senal;
    bool pendiente;  // already received, blocked, when the program starts
  };
  for (const CASO c : {CASO{SIGTERM, false}, CASO{SIGINT, false}, CASO{SIGHUP, false}, CASO{SIGTERM, true},
                       CASO{SIGINT, true}, CASO{SIGHUP, true}}) {
    SCOPED_TRACE(std::to_string(c.senal) + (c.pendiente ? " waiting" : " while the display opens"));
    const std::string carpeta = carpeta_con_datos("senal");
    ASSERT_FALSE(carpeta.empty());
    struct stat antes {};
    ASSERT_EQ(::stat((carpeta + "/zumbel3.dat").c_str(), &antes), 0);
    PANTALLA_MUDA muda;
    ASSERT_FALSE(muda.nombre.empty()) << "no display name free";
    {
      EN_TERMINAL t(carpeta, c.pendiente ? c.senal : 0, muda.nombre);
      ASSERT_GT(t.hijo, 0);
      ASSERT_TRUE(muda.espera_cliente(10)) << "the program never came to open its display";
      if (!c.pendiente) {
        kill(t.hijo, c.senal);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(waitpid(t.hijo, nullptr, WNOHANG), 0) << "ended by the signal's default action";
      }
      muda.cierra();  // no display after all: the program goes on without a window
      t.lee_hasta_el_fin(10);
      const int s = t.espera_fin(10);
      ASSERT_NE(s, -1) << "still running";
      ASSERT_TRUE(WIFEXITED(s)) << "killed by signal " << (WIFSIGNALED(s) ? WTERMSIG(s) : 0);
      EXPECT_EQ(WEXITSTATUS(s), 0);
      EXPECT_NE(t.dicho.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos) << t.dicho;
      EXPECT_TRUE(cursor_de_vuelta(t.dicho)) << t.dicho;
    }
    struct stat despues {};
    ASSERT_EQ(::stat((carpeta + "/zumbel3.dat").c_str(), &despues), 0);
    EXPECT_EQ(despues.st_ino, antes.st_ino) << "a table never read is not written back";
    std::system(("rm -rf '" + carpeta + "'").c_str());
  }
}

// Closing the terminal the game was started from hangs it up: the exit
// screen's way out, the hall of fame saved.
TEST(SENALES, TheTerminalClosedWhilePlayingSavesTheTable) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string carpeta = carpeta_con_datos("colgado");
  ASSERT_FALSE(carpeta.empty());
  const std::string tabla = lee_fichero(carpeta + "/zumbel3.dat");
  struct stat antes {};
  ASSERT_EQ(::stat((carpeta + "/zumbel3.dat").c_str(), &antes), 0);
  {
    EN_TERMINAL t(carpeta);
    ASSERT_GT(t.hijo, 0);
    ASSERT_FALSE(busca_ventana(10).empty()) << "no window titled ZUM-BEL";
    // The attract run is over and the table read once the menu's blue fills the window.
    bool menu = false;
    for (int i = 0; i < 120 && !menu; ++i) {
      const std::string id = busca_ventana(2);
      const SDL_Rect v = donde_esta(id);
      const prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
      int azules = 0, todos = 0;
      for (int y = 0; y < 480; y += 8)
        for (int x = 0; x < 640; x += 8, ++todos) azules += c.en(v.x + x * v.w / 640, v.y + y * v.h / 480) == 0x5555FFu;
      menu = todos > 0 && azules * 10 > todos * 6;
      if (!menu) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_TRUE(menu) << "the menu after the attract run";
    close(t.maestro);
    t.maestro = -1;
    const int s = t.espera_fin(10);
    ASSERT_NE(s, -1) << "still running";
    ASSERT_TRUE(WIFEXITED(s)) << "killed by signal " << (WIFSIGNALED(s) ? WTERMSIG(s) : 0);
    EXPECT_EQ(WEXITSTATUS(s), 0);
  }
  struct stat despues {};
  ASSERT_EQ(::stat((carpeta + "/zumbel3.dat").c_str(), &despues), 0);
  EXPECT_NE(despues.st_ino, antes.st_ino) << "the table written again";
  EXPECT_EQ(lee_fichero(carpeta + "/zumbel3.dat"), tabla);
  std::system(("rm -rf '" + carpeta + "'").c_str());
}

}  // namespace
