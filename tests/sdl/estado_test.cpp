// The window's state (estado.ini) is saved as the hall of fame is, keeping
// a link a link and a read-only file as it was; no display needed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "apoyo/carpeta_propia.h"
#include "apoyo/fichero.h"
#include "platform/estado_ventana.h"
#include "platform/plataforma.h"

namespace {

namespace fs = std::filesystem;

class ESTADO_VENTANA : public ::testing::Test {
 protected:
  void SetUp() override { carpeta_.entra("estado"); }
  void TearDown() override { carpeta_.sal(); }
  CARPETA_PROPIA carpeta_;
};

std::set<std::string> en_la_carpeta() {
  std::set<std::string> n;
  for (const auto& e : fs::directory_iterator(".")) n.insert(e.path().filename());
  return n;
}

// estado.ini as the window leaves it, saved in a child that runs as an
// ordinary user (root may write any file), with the settings file named
// in this folder.
constexpr uid_t USUARIO = 65534;
int guarda_estado_como_usuario() {
  std::fflush(nullptr);
  pid_t hijo = ::fork();
  if (hijo == 0) {
    if (::geteuid() == 0 && (::setgid(USUARIO) != 0 || ::setuid(USUARIO) != 0)) std::_Exit(99);
    ::setenv("ZUMBEL_AJUSTES", "zumbel.ini", 1);
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    pc::interno::ESTADO e;
    e.hay_ventana = true;
    e.x = 10;
    e.y = 20;
    e.ancho = 1280;
    e.alto = 960;
    pc::interno::guarda_estado(e);
    std::_Exit(0);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

TEST_F(ESTADO_VENTANA, IsSavedAsTheHallOfFameIs) {
  struct CASO {
    const char* caso;
    void (*pon)();
    const char* con_el_estado;     // the file that gets the state, nullptr none
    std::set<std::string> quedan;  // the folder afterwards
  };
  const CASO casos[] = {
      {"none yet", [] {}, "estado.ini", {"zumbel.ini", "estado.ini"}},
      {"a link to the player's own file",
       [] {
         fs::create_directory("mio");
         std::ofstream("mio/estado.ini") << "; viejo\n";
         fs::create_symlink("mio/estado.ini", "estado.ini");
       },
       "mio/estado.ini",
       {"zumbel.ini", "estado.ini", "mio"}},
      {"read-only",
       [] {
         std::ofstream("estado.ini") << "; viejo\n";
         fs::permissions("estado.ini", fs::perms(0444));
       },
       nullptr,
       {"zumbel.ini", "estado.ini"}},
      // The name an older save wrote through: now never opened at all.
      {"a link where the old temporary file stood",
       [] {
         std::ofstream("victima") << "no tocar";
         fs::create_symlink("victima", "estado.ini.tmp");
       },
       "estado.ini",
       {"zumbel.ini", "estado.ini", "estado.ini.tmp", "victima"}},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    std::ofstream("zumbel.ini") << "[pantalla]\nrecordar = si\n";
    k.pon();
    if (::geteuid() == 0) {
      ::lchown(".", USUARIO, USUARIO);
      for (const auto& e : fs::recursive_directory_iterator(".")) ::lchown(e.path().c_str(), USUARIO, USUARIO);
    }
    const auto tipo = fs::symlink_status("estado.ini").type();
    const std::string antes = lee_fichero("estado.ini");
    ASSERT_EQ(guarda_estado_como_usuario(), 0);
    EXPECT_EQ(en_la_carpeta(), k.quedan);
    if (tipo != fs::file_type::not_found) { EXPECT_EQ(fs::symlink_status("estado.ini").type(), tipo); }
    if (k.con_el_estado == nullptr) {
      EXPECT_EQ(lee_fichero("estado.ini"), antes) << "kept as it was";
      EXPECT_EQ(fs::status("estado.ini").permissions(), fs::perms(0444));
    } else {
      EXPECT_NE(lee_fichero(k.con_el_estado).find("ancho = 1280"), std::string::npos) << lee_fichero(k.con_el_estado);
    }
    if (k.quedan.count("victima")) { EXPECT_EQ(lee_fichero("victima"), "no tocar"); }
  }
}

// What stands as estado.ini and is no file (once a FIFO held the window's
// opening for ever, and a device was read without end) is read as no state
// at all: the window opens at its default place.
TEST_F(ESTADO_VENTANA, WhatIsNoFileIsReadAsNoStateAndNeverWaitedOn) {
  struct CASO {
    const char* caso;
    void (*pon)();
    bool hay_estado;
  };
  const CASO casos[] = {
      {"a whole state", [] { std::ofstream("estado.ini") << "[ventana]\nx = 5\ny = 6\nancho = 640\nalto = 480\n"; },
       true},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("estado.ini", 0644), 0); }, false},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", "estado.ini"); }, false},
      {"a link to /dev/urandom", [] { fs::create_symlink("/dev/urandom", "estado.ini"); }, false},
      {"a folder", [] { fs::create_directory("estado.ini"); }, false},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    std::ofstream("zumbel.ini") << "[pantalla]\nrecordar = si\n";
    k.pon();
    std::fflush(nullptr);
    pid_t hijo = ::fork();
    if (hijo == 0) {
      ::setenv("ZUMBEL_AJUSTES", "zumbel.ini", 1);
      pc::arrancar(pc::SALIDA::SIN_PANTALLA);
      std::_Exit(pc::interno::lee_estado().hay_ventana ? 1 : 0);
    }
    int estado = -1;
    for (int i = 0; i < 1000 && ::waitpid(hijo, &estado, WNOHANG) == 0; ++i) ::usleep(10000);
    if (::waitpid(hijo, nullptr, WNOHANG) == 0) {
      ::kill(hijo, SIGKILL);
      ::waitpid(hijo, nullptr, 0);
      ADD_FAILURE() << "still reading after ten seconds";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), k.hay_estado ? 1 : 0);
  }
}

}  // namespace
