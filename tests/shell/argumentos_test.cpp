// The command line: which switches are accepted and what each asks for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "apoyo/carpeta_propia.h"
#include "apoyo/contraste.h"
#include "apoyo/fichero.h"
#include "apoyo/proceso.h"
#include "shell/entrada.h"

namespace {

using zumbel::CIERTO;
using zumbel::FALSO;
using zumbel::LOGICO;

// One row of the switch table. The arguments leave out the program's name, and calibrar and intro
// are compared only when aceptada is CIERTO, so their values in the rejected rows are fillers.
struct CASO {
  std::vector<std::string> argumentos;
  LOGICO aceptada, calibrar, intro;
};

// Puts a program name in front, as a real command line has, so {"/NOINTRO"} arrives with a count
// of 2. The pointers borrow the strings of argumentos, which must outlive the call, and no null
// pointer closes the array: the count alone bounds it.
zumbel::ORDEN juzga(const std::vector<std::string>& argumentos) {
  std::vector<const char*> argv{"ZUMBEL"};
  for (const auto& a : argumentos) argv.push_back(a.c_str());
  return zumbel::juzga_argumentos(static_cast<int>(argv.size()), argv.data());
}

// The rows pin down the rules: case is ignored, order is free, each switch may come once, and the
// whole argument must match, so a trailing space or an extra letter rejects it.
TEST(ARGUMENTOS, TheSwitchTable) {
  // Used alone and glued to a valid switch, where comparing only the first characters would
  // wrongly accept it.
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
    // Cut to 60 characters so that a failure in the rows built from largo stays readable.
    std::string nombre = ::testing::PrintToString(c.argumentos).substr(0, 60);
    EXPECT_EQ(o.aceptada, c.aceptada) << nombre;
    if (c.aceptada == CIERTO) {
      EXPECT_EQ(o.calibrar, c.calibrar) << nombre;
      EXPECT_EQ(o.intro, c.intro) << nombre;
    }
  }
}

// Compared with the whole output, so a missing blank line or anything printed besides it fails the
// test.
const char* const USO = "\nUso incorrecto!!.\n\nEjecutar:\n\nZUMBEL [/NOINTRO] [/NODELAY]";

TEST(ARRANQUE, ARejectedCommandLinePrintsTheUsageMessageAndFails) {
  const std::vector<std::vector<std::string>> rechazadas = {
      {"/NOINTRO", "/NOINTRO"}, {"-NODELAY"}, {"/NOINTRO", "/NODELAY", "extra"}, {"hola"}, {std::string(100000, '/')},
      {"/nodelay", "-nointro"}};
  for (const auto& argumentos : rechazadas) {
    RESULTADO r = ejecuta(argumentos, ".", false);
    EXPECT_EQ(r.salida, USO) << argumentos[0].substr(0, 20);
    EXPECT_EQ(r.estado, 1) << argumentos[0].substr(0, 20);
  }
}

// [inicio] intro = no stands for /NOINTRO: the start tells the shell to
// leave the intro out whatever the command line says.
TEST(ARRANQUE, TheIntroSettingLeavesTheIntroOutAsNoIntroDoes) {
  CARPETA_PROPIA carpeta;
  carpeta.entra("intro");
  struct CASO {
    const char* ajustes;
    std::vector<std::string> argumentos;
    LOGICO con_intro;
  };
  const CASO casos[] = {
      {"", {"/NODELAY"}, CIERTO},
      {"", {"/NODELAY", "/NOINTRO"}, FALSO},
      {"[inicio]\nintro = si\n", {"/NODELAY"}, CIERTO},
      {"[inicio]\nintro = no\n", {"/NODELAY"}, FALSO},
      {"[inicio]\nintro = no\n", {"/NOINTRO", "/NODELAY"}, FALSO},
      {"[inicio]\nsaltar_intro = si\n", {"/NODELAY"}, CIERTO},
  };
  setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
  for (const CASO& c : casos) {
    SCOPED_TRACE(std::string(c.ajustes) + c.argumentos.back());
    apoyo::arranca_con_ajustes(c.ajustes);  // the file the start reads again
    std::vector<const char*> argv{"ZUMBEL"};
    for (const auto& a : c.argumentos) argv.push_back(a.c_str());
    EXPECT_EQ(zumbel::arranque(static_cast<int>(argv.size()), argv.data()), c.con_intro);
  }
  unsetenv("ZUMBEL_SIN_PANTALLA");
  apoyo::arranca_con_ajustes("");
  carpeta.sal();
}

TEST(ARRANQUE, CalibrationRunsUnlessNoDelayIsGiven) {
  const std::string mensaje = "\nCalculando velocidad del sistema. Espere por favor.\n" + std::string(40, '.');
  // Hides the outer CASO inside this test.
  struct CASO {
    std::vector<std::string> argumentos;
    bool calibra;
  };
  for (const CASO& c :
       {CASO{{}, true}, CASO{{"/nointro"}, true}, CASO{{"/NODELAY"}, false}, CASO{{"/NODELAY", "/NOINTRO"}, false}}) {
    RESULTADO r = ejecuta(c.argumentos);
    std::string nombre = c.argumentos.empty() ? "(none)" : c.argumentos[0];
    // A search limited to position 0 can only match at the very start. Comparing the result with
    // calibra checks both ways: the message must open the output, or must not.
    EXPECT_EQ(r.salida.rfind(mensaje, 0) == 0, c.calibra) << nombre << ": " << r.salida;
    EXPECT_EQ(r.salida.find("Uso incorrecto"), std::string::npos) << nombre;
  }
}

}  // namespace

