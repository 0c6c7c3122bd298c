// The soak: whole sessions of the program, from the menu to the exit
// screen, played with random keys and random seeds on the real data files
// on the in-memory machine's virtual clock. The play loop is watched after
// every pass, as it starts, and a session stops at the first broken rule
// with its seed, pass and what it saw:
// - the score never falls during a game (giving it up with Esc, which
//   scores 0, ends it);
// - the reserve lives stay between -1 and 3;
// - the dots left are the dots the map still holds;
// - the player and the four ghosts stand on cells of the grid, the player
//   never on a wall;
// - the delay in force stays between 0 and 101 ms.
// Every session runs in a child process, so its exit screen, its saves and
// (under the sanitizers) its leak check are the program's own.
//
//   zumbel_resistencia DATOS [--partidas N] [--minutos M] [--semilla S]
//
// DATOS is the folder of zumbel0.dat ... zumbel9.dat; it stops after N
// games (default 50) or M minutes, whichever comes first. Status 0 when
// every rule held, 1 at the first that did not (or a crash, a leak, a hang).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "comun/globales.h"
#include "game/jugar.h"
#include "platform/azar.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/teclado.h"
#include "shell/secuencia.h"
#include "ui/claves.h"

namespace fs = std::filesystem;

namespace {

// ---- In the child: one session ------------------------------------------

struct CUENTA {
  long partidas = 0, pasadas = 0, superadas = 0;  // games, passes, levels cleared
  unsigned niveles = 0;                           // one bit per level played
  long long reloj_us = 0;
};
CUENTA cuenta;
int tubo_cuenta = -1;
unsigned semilla_sesion = 0;
std::mt19937 azar;

long puntos_antes = 0;
int fase_antes = 0;

int al_azar(int n) { return static_cast<int>(azar() % static_cast<unsigned>(n)); }

[[noreturn]] void incumple(const zumbel::VISTA_PASADA& v, const std::string& que) {
  std::fprintf(stderr,
               "zumbel_resistencia: seed %u, game %ld, pass %ld, level %d: %s (points %ld, lives %d, dots %d, player "
               "%d,%d, delay %d)\n",
               semilla_sesion, cuenta.partidas, cuenta.pasadas, v.fase, que.c_str(), v.puntos, v.vidas, v.cocos, v.zumx,
               v.zumy, zumbel::retraso);
  std::abort();
}

bool en_la_rejilla(int x, int y) {
  return x >= 0 && y >= 0 && x % zumbel::LADO_CASILLA == 0 && y % zumbel::LADO_CASILLA == 0 &&
         zumbel::en_la_cuadricula(y / zumbel::LADO_CASILLA, x / zumbel::LADO_CASILLA);
}

// An arrow towards a dot next to the player when there is one, else
// towards any open cell: random, but a level does get cleared now and then.
void flecha_hacia_un_coco(const zumbel::VISTA_PASADA& v) {
  struct SALIDA {
    int scan, dc, df;
  };
  static const SALIDA salidas[] = {{72, 0, -1}, {77, 1, 0}, {80, 0, 1}, {75, -1, 0}};
  int con_coco[4], abiertas[4], n_coco = 0, n_abiertas = 0;
  const int c = v.zumx / zumbel::LADO_CASILLA, f = v.zumy / zumbel::LADO_CASILLA;
  for (const SALIDA& s : salidas) {
    if (!zumbel::en_la_cuadricula(f + s.df, c + s.dc)) continue;
    const zumbel::CELDA celda = (*v.mapa)[f + s.df][c + s.dc];
    if (celda == zumbel::MURO) continue;
    abiertas[n_abiertas++] = s.scan;
    if (celda == zumbel::COCO || celda == zumbel::SUPERCOCO) con_coco[n_coco++] = s.scan;
  }
  if (n_coco > 0) pc::prueba::tecla_extendida(con_coco[al_azar(n_coco)]);
  else if (n_abiertas > 0) pc::prueba::tecla_extendida(abiertas[al_azar(n_abiertas)]);
}

// A key during play, now and then: mostly arrows, some speed keys, a few
// that pause the game until the next, and rarely Esc.
void tecla_de_juego(const zumbel::VISTA_PASADA& v) {
  const int tirada = al_azar(1000);
  if (tirada < 700) {
    flecha_hacia_un_coco(v);
  } else if (tirada < 800) {
    static const int flechas[] = {72, 75, 77, 80};
    pc::prueba::tecla_extendida(flechas[al_azar(4)]);
  } else if (tirada < 850) {
    pc::prueba::tecla('+');
  } else if (tirada < 900) {
    pc::prueba::tecla('-');
  } else if (tirada < 999) {
    static const char pausas[] = "abcxyz 0123456789\r";
    pc::prueba::tecla(pausas[al_azar(sizeof pausas - 1)]);
  } else {
    pc::prueba::tecla(27);
  }
}

void programa_tecla();

void vigila(const zumbel::VISTA_PASADA& v) {
  if (v.pasada == 0) {
    ++cuenta.partidas;
    puntos_antes = 0;
    fase_antes = v.fase;
  }
  ++cuenta.pasadas;
  if (v.fase > fase_antes) cuenta.superadas += v.fase - fase_antes;
  fase_antes = v.fase;
  if (v.fase >= 0 && v.fase < zumbel::NUM_FASES) cuenta.niveles |= 1u << v.fase;

  if (v.puntos < puntos_antes) incumple(v, "the score fell from " + std::to_string(puntos_antes));
  puntos_antes = v.puntos;
  if (v.vidas < -1 || v.vidas > 3) incumple(v, "reserve lives out of -1..3");
  int cocos = 0;
  for (const auto& fila : *v.mapa)
    for (zumbel::CELDA c : fila) cocos += c == zumbel::COCO || c == zumbel::SUPERCOCO;
  if (cocos != v.cocos) incumple(v, "the map holds " + std::to_string(cocos) + " dots");
  if (!en_la_rejilla(v.zumx, v.zumy)) incumple(v, "the player off the grid");
  if ((*v.mapa)[v.zumy / zumbel::LADO_CASILLA][v.zumx / zumbel::LADO_CASILLA] == zumbel::MURO)
    incumple(v, "the player on a wall");
  for (int i = 0; i < 4; ++i)
    if (!en_la_rejilla((*v.fantasmas)[i].x, (*v.fantasmas)[i].y))
      incumple(v, "ghost " + std::to_string(i) + " off the grid");
  if (zumbel::retraso < 0 || zumbel::retraso > 101) incumple(v, "the delay out of 0..101");

  if (al_azar(100) < 20) tecla_de_juego(v);
  programa_tecla();
}

// A key for whatever waits for one: the menu, a name, a code, a picture.
void da_tecla() {
  const int tirada = al_azar(100);
  // Now and then the code of a level, so later levels get played too.
  if (tirada < 30) pc::prueba::teclea(zumbel::CLAVES[1 + al_azar(zumbel::NUM_FASES - 1)]);
  else if (tirada < 15) pc::prueba::tecla_extendida(72 + 3 * al_azar(3));
  else pc::prueba::tecla("ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz0123456789\r\x1b\b "[al_azar(46)]);
}

// The menu reads keys without waiting for them: a few of its choices are
// always on their way, a moment apart on the virtual clock. During play
// they pause the game, as any key would.
std::int64_t proxima_ms = 0;
void programa_tecla() {
  const std::int64_t ahora_ms = pc::prueba::reloj_us() / 1000;
  while (proxima_ms < ahora_ms + 5000) {
    proxima_ms = std::max(proxima_ms, ahora_ms) + 100 + al_azar(2000);
    const int tirada = al_azar(100);
    pc::prueba::tecla_en(proxima_ms, tirada < 55   ? '1'
                                     : tirada < 75 ? '2'
                                     : tirada < 87 ? '3'
                                     : tirada < 93 ? 'k'
                                                   : '4');
  }
}

void al_esperar(std::int64_t) { programa_tecla(); }

void informa() {
  cuenta.reloj_us = pc::prueba::reloj_us();
  if (tubo_cuenta >= 0) {
    ssize_t n = ::write(tubo_cuenta, &cuenta, sizeof cuenta);
    (void)n;
  }
}

[[noreturn]] void sesion(unsigned semilla, int tubo) {
  tubo_cuenta = tubo;
  semilla_sesion = semilla;
  azar.seed(semilla);
  int nulo = ::open("/dev/null", O_WRONLY);
  if (nulo >= 0) ::dup2(nulo, STDOUT_FILENO);
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::prueba::limite_reloj_ms(1000LL * 3600 * 24 * 365);
  pc::srand(semilla & 0x7FFF);
  zumbel::retraso_base = al_azar(53);
  zumbel::DELAY_LOGICO = al_azar(4) != 0 ? zumbel::CIERTO : zumbel::FALSO;
  zumbel::al_empezar_pasada(vigila);
  pc::prueba::al_esperar_tecla(da_tecla);
  pc::prueba::al_esperar(al_esperar);
  programa_tecla();
  std::atexit(informa);
  zumbel::secuencia_principal(al_azar(8) == 0 ? zumbel::CIERTO : zumbel::FALSO);
  std::exit(0);
}

// ---- In the parent ------------------------------------------------------

struct OPCIONES {
  fs::path datos;
  long partidas = 50;
  double minutos = 1e9;
  unsigned semilla = 1;
};

bool lee_opciones(int argc, char** argv, OPCIONES& o) {
  if (argc < 2) return false;
  o.datos = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string que = argv[i];
    if (que == "--partidas") o.partidas = std::atol(argv[i + 1]);
    else if (que == "--minutos") o.minutos = std::atof(argv[i + 1]);
    else if (que == "--semilla") o.semilla = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    else return false;
  }
  return (argc % 2) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Thousands of sessions: their messages stay out of the runner's log.
  setenv("ZUMBEL_REGISTRO", "", 1);
  OPCIONES o;
  if (!lee_opciones(argc, argv, o)) {
    std::fprintf(stderr, "use: %s DATOS [--partidas N] [--minutos M] [--semilla S]\n", argv[0]);
    return 2;
  }
  std::string plantilla = (fs::temp_directory_path() / "zumbel-resistencia-XXXXXX").string();
  if (::mkdtemp(plantilla.data()) == nullptr) return 2;
  const fs::path carpeta = plantilla;
  for (int n = 0; n <= 9; ++n) {
    const std::string nombre = "zumbel" + std::to_string(n) + ".dat";
    std::error_code e;
    fs::copy_file(o.datos / nombre, carpeta / nombre, e);
    if (e) {
      std::fprintf(stderr, "zumbel_resistencia: cannot copy %s: %s\n", (o.datos / nombre).c_str(), e.message().c_str());
      fs::remove_all(carpeta);
      return 2;
    }
  }
  fs::current_path(carpeta);

