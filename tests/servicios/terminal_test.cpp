// The program on a real terminal: its cursor hidden while the game runs and
// back whenever the process ends, and the exit screen's layout as shown.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/consola.h"
#include "platform/plataforma.h"

namespace {

enum class FINAL { SALIDA_NORMAL, ERROR_FATAL, SENAL, PANTALLA_FINAL };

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
      case FINAL::SENAL: std::raise(SIGTERM); std::_Exit(0);
      case FINAL::PANTALLA_FINAL:
        // The exit screen's lines: cprintf line feeds keep the column.
        pc::cprintf("\nGRACIAS");
        pc::printf("\n");
        pc::cprintf(" \n                   ZUM-BEL Version %.2f\r", 1.01);
        pc::cprintf("\n                            maker");
        pc::printf("\n");
        std::exit(0);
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

// The rows a terminal shows for the bytes: text, carriage return, line
// feed, and the cursor-to-column escape; other escapes change nothing shown.
std::vector<std::string> filas_de_terminal(const std::string& s) {
  std::vector<std::string> filas(1);
  std::size_t fila = 0, columna = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\033' && i + 1 < s.size() && s[i + 1] == '[') {
      std::size_t fin = s.find_first_of("ABCDGHJKhlm", i + 2);
      if (fin == std::string::npos) break;
      if (s[fin] == 'G') columna = static_cast<std::size_t>(std::atoi(s.substr(i + 2, fin - i - 2).c_str()) - 1);
      i = fin;
    } else if (c == '\r') {
      columna = 0;
    } else if (c == '\n') {
      if (++fila == filas.size()) filas.emplace_back();
    } else {
      std::string& f = filas[fila];
      if (f.size() <= columna) f.resize(columna + 1, ' ');
      f[columna++] = c;
    }
  }
  return filas;
}

TEST(TERMINAL, TheExitScreenKeepsItsColumnsThoughTheTerminalReturnsOnLineFeeds) {
  const std::vector<std::string> filas = filas_de_terminal(en_terminal(FINAL::PANTALLA_FINAL));
  auto empieza = [&](const std::string& texto) -> int {
    for (const std::string& f : filas)
      if (auto donde = f.find(texto); donde != std::string::npos) return static_cast<int>(donde);
    return -1;
  };
  EXPECT_EQ(empieza("GRACIAS"), 7);  // below the end of "jugando", not at the margin
  EXPECT_EQ(empieza("ZUM-BEL Version 1.01"), 20);
  EXPECT_EQ(empieza("maker"), 28);
}

}  // namespace
