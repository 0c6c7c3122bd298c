// The command line: which switches are accepted and what each asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proceso.h"
#include "shell/entrada.h"

namespace {

using zumbel::CIERTO;
using zumbel::FALSO;
using zumbel::LOGICO;

// Checks the command line at two levels. The switch table calls the parser directly and compares
// the order it returns, while the program tests run the whole executable and compare its console
// output and, for rejected lines, its exit status. Between them they fix that case is ignored,
// order is free, and a repeated or unknown switch rejects the line.
struct CASO {
  std::vector<std::string> argumentos;
  LOGICO aceptada, calibrar, intro;
};

zumbel::ORDEN juzga(const std::vector<std::string>& argumentos) {
  // The program name takes position 0, so no switches gives a count of 1. The pointers borrow from
  // the caller's strings, which must outlive the call.
  std::vector<const char*> argv{"ZUMBEL"};
  for (const auto& a : argumentos) argv.push_back(a.c_str());
  return zumbel::juzga_argumentos(static_cast<int>(argv.size()), argv.data());
}

TEST(ARGUMENTOS, TheSwitchTable) {
  const std::string largo(100000, 'A');
  const CASO casos[] = {
      {{}, CIERTO, CIERTO, CIERTO},
      {{"/NOINTRO"}, CIERTO, CIERTO, FALSO},
      {{"/nointro"}, CIERTO, CIERTO, FALSO},
      {{"/NoInTrO"}, CIERTO, CIERTO, FALSO},
      {{"/NODELAY"}, CIERTO, FALSO, CIERTO},
      {{"/nodelay"}, CIERTO, FALSO, CIERTO},
      {{"/NOINTRO", "/NODELAY"}, CIERTO, FALSO, FALSO},
      {{"/nodelay", "/NOINTRO"}, CIERTO, FALSO, FALSO},
      {{"/NOINTRO", "/NOINTRO"}, FALSO, FALSO, FALSO},
      {{"/NODELAY", "/nodelay"}, FALSO, FALSO, FALSO},
      {{"-NOINTRO"}, FALSO, FALSO, FALSO},
      {{"-NODELAY", "/NOINTRO"}, FALSO, FALSO, FALSO},
      {{"/NOINTRO "}, FALSO, FALSO, FALSO},
      {{"/NOINTROX"}, FALSO, FALSO, FALSO},
      {{"/NOINT"}, FALSO, FALSO, FALSO},
      {{""}, FALSO, FALSO, FALSO},
      {{"/NOINTRO", "/NODELAY", "/NOINTRO"}, FALSO, FALSO, FALSO},
      {{"/X", "/Y", "/Z", "/W"}, FALSO, FALSO, FALSO},
      {{"/NOINTRO" + largo}, FALSO, FALSO, FALSO},
      {{largo}, FALSO, FALSO, FALSO},
  };
  for (const CASO& c : casos) {
    zumbel::ORDEN o = juzga(c.argumentos);
    // Cut short because some arguments run to 100000 characters.
    std::string nombre = ::testing::PrintToString(c.argumentos).substr(0, 60);
    EXPECT_EQ(o.aceptada, c.aceptada) << nombre;
    // For a rejected line the other two fields are not compared, so their values in the table are
    // only filler.
    if (c.aceptada == CIERTO) {
      EXPECT_EQ(o.calibrar, c.calibrar) << nombre;
      EXPECT_EQ(o.intro, c.intro) << nombre;
    }
  }
}

// Compared whole, so even a newline added at the end would fail the test.
const char* const USO = "\nUso incorrecto!!.\n\nEjecutar:\n\nZUMBEL [/NOINTRO] [/NODELAY]";

TEST(PROGRAMA, ARejectedCommandLinePrintsTheUsageMessageAndFails) {
  // Each list needs at least one argument, because the failure messages read the first one.
  const std::vector<std::vector<std::string>> rechazadas = {
      {"/NOINTRO", "/NOINTRO"}, {"-NODELAY"}, {"/NOINTRO", "/NODELAY", "extra"}, {"hola"}, {std::string(100000, '/')},
      {"/nodelay", "-nointro"}};
  for (const auto& argumentos : rechazadas) {
    RESULTADO r = ejecuta(argumentos, ".", false);
    EXPECT_EQ(r.salida, USO) << argumentos[0].substr(0, 20);
    EXPECT_EQ(r.estado, 1) << argumentos[0].substr(0, 20);
  }
}

TEST(PROGRAMA, CalibrationRunsUnlessNoDelayIsGiven) {
  const std::string mensaje = "\nCalculando velocidad del sistema. Espere por favor.\n" + std::string(40, '.');
  struct CASO {
    std::vector<std::string> argumentos;
    bool calibra;
  };
  for (const CASO& c :
       {CASO{{}, true}, CASO{{"/nointro"}, true}, CASO{{"/NODELAY"}, false}, CASO{{"/NODELAY", "/NOINTRO"}, false}}) {
    RESULTADO r = ejecuta(c.argumentos);
    std::string nombre = c.argumentos.empty() ? "(none)" : c.argumentos[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // whatever the program prints afterwards is ignored.
    EXPECT_EQ(r.salida.rfind(mensaje, 0) == 0, c.calibra) << nombre << ": " << r.salida;
    EXPECT_EQ(r.salida.find("Uso incorrecto"), std::string::npos) << nombre;
  }
}

}  // namespace