  using RELOJ = std::chrono::steady_clock;
  const auto inicio = RELOJ::now();
  const auto minutos = [&] { return std::chrono::duration<double>(RELOJ::now() - inicio).count() / 60; };
  CUENTA total;
  long sesiones = 0;
  int estado_final = 0;
  while (total.partidas < o.partidas && minutos() < o.minutos) {
    const unsigned semilla = o.semilla + static_cast<unsigned>(sesiones++);
    int tubo[2];
    if (::pipe(tubo) != 0) return 2;
    std::fflush(nullptr);
    pid_t hijo = ::fork();
    if (hijo == 0) {
      ::close(tubo[0]);
      sesion(semilla, tubo[1]);
    }
    ::close(tubo[1]);
    // A session that neither ends nor breaks a rule in ten minutes hangs.
    int estado = 0;
    const auto limite = RELOJ::now() + std::chrono::minutes(10);
    while (::waitpid(hijo, &estado, WNOHANG) == 0) {
      if (RELOJ::now() > limite) {
        ::kill(hijo, SIGKILL);
        ::waitpid(hijo, &estado, 0);
        std::fprintf(stderr, "zumbel_resistencia: seed %u: the session hung\n", semilla);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CUENTA c;
    const bool contado = ::read(tubo[0], &c, sizeof c) == static_cast<ssize_t>(sizeof c);
    ::close(tubo[0]);
    if (contado) {
      total.partidas += c.partidas;
      total.pasadas += c.pasadas;
      total.superadas += c.superadas;
      total.niveles |= c.niveles;
      total.reloj_us += c.reloj_us;
    }
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0 || !contado) {
      std::fprintf(stderr, "zumbel_resistencia: seed %u: the session ended with %s %d\n", semilla,
                   WIFEXITED(estado) ? "status" : "signal", WIFEXITED(estado) ? WEXITSTATUS(estado) : WTERMSIG(estado));
      estado_final = 1;
      break;
    }
  }
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(carpeta);
  std::printf(
      "%ld sessions (seeds %u to %u), %ld games, %ld passes, %ld levels cleared, "
      "%d different levels played, %.1f virtual hours, %.2f minutes: %s\n",
      sesiones, o.semilla, o.semilla + static_cast<unsigned>(sesiones) - 1, total.partidas, total.pasadas,
      total.superadas, std::popcount(total.niveles), static_cast<double>(total.reloj_us) / 3.6e9, minutos(),
      estado_final == 0 ? "every rule held" : "a rule broke");
  return estado_final;
}
