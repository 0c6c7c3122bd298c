// A name entered is on disk at once: a program killed outright at any
// moment after the name leaves either the old table or the new one, and
// the next start works whatever the kill left beside it.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <thread>

#include "apoyo/apoyo_juego.h"
#include "shell/secuencia.h"

namespace {

using namespace apoyo_juego;

int aviso = -1;  // the child's end of the pipe

// The shell on the in-memory machine, as main runs it after
// "/NOINTRO /NODELAY": a game given up at once (0 points, the last place),
// the name NUEVO, then 4 at the menu. The parent hears of the name the
// moment its fifth key is taken: the name's pause starts then.
[[noreturn]] void juega_y_nombra(int tubo_escritura) {
  aviso = tubo_escritura;
  int nulo = ::open("/dev/null", O_WRONLY);
  if (nulo >= 0) ::dup2(nulo, STDOUT_FILENO);
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  zumbel::retraso_base = 0;
  zumbel::DELAY_LOGICO = zumbel::FALSO;
  pc::prueba::tecla('1');
  pc::prueba::tecla(27);
  pc::prueba::teclea("NUEVO4");
  pc::prueba::al_esperar([](std::int64_t ns) {
    if (ns == 350 * MS && aviso >= 0) {
      char c = 'n';
      ssize_t n = ::write(aviso, &c, 1);
      (void)n;
      aviso = -1;
    }
  });
  zumbel::secuencia_principal(zumbel::FALSO);
  std::_Exit(0);
}

// Whatever a save leaves beside the table while it runs: its new file
// (zumbel3.dat.nuevo-XXXXXX) and its lock.
bool hay_restos() {
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().rfind("zumbel3.dat.", 0) == 0) return true;
  return false;
}

struct MUERTE {
  bool vivo;                       // still running when the kill came
  bool temporal;                   // a temporary file left beside the table
  std::chrono::microseconds vida;  // from the name to its end or its kill
};

// One run killed `tras` after the name; waits for its end.
MUERTE mata_tras(std::chrono::microseconds tras) {
  int tubo[2];
  EXPECT_EQ(::pipe(tubo), 0);
  std::fflush(stdout);
  pid_t hijo = ::fork();
  if (hijo == 0) {
    ::close(tubo[0]);
    juega_y_nombra(tubo[1]);
  }
  ::close(tubo[1]);
  pollfd p{tubo[0], POLLIN, 0};
  char c = 0;
  bool nombrado = ::poll(&p, 1, 20000) == 1 && ::read(tubo[0], &c, 1) == 1;
  const auto nombre = std::chrono::steady_clock::now();
  ::close(tubo[0]);
  EXPECT_TRUE(nombrado) << "the name was never taken";
  // Killed at its moment, unless it ends first.
  int estado = 0;
  bool vivo = true;
  while (vivo && std::chrono::steady_clock::now() < nombre + tras) {
    vivo = ::waitpid(hijo, &estado, WNOHANG) == 0;
    if (vivo) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  const auto fin = std::chrono::steady_clock::now();
  if (vivo) {
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, &estado, 0);
  }
  MUERTE m{vivo, hay_restos(), std::chrono::duration_cast<std::chrono::microseconds>(fin - nombre)};
  if (!m.vivo) { EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado; }
  return m;
}

// A start that goes straight to 4: status 0, and the table it found saved
// again.
int arranca_y_sale() {
  std::fflush(stdout);
  pid_t hijo = ::fork();
  if (hijo == 0) {
    int nulo = ::open("/dev/null", O_WRONLY);
    if (nulo >= 0) ::dup2(nulo, STDOUT_FILENO);
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    zumbel::retraso_base = 0;
    zumbel::DELAY_LOGICO = zumbel::FALSO;
    pc::prueba::tecla('4');
    zumbel::secuencia_principal(zumbel::FALSO);
    std::_Exit(9);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
}

class GUARDADO : public EN_CARPETA {
 protected:
  void SetUp() override {
    EN_CARPETA::SetUp();
    escribe_niveles(std::vector<NIVEL>(20, nivel_de_un_coco()));
    escribe_tabla({900, 800, 700, 600, 500, 400, 300, 200, 100, 0});
    viejo_ = lee_bytes("zumbel3.dat");
  }
  std::vector<unsigned char> viejo_;
};

TEST_F(GUARDADO, AKillAtAnyMomentAfterTheNameLeavesTheOldTableOrTheNewOne) {
  // The new table, as a run left alone writes it, and how long such a run
  // lives on after the name: on the in-memory machine only its two saves
  // take real time. The kills fall anywhere in that life (200 ms at most):
  // a kill after the end would test nothing.
  const MUERTE entera = mata_tras(std::chrono::milliseconds(2000));
  ASSERT_FALSE(entera.vivo);
  const auto nuevo = lee_bytes("zumbel3.dat");
  ASSERT_EQ(lee_tabla()[9].nombre, "NUEVO");
  ASSERT_NE(nuevo, viejo_);

  std::mt19937 azar(20261224);
  const int vida_us = static_cast<int>(std::min<std::int64_t>(entera.vida.count(), 200000));
  std::uniform_int_distribution<int> tras_us(0, vida_us);
  int viejos = 0, nuevos = 0, vivos = 0, temporales = 0;
  for (int vez = 0; vez < 200; ++vez) {
    SCOPED_TRACE(vez);
    escribe_tabla({900, 800, 700, 600, 500, 400, 300, 200, 100, 0});
    const MUERTE m = mata_tras(std::chrono::microseconds(tras_us(azar)));
    vivos += m.vivo;
    temporales += m.temporal;
    const auto queda = lee_bytes("zumbel3.dat");
    ASSERT_TRUE(queda == viejo_ || queda == nuevo) << "a table neither old nor new";
    (queda == viejo_ ? viejos : nuevos) += 1;
    // The next start reads what was left, whatever lies beside it, and
    // leaves no temporary file.
    ASSERT_EQ(arranca_y_sale(), 0);
    EXPECT_EQ(lee_bytes("zumbel3.dat"), queda);
    EXPECT_FALSE(hay_restos());
  }
  std::cout << "200 kills within " << vida_us << " us of the name: " << viejos << " old tables, " << nuevos << " new; "
            << vivos << " while the program ran, " << temporales << " with a new file or a lock left\n";
  EXPECT_GT(nuevos, 0);
}

}  // namespace
