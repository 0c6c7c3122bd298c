// A data file that turns out to be something else (a FIFO, a device that
// never ends or takes nothing, a folder) is taken as a missing one: the
// program, started as a player starts it, says what it says when the file
// is missing and ends the same way, never waiting on it. A closing signal
// at any moment of such a start, or of a whole start with good files (the
// settings a FIFO or none), leaves through the exit screen as always. (The
// files a game reaches later are the damaged files' test's.)
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include "apoyo/apoyo_juego.h"
#include "apoyo/proceso.h"

namespace {

using namespace apoyo_juego;

struct FIN {
  int estado;  // exit status, 128 + signal when killed, -1 when it hung
  std::string salida;
  // From its handlers in place to its having read the table (-1: never).
  std::chrono::microseconds hasta_la_tabla{-1};
};

// The program as `zumbel /NOINTRO /NODELAY` (or with `argumentos`) with no
// window, in this folder, with the settings `ajustes` names: it reads the
// ghosts and the table before its menu; its output to salida.txt. `senal`,
// when not 0, is sent `tras` after its handlers are in place. Ten seconds
// at most, then it counts as hung and is killed.
// `tras` counts from the handlers in place, or with `desde_la_tabla` from
// the table read (a signal that must find the start whole, however busy
// the machine is).
FIN arranca(int senal = 0, std::chrono::microseconds tras = {},
            const std::vector<std::string>& argumentos = {"/NOINTRO", "/NODELAY"}, const std::string& ajustes = "",
            bool desde_la_tabla = false) {
  // The table read: the first close of zumbel3.dat opened for reading.
  int vigia = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ::inotify_add_watch(vigia, ".", IN_CLOSE_NOWRITE);
  std::fflush(nullptr);
  pid_t hijo = ::fork();
  if (hijo == 0) {
    int s = ::open("salida.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nulo = ::open("/dev/null", O_RDWR);
    ::dup2(s, STDOUT_FILENO);
    ::dup2(nulo, STDIN_FILENO);
    ::dup2(nulo, STDERR_FILENO);
    setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
    setenv("ZUMBEL_AJUSTES", ajustes.c_str(), 1);
    se_vuelve_programa(argumentos);
  }
  using RELOJ = std::chrono::steady_clock;
  const auto limite = RELOJ::now() + std::chrono::seconds(10);
  int estado = 0;
  bool acabado = false, enviada = senal == 0;
  RELOJ::time_point vigilado{}, leida{};
  while (!(acabado = ::waitpid(hijo, &estado, WNOHANG) == hijo) && RELOJ::now() < limite) {
    if (vigilado == RELOJ::time_point{} && vigila_senales(hijo)) vigilado = RELOJ::now();
    alignas(inotify_event) char b[4096];
    const ssize_t n = ::read(vigia, b, sizeof b);
    for (ssize_t p = 0; p < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(b + p);
      if (leida == RELOJ::time_point{} && e->len > 0 && std::strcmp(e->name, "zumbel3.dat") == 0) leida = RELOJ::now();
      p += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    const RELOJ::time_point desde = desde_la_tabla ? leida : vigilado;
    if (!enviada && vigilado != RELOJ::time_point{} && desde != RELOJ::time_point{} && RELOJ::now() >= desde + tras) {
      ::kill(hijo, senal);
      enviada = true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  ::close(vigia);
  if (!acabado) {
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, &estado, 0);
    return {-1, lee_fichero("salida.txt")};
  }
  FIN fin{WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado), lee_fichero("salida.txt")};
  if (leida != RELOJ::time_point{} && vigilado != RELOJ::time_point{})
    fin.hasta_la_tabla = std::chrono::duration_cast<std::chrono::microseconds>(leida - vigilado);
  return fin;
}

struct RARO {
  const char* nombre;
  void (*pon)(const std::string& fichero);
};

const RARO RAROS[] = {
    {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }},
    {"a link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }},
    {"a link to /dev/urandom", [](const std::string& f) { fs::create_symlink("/dev/urandom", f); }},
    {"a link to /dev/full", [](const std::string& f) { fs::create_symlink("/dev/full", f); }},
    {"a link to a FIFO",
     [](const std::string& f) {
       ASSERT_EQ(::mkfifo("tubo", 0644), 0);
       fs::create_symlink("tubo", f);
     }},
    {"a folder", [](const std::string& f) { fs::create_directory(f); }},
};

class INESPERADOS : public EN_CARPETA {
 protected:
  void pon_los_datos() {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    for (int n = 0; n <= 9; ++n) copia_dato(n);
  }
};

TEST_F(INESPERADOS, AFileThatIsNoFileIsTakenAsAMissingOneAndNeverWaitedOn) {
  std::cout << "| file | missing | what stands there | status | same as missing |\n|---|---|---|---|---|\n";
  // The two files read before the menu: missing, each ends the start with
  // its message.
  for (const std::string nombre : {"zumbel2.dat", "zumbel3.dat"}) {
    pon_los_datos();
    fs::remove(nombre);
    const FIN falta = arranca();
    ASSERT_EQ(falta.estado, 1) << nombre << " missing";
    for (const RARO& r : RAROS) {
      SCOPED_TRACE(nombre + " " + r.nombre);
      pon_los_datos();
      fs::remove(nombre);
      r.pon(nombre);
      const FIN fin = arranca();
      std::cout << "| `" << nombre << "` | " << falta.estado << " | " << r.nombre << " | " << fin.estado << " | "
                << (fin.salida == falta.salida ? "yes" : "no") << " |\n";
      ASSERT_NE(fin.estado, -1) << "hung";
      EXPECT_EQ(fin.estado, falta.estado);
      EXPECT_EQ(fin.salida, falta.salida);
    }
  }
}

TEST_F(INESPERADOS, ASignalAtAnyMomentOfSuchAStartLeavesAsAlways) {
  // The ghosts or the table a FIFO: the start ends with the file's message
  // and status 1, unless the signal comes first: then the exit screen and
  // status 0 (nothing read yet to save). Never killed by the signal, never
  // hung.
  std::mt19937 azar(27);
  const int senales[] = {SIGTERM, SIGINT, SIGHUP};
  int por_si_mismo = 0, por_la_senal = 0;
  for (const char* nombre : {"zumbel2.dat", "zumbel3.dat"}) {
    pon_los_datos();
    fs::remove(nombre);
    ASSERT_EQ(::mkfifo(nombre, 0644), 0);
    const auto t0 = std::chrono::steady_clock::now();
    const FIN solo = arranca();
    const auto vida = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    ASSERT_EQ(solo.estado, 1);
    for (int vez = 0; vez < 30; ++vez) {
      SCOPED_TRACE(std::string(nombre) + " run " + std::to_string(vez));
      const int senal = senales[vez % 3];
      const FIN fin = arranca(senal, std::chrono::microseconds(azar() % (vida.count() + 1)));
      ASSERT_NE(fin.estado, -1) << "hung";
      ASSERT_TRUE(fin.estado == 0 || fin.estado == 1) << fin.estado;
      if (fin.estado == 1) {
        EXPECT_EQ(fin.salida, solo.salida);
        ++por_si_mismo;
      } else {
        EXPECT_NE(fin.salida.find("GRACIAS POR UTILIZAR"), std::string::npos) << fin.salida;
        ++por_la_senal;
      }
    }
  }
  std::cout << 60 << " signals: " << por_la_senal << " runs left through the exit screen, " << por_si_mismo
            << " had ended with the file's message first\n";
}

TEST_F(INESPERADOS, ASignalAtAnyMomentOfAWholeStartLeavesThroughTheExitScreen) {
  // Every file good, the settings in half the runs a FIFO: a closing
  // signal anywhere from main's first instants through the settings, the
  // calibration, the intro and the reading of the table to the menu leaves
  // through the exit screen with status 0, the table whole (written back
  // once it was read) and nothing beside it.
  pon_los_datos();
  ASSERT_EQ(::mkfifo("tuberia.ini", 0644), 0);
  const auto tabla = lee_bytes("zumbel3.dat");
  struct COMIENZO {
    const char* nombre;
    std::vector<std::string> argumentos;
  };
  const COMIENZO comienzos[] = {
      {"no intro, no calibration", {"/NOINTRO", "/NODELAY"}}, {"the calibration", {"/NOINTRO"}}, {"the intro", {}}};
  std::mt19937 azar(2027);
  const int senales[] = {SIGTERM, SIGINT, SIGHUP};
  int senales_enviadas = 0, tabla_leida = 0;
  for (const COMIENZO& c : comienzos) {
    // How long this start takes to read the table (at the menu's door):
    // the signals fall over twice that.
    const FIN entera = arranca(SIGTERM, std::chrono::milliseconds(50), c.argumentos, "", true);
    ASSERT_EQ(entera.estado, 0);
    ASSERT_GE(entera.hasta_la_tabla.count(), 0) << "the table was never read";
    // (A test kept waiting by a busy machine may see both at once.)
    const auto vida = std::max(entera.hasta_la_tabla, std::chrono::microseconds(5000));
    for (int vez = 0; vez < 20; ++vez) {
      const std::string ajustes = vez % 2 ? "tuberia.ini" : "";
      const auto tras = std::chrono::microseconds(azar() % (2 * vida.count() + 1));
      SCOPED_TRACE(std::string(c.nombre) + " run " + std::to_string(vez) + ", signal " +
                   std::to_string(senales[vez % 3]) + " after " + std::to_string(tras.count()) + " us");
      struct stat antes {};
      ASSERT_EQ(::stat("zumbel3.dat", &antes), 0);
      const FIN fin = arranca(senales[vez % 3], tras, c.argumentos, ajustes);
      ASSERT_NE(fin.estado, -1) << "hung";
      EXPECT_EQ(fin.estado, 0) << fin.salida;
      EXPECT_NE(fin.salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos) << fin.salida;
      EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla);
      struct stat despues {};
      ASSERT_EQ(::stat("zumbel3.dat", &despues), 0);
      tabla_leida += despues.st_ino != antes.st_ino;
      for (const auto& e : fs::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().rfind("zumbel3.dat.", 0), std::string::npos) << e.path();
      ++senales_enviadas;
    }
  }
  std::cout << senales_enviadas << " signals over three kinds of start: every run left through the exit screen "
            << "with status 0; " << tabla_leida << " after the table was read (written back whole), "
            << senales_enviadas - tabla_leida << " before\n";
}

}  // namespace
