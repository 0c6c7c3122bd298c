// Several copies of the game in one folder, sharing one hall of fame: each
// plays from a level of its own to the ending, enters its own name at a
// moment of its own and leaves. Every name that qualifies must be in the
// table afterwards, in the order of its score, every time.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <random>
#include <thread>

#include "apoyo/apoyo_juego.h"
#include "shell/secuencia.h"
#include "ui/claves.h"

namespace {

using namespace apoyo_juego;

// What one copy plays and types: its level's code, its name, and how long
// it sits at the name's screen before typing it (real time, so the copies'
// saves fall among each other's).
struct COPIA {
  int nivel;
  std::string nombre;
  int espera_us;
};

COPIA esta;
int teclas_pedidas = 0;

// Starting at `nivel`, every one-dot level up to the ending is cleared on
// its first pass: the bonus of each and its dot.
std::int32_t puntos_desde(int nivel) {
  std::int32_t p = 0;
  for (int f = nivel; f < 20; ++f) p += 5000 * (f + 1) + 50;
  return p;
}

// In a child: the shell as main runs it after "/NOINTRO /NODELAY". The
// first key it waits for is the name's; the hall of fame is shown for six
// seconds and the ending's bars end at a 4, which the menu then reads.
[[noreturn]] void juega(const COPIA& c) {
  esta = c;
  int nulo = ::open("/dev/null", O_WRONLY);
  if (nulo >= 0) ::dup2(nulo, STDOUT_FILENO);
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  zumbel::retraso_base = 0;
  zumbel::DELAY_LOGICO = zumbel::FALSO;
  pc::prueba::tecla('2');
  pc::prueba::teclea(zumbel::CLAVES[esta.nivel]);
  pc::prueba::al_esperar_tecla([] {
    if (teclas_pedidas++ == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(esta.espera_us));
      pc::prueba::teclea(esta.nombre);
    } else {
      pc::prueba::tecla('4');
    }
  });
  pc::prueba::al_esperar([](std::int64_t ns) {
    if (ns == 6000 * MS) pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 6500, '4');
  });
  zumbel::secuencia_principal(zumbel::FALSO);
  std::_Exit(9);
}

class COMPARTIDA : public EN_CARPETA {
 protected:
  void SetUp() override {
    EN_CARPETA::SetUp();
    copia_dato(8);
    escribe_niveles(std::vector<NIVEL>(20, nivel_de_un_coco()));
  }
};

TEST_F(COMPARTIDA, EveryNameEnteredByCopiesPlayingAtOnceIsKeptInOrder) {
  std::mt19937 azar(20270102);
  const std::array<std::int32_t, 10> viejos = {900, 800, 700, 600, 500, 400, 300, 200, 100, 0};
  int rondas = 0, perdidos = 0, copias = 0;
  for (int ronda = 0; ronda < 24; ++ronda) {
    SCOPED_TRACE(ronda);
    escribe_tabla(viejos);
    // Two to eight copies (eight every third round), each from a level of
    // its own, so every score differs.
    const int n = ronda % 3 == 0 ? 8 : 2 + static_cast<int>(azar() % 7);
    std::vector<int> niveles(19);
    for (int i = 0; i < 19; ++i) niveles[i] = i + 1;
    std::shuffle(niveles.begin(), niveles.end(), azar);
    std::vector<COPIA> juegan;
    for (int i = 0; i < n; ++i) {
      char nombre[6];
      std::snprintf(nombre, sizeof nombre, "J%02d%c%c", ronda, 'A' + i, 'a' + niveles[i]);
      juegan.push_back({niveles[i], nombre, static_cast<int>(azar() % 30000)});
    }
    std::fflush(nullptr);
    std::vector<pid_t> hijos;
    for (const COPIA& c : juegan) {
      const int arranca_tras_us = static_cast<int>(azar() % 20000);
      pid_t h = ::fork();
      if (h == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(arranca_tras_us));
        juega(c);
      }
      hijos.push_back(h);
    }
    // Each ends by itself within moments; one still running after a minute
    // is hung.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (pid_t h : hijos) {
      int estado = 0;
      while (::waitpid(h, &estado, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limite) {
          ::kill(h, SIGKILL);
          ::waitpid(h, &estado, 0);
          ADD_FAILURE() << "a copy hung";
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    }
    // The table every copy's names make, ranked as the game ranks them.
    std::vector<ENTRADA> esperada;
    for (const COPIA& c : juegan) esperada.push_back({c.nombre, puntos_desde(c.nivel)});
    for (std::int32_t p : viejos) esperada.push_back({"REGIS", p});
    std::stable_sort(esperada.begin(), esperada.end(),
                     [](const ENTRADA& a, const ENTRADA& b) { return a.puntos > b.puntos; });
    esperada.resize(10);
    const auto tabla = lee_tabla();
    ASSERT_EQ(tabla.size(), 10u);
    int faltan = 0;
    for (const COPIA& c : juegan)
      faltan += std::none_of(tabla.begin(), tabla.end(), [&](const ENTRADA& e) { return e.nombre == c.nombre; });
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(tabla[i].nombre, esperada[i].nombre) << i;
      EXPECT_EQ(tabla[i].puntos, esperada[i].puntos) << i;
    }
    EXPECT_EQ(faltan, 0) << "names lost of " << n;
    // Nothing of the saves is left beside the table.
    for (const auto& e : fs::directory_iterator("."))
      EXPECT_EQ(e.path().filename().string().rfind("zumbel3.dat.", 0), std::string::npos) << e.path();
    ++rondas;
    copias += n;
    perdidos += faltan;
  }
  std::cout << rondas << " rounds, " << copias << " copies: " << perdidos << " names lost\n";
}

}  // namespace
