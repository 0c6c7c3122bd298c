// The player's log: what the program writes to standard error is also kept
// in a file of the player's state folder, made only when something is
// written, bounded in size, and kept nowhere when ZUMBEL_REGISTRO is empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apoyo/carpeta_propia.h"
#include "apoyo/fichero.h"
#include "platform/plataforma.h"
#include "platform/registro.h"

namespace {

namespace fs = std::filesystem;

class REGISTRO : public ::testing::Test {
 protected:
  void SetUp() override {
    carpeta.entra("registro");
    ajustes = (carpeta.ruta / "zumbel.ini").string();
    std::ofstream(ajustes) << "[pantalla]\nescala = mucha\n";  // one faulty line
    setenv("ZUMBEL_AJUSTES", ajustes.c_str(), 1);
  }
  void TearDown() override {
    // As the test command runs every test: no settings, no log.
    setenv("ZUMBEL_AJUSTES", "", 1);
    setenv("ZUMBEL_REGISTRO", "", 1);
    unsetenv("XDG_STATE_HOME");
    if (!casa.empty()) setenv("HOME", casa.c_str(), 1);
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    carpeta.sal();
  }
  // Starts the machine as the program does, standard error captured.
  std::string arranca() {
    ::testing::internal::CaptureStderr();
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    return ::testing::internal::GetCapturedStderr();
  }
  CARPETA_PROPIA carpeta;
  std::string ajustes;
  std::string casa = std::getenv("HOME") ? std::getenv("HOME") : "";
};

TEST_F(REGISTRO, TheSettingsFaultsGoToTheTerminalAndToTheLogInTheStateFolder) {
  struct CASO {
    const char* caso;
    const char* registro;  // ZUMBEL_REGISTRO; nullptr: unset
    const char* xdg;       // XDG_STATE_HOME; nullptr: unset
    const char* log;       // where it lands under the test's folder; nullptr: nowhere
  };
  const CASO casos[] = {
      {"the state folder", nullptr, "estado", "estado/zumbel/zumbel.log"},
      {"the home's state folder", nullptr, nullptr, "casa/.local/state/zumbel/zumbel.log"},
      {"a relative state folder is not one", nullptr, "relativo", "casa/.local/state/zumbel/zumbel.log"},
      {"a file named", "otro/sitio/mio.log", "estado", "otro/sitio/mio.log"},
      {"turned off", "", "estado", nullptr},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    fs::remove_all(carpeta.ruta / "estado");
    fs::remove_all(carpeta.ruta / "casa");
    fs::remove_all(carpeta.ruta / "otro");
    setenv("HOME", (carpeta.ruta / "casa").c_str(), 1);
    if (k.registro) setenv("ZUMBEL_REGISTRO", k.registro, 1);
    else unsetenv("ZUMBEL_REGISTRO");
    if (k.xdg) setenv("XDG_STATE_HOME", k.xdg[0] == 'e' ? (carpeta.ruta / k.xdg).c_str() : k.xdg, 1);
    else unsetenv("XDG_STATE_HOME");
    const std::string dicho = arranca();
    ASSERT_NE(dicho.find("escala"), std::string::npos) << dicho;
    if (!k.log) {
      EXPECT_EQ(pc::interno::fichero_registro(), "");
      EXPECT_FALSE(fs::exists(carpeta.ruta / "estado"));
      EXPECT_FALSE(fs::exists(carpeta.ruta / "casa"));
      continue;
    }
    const std::string log = lee_fichero(carpeta.ruta / k.log);
    // The run's start, then exactly what the terminal was told.
    ASSERT_GT(log.size(), dicho.size()) << log;
    EXPECT_EQ(log.substr(0, 3), "-- ");
    EXPECT_EQ(log.substr(log.size() - dicho.size()), dicho);
    EXPECT_EQ(pc::interno::lineas_de_ajustes(), 1);
  }
}

TEST_F(REGISTRO, NothingWrittenLeavesNoLogAndALaterStartAddsToIt) {
  setenv("XDG_STATE_HOME", carpeta.ruta.c_str(), 1);
  unsetenv("ZUMBEL_REGISTRO");
  setenv("ZUMBEL_AJUSTES", "", 1);
  EXPECT_EQ(arranca(), "");
  EXPECT_EQ(pc::interno::lineas_de_ajustes(), 0);
  EXPECT_FALSE(fs::exists(carpeta.ruta / "zumbel"));
  setenv("ZUMBEL_AJUSTES", ajustes.c_str(), 1);
  const std::string primera = arranca();
  std::fputs("ZUM-BEL: a message of the run\n", stderr);
  const std::string segunda = arranca();
  // Each start heads what it wrote.
  const std::string log = lee_fichero(carpeta.ruta / "zumbel/zumbel.log");
  const std::size_t a = log.find(primera + "ZUM-BEL: a message of the run\n-- ");
  ASSERT_NE(a, std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - segunda.size()), segunda);
  EXPECT_EQ(log.rfind("-- "), a + primera.size() + 30) << log;
}

TEST_F(REGISTRO, TheLogStaysUnderItsBoundKeepingTheOneBefore) {
  const fs::path log = carpeta.ruta / "zumbel.log";
  setenv("ZUMBEL_REGISTRO", log.c_str(), 1);
  arranca();
  // A megabyte of messages, the terminal's share thrown away.
  std::fflush(stderr);
  const int guardado = dup(STDERR_FILENO);
  const int nulo = open("/dev/null", O_WRONLY);
  dup2(nulo, STDERR_FILENO);
  for (int i = 0; i < 20000; ++i) std::fprintf(stderr, "ZUM-BEL: message %05d of a run that says too much\n", i);
  dup2(guardado, STDERR_FILENO);
  close(guardado);
  close(nulo);
  ASSERT_TRUE(fs::exists(log));
  ASSERT_TRUE(fs::exists(carpeta.ruta / "zumbel.log.1"));
  EXPECT_LE(fs::file_size(log), 256u * 1024);
  EXPECT_LE(fs::file_size(carpeta.ruta / "zumbel.log.1"), 256u * 1024);
  EXPECT_GT(fs::file_size(carpeta.ruta / "zumbel.log.1"), 200u * 1024);
  const std::string ultimo = lee_fichero(log);
  EXPECT_NE(ultimo.find("message 19999 of"), std::string::npos);
  EXPECT_EQ(ultimo.substr(0, 8), "ZUM-BEL:") << "a fresh file starts at a whole message";
}

TEST_F(REGISTRO, AFifoOrAFolderWhereTheLogShouldBeIsLeftAlone) {
  const fs::path fifo = carpeta.ruta / "fifo.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directories(carpeta.ruta / "carpeta.log");
  for (const fs::path& p : {fifo, carpeta.ruta / "carpeta.log"}) {
    SCOPED_TRACE(p.filename().string());
    setenv("ZUMBEL_REGISTRO", p.c_str(), 1);
    const std::string dicho = arranca();  // would hang on a FIFO nobody reads
    EXPECT_NE(dicho.find("escala"), std::string::npos) << "the terminal is told all the same";
  }
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_empty(carpeta.ruta / "carpeta.log"));
}

}  // namespace
