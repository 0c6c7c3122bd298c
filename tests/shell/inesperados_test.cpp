// A data file that turns out to be something else (a FIFO, a device that
// never ends or takes nothing, a folder) is taken as a missing one: the
// program, started as a player starts it, says what it says when the file
// is missing and ends the same way, never waiting on it. A closing signal
// at any moment of such a start leaves as always. (The files a game
// reaches later are the damaged files' test's.)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "apoyo/apoyo_juego.h"
#include "proceso.h"

namespace {

using namespace apoyo_juego;

struct FIN {
  int estado;  // exit status, 128 + signal when killed, -1 when it hung
  std::string salida;
};

// The program as `zumbel /NOINTRO /NODELAY` with no window, in this
// folder: it reads the ghosts and the table before its menu; its output to salida.txt. `senal`, when not 0, is sent
// `tras` after its handlers are in place. Ten seconds at most, then it counts as hung and is killed.
FIN arranca(int senal = 0, std::chrono::microseconds tras = {}) {
  std::fflush(nullptr);
  pid_t hijo = ::fork();
  if (hijo == 0) {
    int s = ::open("salida.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nulo = ::open("/dev/null", O_RDWR);
    ::dup2(s, STDOUT_FILENO);
    ::dup2(nulo, STDIN_FILENO);
    ::dup2(nulo, STDERR_FILENO);
    setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
    setenv("ZUMBEL_AJUSTES", "", 1);
    se_vuelve_programa({"/NOINTRO", "/NODELAY"});
  }
  const auto inicio = std::chrono::steady_clock::now();
  const auto limite = inicio + std::chrono::seconds(10);
  int estado = 0;
  bool acabado = false, enviada = senal == 0;
  std::chrono::steady_clock::time_point cuando{};
  while (!(acabado = ::waitpid(hijo, &estado, WNOHANG) == hijo) && std::chrono::steady_clock::now() < limite) {
    if (!enviada) {
      if (cuando == std::chrono::steady_clock::time_point{} && vigila_senales(hijo))
        cuando = std::chrono::steady_clock::now() + tras;
      if (cuando != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() >= cuando) {
        ::kill(hijo, senal);
        enviada = true;
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  if (!acabado) {
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, &estado, 0);
    return {-1, lee_fichero("salida.txt")};
  }
  return {WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado), lee_fichero("salida.txt")};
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

}  // namespace