namespace {

// A broken settings file: the program still starts and runs exactly as
// with none, and says on standard error what it could not take.
TEST(ARRANQUE, ABrokenSettingsFileChangesNothingButWhatItSaysOnStandardError) {
  namespace fs = std::filesystem;
  const fs::path carpeta = fs::temp_directory_path() / ("zumbel-ajustes-rotos-" + std::to_string(getpid()));
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  for (int n = 0; n < 10; ++n) {
    const std::string dato = "zumbel" + std::to_string(n) + ".dat";
    fs::copy_file(fs::path(ZUMBEL_FUENTE) / "data" / dato, carpeta / dato);
  }
  std::ofstream(carpeta / "roto.ini", std::ios::binary)
      << "[pantalla]\nventana = grande\n\x01\xff\xfe\n[pc]\nmodelo = Z80\n[teclas]\narriba = Nada\nfoo = 1\n";
  // Each run is left in the menu by a termination signal: out through the
  // exit screen, as a player closing the window.
  // `registro`: how the log is asked for, before the program's name;
  // `ajustes` null: no ZUMBEL_AJUSTES, the settings in the config folder.
  auto corre = [&](const char* ajustes, const std::string& registro) {
    const std::string nombrados = ajustes ? " ZUMBEL_AJUSTES='" + std::string(ajustes) + "'" : "";
    const std::string orden =
        "cd '" + carpeta.string() + "'; XDG_STATE_HOME='" + carpeta.string() + "/estado' XDG_CONFIG_HOME='" +
        carpeta.string() + "/config' " + (ajustes ? "" : "env -u ZUMBEL_AJUSTES ") + registro +
        " ZUMBEL_SIN_PANTALLA=1" + nombrados + " '" + ZUMBEL_PROGRAMA +
        "' /NOINTRO </dev/null >salida.txt 2>errores.txt & "
        // once the calibration's forty dots are out and the menu is up
        "n=0; until grep -q '[.]\\{40\\}' salida.txt || [ $n -ge 600 ]; do sleep 0.1; n=$((n+1)); done; "
        "sleep 1; kill -TERM $!; wait $!";
    int estado = std::system(orden.c_str());
    return std::tuple{WIFEXITED(estado) ? WEXITSTATUS(estado) : -1, lee_fichero(carpeta / "salida.txt"),
                      lee_fichero(carpeta / "errores.txt")};
  };
  // The first as the test command runs it, with no log; the second as
  // from the desktop, where the log is what the player can read.
  auto [estado_sin, salida_sin, errores_sin] = corre("", "ZUMBEL_REGISTRO=");
  EXPECT_FALSE(fs::exists(carpeta / "estado"));
  auto [estado_roto, salida_roto, errores_roto] = corre((carpeta / "roto.ini").c_str(), "env -u ZUMBEL_REGISTRO");
  const std::string registrado = lee_fichero(carpeta / "estado/zumbel/zumbel.log");
  ASSERT_GT(registrado.size(), errores_roto.size());
  EXPECT_EQ(registrado.substr(registrado.size() - errores_roto.size()), errores_roto) << registrado;
  EXPECT_EQ(estado_roto, estado_sin);
  EXPECT_EQ(estado_sin, 0) << "both left through the exit screen";
  EXPECT_EQ(salida_roto, salida_sin);
  EXPECT_NE(salida_sin.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos) << salida_sin;
  for (const char* linea : {"roto.ini:2: [pantalla] ventana", "roto.ini:3: '", "roto.ini:5: [pc] modelo",
                            "roto.ini:7: [teclas] arriba", "roto.ini:8: no setting 'foo'"})
    EXPECT_NE(errores_roto.find(linea), std::string::npos) << linea << " in:\n" << errores_roto;
  EXPECT_EQ(errores_sin.find("ZUM-BEL: "), std::string::npos) << errores_sin;

  // Named files that are no settings file at all, which would block the
  // start in their opening or reading (or read for ever): refused, and
  // the game plays on. The same for zumbel.ini in the config folder.
  const std::string fifo = (carpeta / "tuberia.ini").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& raro :
       {fifo, std::string("/dev/zero"), std::string("/dev/urandom"), std::string("/dev/full")}) {
    SCOPED_TRACE(raro);
    auto [estado, salida, errores] = corre(raro.c_str(), "ZUMBEL_REGISTRO=");
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(salida, salida_sin);
    EXPECT_NE(errores.find(raro + ": cannot read the settings (not a regular file)"), std::string::npos) << errores;
  }
  const fs::path propio = carpeta / "config/zumbel/zumbel.ini";
  fs::create_directories(propio.parent_path());
  for (const char* raro : {"a FIFO", "a link to /dev/urandom"}) {
    SCOPED_TRACE(raro);
    fs::remove(propio);
    if (raro[2] == 'F') ASSERT_EQ(mkfifo(propio.c_str(), 0600), 0);
    else fs::create_symlink("/dev/urandom", propio);
    auto [estado, salida, errores] = corre(nullptr, "ZUMBEL_REGISTRO=");
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(salida, salida_sin);
    EXPECT_NE(errores.find(propio.string() + ": cannot read the settings (not a regular file)"), std::string::npos)
        << errores;
  }
  fs::remove_all(carpeta);
}

}  // namespace
