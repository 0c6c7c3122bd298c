// The terminal's cursor: hidden while the game runs, back whenever the
// process ends, whichever way it ends.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/consola.h"
#include "platform/plataforma.h"

namespace {

enum class FINAL { SALIDA_NORMAL, ERROR_FATAL, SENAL };

// Runs a child on a pseudo-terminal and returns everything it wrote there.
std::string en_terminal(FINAL como) {
  int maestro = -1;
  pid_t hijo = forkpty(&maestro, nullptr, nullptr, nullptr);
  if (hijo == 0) {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    pc::_setcursortype(pc::_NOCURSOR);
    pc::printf("jugando");
    switch (como) {
      case FINAL::SALIDA_NORMAL: pc::_setcursortype(pc::_NORMALCURSOR); std::exit(0);
      case FINAL::ERROR_FATAL: std::exit(1);
      case FINAL::SENAL: std::raise(SIGTERM);
    }
    std::_Exit(0);
  }
  std::string salida;
  char bloque[256];
  ssize_t n;
  while ((n = read(maestro, bloque, sizeof bloque)) > 0) salida.append(bloque, static_cast<size_t>(n));
  close(maestro);
  waitpid(hijo, nullptr, 0);
  return salida;
}

TEST(TERMINAL, TheCursorIsHiddenAndRestoredOnEveryWayOut) {
  for (FINAL como : {FINAL::SALIDA_NORMAL, FINAL::ERROR_FATAL, FINAL::SENAL}) {
    std::string s = en_terminal(como);
    auto oculto = s.find("\033[?25l");
    auto texto = s.find("jugando");
    auto vuelto = s.rfind("\033[?25h");
    ASSERT_NE(oculto, std::string::npos) << static_cast<int>(como);
    ASSERT_NE(vuelto, std::string::npos) << static_cast<int>(como);
    EXPECT_LT(oculto, texto);
    EXPECT_GT(vuelto, texto);
  }
}

}  // namespace
