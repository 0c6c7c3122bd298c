// zumbel_jugador: a player that plays the game on the in-memory machine
// with the game's own code, and records the run.
//
//   zumbel_jugador <recording> [final|derrota[=N]|clave|cierre] [informe.md]
//   zumbel_jugador corta <recording> <game> <cut.zrec>
//   zumbel_jugador salon <recording> <zumbel3.dat>
//
// `corta` writes the run from its start through the end of game <game>
// (counted from 1) as a recording of its own, which plays that far and
// leaves through the exit screen with status 5; `salon` writes the hall
// of fame the recording started from, to lay before playing it back.
// Run in a folder holding the ten data files. Each pass it looks at the
// board and picks a key: the nearest dot (or a frightened ghost) by a
// short search that keeps out of the cells a ghost can reach next.
//   final    a new game from level 00 through the twenty levels, a name in
//            the hall of fame and the ending (the default);
//   derrota  a game that loses every life after a few dots, and a name;
//            derrota=N goes for the ghosts at N points instead of 6000, so
//            each N plays a game of its own;
//   clave    a game started by a level code, with the speed keys pressed,
//            given up with Esc two levels on;
//   cierre   a game whose window is closed in the middle.
// The third argument, when given, receives a table of what the player met
// on each level. The exit status is the program's.
//
//   zumbel_jugador --mira <recording> [final|derrota|clave|cierre] <informe.md>
//
// plays a recording back instead, pressing nothing, and writes the same
// table of what it shows: the table of a committed game, made again.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/jugar.h"
#include "platform/repeticion.h"
#include "platform/sin_pantalla.h"
#include "platform/teclado.h"
#include "platform/video.h"
#include "rejilla.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"
#include "ui/claves.h"
#include "ui/hiscore.h"

namespace {

using namespace zumbel;

enum class MODO { FINAL, DERROTA, CLAVE, CIERRE };

struct FASE_VISTA {
  int pasadas = 0, vidas_perdidas = 0, supercocos = 0, fantasmas = 0;
  long puntos_al_final = 0;
  bool vista = false;
};

struct JUGADOR {
  MODO modo = MODO::FINAL;
  const char* nombre = "ROBOT";
  long puntos_derrota = 6000;  // where the losing game turns on the ghosts
  int letras = 0;
  bool en_partida = false, partida_acabada = false, tecla_final = false, cierre_pedido = false;
  bool tecla_final_en_texto = false;  // the ending was reached
  int sondeos_en_texto = 0;
  CURSOR pulsada = IZQUIERDA;  // the game starts going left
  int menu_sondeos = 0;
  int clave_letras = 0;
  int velocidad_teclas = 0;
  // What the last pass showed, to tell what happened since.
  bool hay_anterior = false;
  int fase = -1, vidas = 0, cocos = 0;
  long puntos = 0;
  std::array<std::array<CELDA, COLUMNAS_MAPA>, FILAS_MAPA> mapa{};
  int zx = 0, zy = 0;
  std::array<FASE_VISTA, NUM_FASES> fases{};
  long pasadas_totales = 0;
  int sin_comer = 0;  // passes since a dot was last eaten
  int sondeos_sin_pasada = 0;
};

JUGADOR j;

constexpr int DF[4] = {-1, 0, 1, 0};  // ARRIBA, DERECHA, ABAJO, IZQUIERDA
constexpr int DC[4] = {0, 1, 0, -1};
constexpr int SCAN[4] = {pc::TECLA_ARRIBA, pc::TECLA_DERECHA, pc::TECLA_ABAJO, pc::TECLA_IZQUIERDA};

bool libre(const MAPA& m, int f, int c) { return en_la_cuadricula(f, c) && m[f][c] != MURO; }

// Breadth-first from the player: the first step towards the nearest cell
// `meta` accepts; -1 when none is reachable.
template <typename META>
int busca(const MAPA& m, int f0, int c0, META meta) {
  rejilla::RECORRIDO rec;
  const rejilla::CELDA desde{f0, c0};
  int meta_f = -1, meta_c = -1;
  rejilla::recorre(
      rec, &desde, 1, [&](int f, int c) { return m[f][c] != MURO; },
      [&](int f, int c) {
        if (rec.distancia[f][c] == 0 || !meta(f, c)) return true;
        meta_f = f, meta_c = c;
        return false;
      });
  if (meta_f < 0) return -1;
  int primero = -1;
  rejilla::hacia_atras(rec, meta_f, meta_c, [&](int paso) { primero = paso; });
  return primero;
}

// Steps from each cell to the nearest of `fuentes`, 999 where none is reachable.
void distancias(const MAPA& m, const rejilla::CELDA* fuentes, int cuantas, int (&d)[FILAS_MAPA][COLUMNAS_MAPA]) {
  rejilla::RECORRIDO rec;
  rejilla::recorre(
      rec, fuentes, cuantas, [&](int f, int c) { return m[f][c] != MURO; }, [](int, int) { return true; });
  for (int f = 0; f < FILAS_MAPA; ++f)
    for (int c = 0; c < COLUMNAS_MAPA; ++c) d[f][c] = rec.distancia[f][c] < 0 ? 999 : rec.distancia[f][c];
}

// ---- Looking a few passes ahead --------------------------------------------
//
// The player's guess at the ghosts: each pass a ghost heads for the player
// along the longer axis (away from it while the player is powered), and
// when that way is shut it may take any open way. On the very next pass
// any open way is possible. A path of the player is played out against
// every place the ghosts may then be.

constexpr int PROFUNDIDAD = 7;
constexpr int CELDAS_POR_FANTASMA = 12;

struct POSIBLES {
  int n = 0;
  std::int8_t f[CELDAS_POR_FANTASMA], c[CELDAS_POR_FANTASMA];
  bool tiene(int ff, int cc) const {
    for (int i = 0; i < n; ++i)
      if (f[i] == ff && c[i] == cc) return true;
    return false;
  }
  void pon(int ff, int cc) {
    if (n < CELDAS_POR_FANTASMA && !tiene(ff, cc)) {
      f[n] = static_cast<std::int8_t>(ff);
      c[n] = static_cast<std::int8_t>(cc);
      ++n;
    }
  }
};

struct MUNDO {
  const MAPA* mapa;
  int dist_coco[FILAS_MAPA][COLUMNAS_MAPA];      // passes to the nearest dot, ghosts aside
  int super_restante;                            // powered passes left
  bool arriesga;                                 // kept from the dots too long: the ghosts are taken to chase only
  bool acosado;                                  // a ghost is near
  int dist_fantasma[FILAS_MAPA][COLUMNAS_MAPA];  // passes to the nearest ghost, for the hunt
};

void mueve_posibles(const MUNDO& w, const POSIBLES& antes, int pf, int pc_, bool huye, bool cualquiera,
                    POSIBLES& despues) {
  const MAPA& m = *w.mapa;
  despues.n = 0;
  for (int i = 0; i < antes.n; ++i) {
    int gf = antes.f[i], gc = antes.c[i];
    int dx = std::abs(gc - pc_), dy = std::abs(gf - pf);
    int quiere;
    if (dx == 0 && dy == 0) quiere = huye ? 2 : 0;
    else if (dy <= dx) quiere = ((gc < pc_) != huye) ? 1 : 3;
    else quiere = ((gf < pf) != huye) ? 2 : 0;
    bool abierta = libre(m, gf + DF[quiere], gc + DC[quiere]);
    if (abierta) despues.pon(gf + DF[quiere], gc + DC[quiere]);
    if (cualquiera || (!abierta && !w.arriesga)) {
      // A wandering ghost takes the first open way of one of four orders.
      static constexpr int ORDENES[4][4] = {{0, 2, 3, 1}, {2, 1, 3, 0}, {1, 0, 2, 3}, {3, 0, 2, 1}};
      bool alguna = false;
      for (const auto& orden : ORDENES)
        for (int d : orden)
          if (libre(m, gf + DF[d], gc + DC[d])) {
            despues.pon(gf + DF[d], gc + DC[d]);
            alguna = true;
            break;
          }
      if (!alguna) despues.pon(gf, gc);
    } else if (!abierta) {
      despues.pon(gf, gc);
    }
  }
}

// A power dot is kept for when a ghost comes near.
double valor_celda(const MUNDO& w, int f, int c) {
  const CELDA x = (*w.mapa)[f][c];
  return x == COCO ? 1.0 : (x == SUPERCOCO ? (w.acosado ? 10.0 : 0.2) : 0.0);
}

// The best a path from here can do in `resto` more passes.
double explora(const MUNDO& w, int t, int pf, int pc_, const POSIBLES (&g)[4], const bool (&vivo)[4], int resto,
               std::vector<std::pair<int, int>>& comidos) {
  const MAPA& m = *w.mapa;
  if (resto == 0) {
    double cerca = 99;
    for (int i = 0; i < 4; ++i)
      if (vivo[i])
        for (int k = 0; k < g[i].n; ++k)
          cerca = std::min<double>(cerca, std::abs(g[i].f[k] - pf) + std::abs(g[i].c[k] - pc_));
    bool peligro = w.super_restante - t <= 2;
    if (w.super_restante - t > 8) return -0.8 * w.dist_fantasma[pf][pc_];  // the hunt
    return -0.5 * w.dist_coco[pf][pc_] + (peligro ? std::min(cerca, 8.0) * 0.5 : 0.0);
  }
  const bool poder = w.super_restante - t > 2;
  double mejor = -1e9;
  for (int d = 0; d < 4; ++d) {
    int nf = pf + DF[d], nc = pc_ + DC[d];
    if (!libre(m, nf, nc)) continue;
    POSIBLES ng[4];
    bool nvivo[4] = {vivo[0], vivo[1], vivo[2], vivo[3]};
    double ganado = 0;
    bool muere = false;
    for (int i = 0; i < 4; ++i) {
      if (!vivo[i]) continue;
      mueve_posibles(w, g[i], pf, pc_, poder, t == 0 && !w.arriesga, ng[i]);
      bool toca = ng[i].tiene(nf, nc) || (g[i].tiene(nf, nc) && ng[i].tiene(pf, pc_));
      if (!toca) continue;
      if (poder) {
        nvivo[i] = false;  // eaten: home it goes, out of the way
        ganado += 15;
      } else {
        muere = true;
      }
    }
    double v;
    if (muere) {
      v = -1000.0 + t;
    } else {
      bool nuevo = std::find(comidos.begin(), comidos.end(), std::pair{nf, nc}) == comidos.end();
      double come = nuevo ? valor_celda(w, nf, nc) : 0.0;
      if (come > 0) comidos.push_back({nf, nc});
      v = (ganado + come) * (1.0 - 0.05 * t) + explora(w, t + 1, nf, nc, ng, nvivo, resto - 1, comidos);
      if (come > 0) comidos.pop_back();
    }
    mejor = std::max(mejor, v);
  }
  return mejor == -1e9 ? -1000.0 + t : mejor;
}

int elige(const VISTA_PASADA& v) {
  const MAPA& m = *v.mapa;
  MUNDO w;
  w.mapa = v.mapa;
  w.super_restante = v.estado_zum == SUP ? 50 - v.pasadas_super : 0;
  w.arriesga = j.sin_comer > 60;
  // Distances to the nearest dot, and to the nearest ghost.
  std::vector<rejilla::CELDA> fuentes;
  for (int f = 0; f < FILAS_MAPA; ++f)
    for (int c = 0; c < COLUMNAS_MAPA; ++c)
      if (m[f][c] == COCO || m[f][c] == SUPERCOCO) fuentes.push_back({f, c});
  distancias(m, fuentes.data(), static_cast<int>(fuentes.size()), w.dist_coco);
  fuentes.clear();
  for (int i = 0; i < 4; ++i)
    fuentes.push_back({(*v.fantasmas)[i].y / LADO_CASILLA, (*v.fantasmas)[i].x / LADO_CASILLA});
  distancias(m, fuentes.data(), static_cast<int>(fuentes.size()), w.dist_fantasma);
  w.acosado = w.dist_fantasma[v.zumy / LADO_CASILLA][v.zumx / LADO_CASILLA] <= 5 && v.estado_zum != SUP;
  POSIBLES g[4];
  for (int i = 0; i < 4; ++i) g[i].pon((*v.fantasmas)[i].y / LADO_CASILLA, (*v.fantasmas)[i].x / LADO_CASILLA);
  int f0 = v.zumy / LADO_CASILLA, c0 = v.zumx / LADO_CASILLA;
  std::vector<std::pair<int, int>> comidos;
  int mejor = -1;
  double mejor_v = -1e18;
  // The way already taken first, so that a tie keeps it.
  int orden[4] = {j.pulsada, (j.pulsada + 1) % 4, (j.pulsada + 3) % 4, (j.pulsada + 2) % 4};
  for (int d : orden) {
    int nf = f0 + DF[d], nc = c0 + DC[d];
    if (!libre(m, nf, nc)) continue;
    // One step played out as explora does, then the rest of the way.
    POSIBLES ng[4];
    bool nvivo[4] = {true, true, true, true};
    bool poder = w.super_restante > 2;
    double ganado = 0;
    bool muere = false;
    for (int i = 0; i < 4; ++i) {
      mueve_posibles(w, g[i], f0, c0, poder, !w.arriesga, ng[i]);
      bool toca = ng[i].tiene(nf, nc) || (g[i].tiene(nf, nc) && ng[i].tiene(f0, c0));
      if (!toca) continue;
      if (poder) {
        nvivo[i] = false;
        ganado += 15;
      } else {
        muere = true;
      }
    }
    double val;
    if (muere) {
      val = -1000.0;
    } else {
      double come = valor_celda(w, nf, nc);
      if (come > 0) comidos.push_back({nf, nc});
      val = ganado + come + explora(w, 1, nf, nc, ng, nvivo, PROFUNDIDAD - 1, comidos);
      if (come > 0) comidos.pop_back();
    }
    if (val > mejor_v + 1e-9) {
      mejor_v = val;
      mejor = d;
    }
  }
  return mejor;
}

// What happened since the last pass, for the table.
void cuenta(const VISTA_PASADA& v) {
  if (v.fase < 0 || v.fase >= NUM_FASES) return;
  FASE_VISTA& fv = j.fases[static_cast<std::size_t>(v.fase)];
  fv.vista = true;
  ++fv.pasadas;
  ++j.pasadas_totales;
  if (j.hay_anterior) {
    FASE_VISTA& antes = j.fases[static_cast<std::size_t>(j.fase)];
    long ganado = v.puntos - j.puntos;
    if (v.fase != j.fase) ganado -= static_cast<long>(j.fase + 1) * 5000L;
    // The cell the player stepped into last pass: what it held then.
    int f = v.fase == j.fase ? v.zumy / LADO_CASILLA : -1, c = v.zumx / LADO_CASILLA;
    if (v.fase != j.fase) {
      // The level's last dot: the only one left.
      for (int ff = 0; ff < FILAS_MAPA; ++ff)
        for (int cc = 0; cc < COLUMNAS_MAPA; ++cc)
          if (j.mapa[ff][cc] == COCO || j.mapa[ff][cc] == SUPERCOCO) f = ff, c = cc;
    }
    if (f >= 0 && (j.cocos != v.cocos || v.fase != j.fase)) {
      if (j.mapa[f][c] == SUPERCOCO) {
        ++antes.supercocos;
        ganado -= 500;
      } else if (j.mapa[f][c] == COCO) {
        ganado -= 50;
      }
    }
    if (ganado >= 2000) antes.fantasmas += static_cast<int>(ganado / 2000);
    if (v.fase == j.fase && v.vidas < j.vidas) ++antes.vidas_perdidas;
    if (v.fase != j.fase) antes.puntos_al_final = v.puntos;
  }
  j.sin_comer = v.cocos != j.cocos || v.fase != j.fase ? 0 : j.sin_comer + 1;
  j.hay_anterior = true;
  j.fase = v.fase;
  j.vidas = v.vidas;
  j.cocos = v.cocos;
  j.puntos = v.puntos;
  for (int f = 0; f < FILAS_MAPA; ++f)
    for (int c = 0; c < COLUMNAS_MAPA; ++c) j.mapa[f][c] = (*v.mapa)[f][c];
}

void pulsa(int d) {
  pc::prueba::tecla(0, SCAN[d]);
  j.pulsada = static_cast<CURSOR>(d);
}

void al_pasar(const VISTA_PASADA& v) {
  j.en_partida = true;
  j.sondeos_sin_pasada = 0;
  if (v.fase != j.fase)
    std::fprintf(stderr, "level %02d at %lld s\n", v.fase, static_cast<long long>(pc::prueba::reloj_us() / 1000000));
  cuenta(v);
  switch (j.modo) {
    case MODO::DERROTA:
      // A few dots, then straight at the nearest ghost.
      if (v.puntos >= j.puntos_derrota) {
        const VECT_COOR& g = *v.fantasmas;
        int f0 = v.zumy / LADO_CASILLA, c0 = v.zumx / LADO_CASILLA;
        auto es_fantasma = [&](int f, int c) {
          for (int i = 0; i < 4; ++i)
            if (g[i].y / LADO_CASILLA == f && g[i].x / LADO_CASILLA == c) return true;
          return false;
        };
        int d = busca(*v.mapa, f0, c0, es_fantasma);
        if (d >= 0 && d != j.pulsada) pulsa(d);
        return;
      }
      break;
    case MODO::CLAVE:
      // Two levels are enough: then the player gives the game up.
      if (v.fase >= 5) {
        if (!j.cierre_pedido) pc::prueba::tecla(pc::TECLA_ESC);
        j.cierre_pedido = true;
        return;
      }
      // The speed keys, now and then: two slower, one faster.
      if (j.pasadas_totales % 40 == 10 && j.velocidad_teclas < 6) {
        pc::prueba::tecla(++j.velocidad_teclas % 3 == 0 ? '+' : '-');
        return;
      }
      break;
    case MODO::CIERRE:
      if (j.pasadas_totales == 60 && !j.cierre_pedido) {
        j.cierre_pedido = true;
        pc::prueba::cierra_ventana();
      }
      break;
    case MODO::FINAL: break;
  }
  int d = elige(v);
  if (d >= 0 && (d != j.pulsada || v.direccion == NO_DEFINIDO)) pulsa(d);
}

// Every input poll: the menu's choice, and the key that ends the ending.
void al_sondear() {
  // Play polls once or twice a pass: many polls and no pass is the menu
  // again, after a game that ended with nothing to type.
  if (j.en_partida && ++j.sondeos_sin_pasada > 50) {
    j.en_partida = false;
    j.partida_acabada = true;
    j.menu_sondeos = 0;
  }
  if (!j.en_partida && !j.partida_acabada) {
    // The menu waits a moment, as a player reads it, then the choice.
    if (pc::prueba::modo() == pc::MODO_VGA16 && ++j.menu_sondeos == 200)
      pc::prueba::tecla(j.modo == MODO::CLAVE ? '2' : '1');
    return;
  }
  // Back at the menu after a game that did not reach the ending: leave.
  if (j.partida_acabada && pc::prueba::modo() == pc::MODO_VGA16 && !j.tecla_final && ++j.menu_sondeos == 400) {
    j.tecla_final = true;
    pc::prueba::tecla('4');
  }
  if (j.partida_acabada && pc::prueba::modo() == pc::MODO_TEXTO && !j.tecla_final) {
    // The ending: its text and a few seconds of its bars, then leave.
    if (++j.sondeos_en_texto == 300) {
      j.tecla_final = true;
      j.tecla_final_en_texto = true;
      pc::prueba::tecla('4');
    }
  }
}

// A key wait with nothing scripted: the level code, the game-over
// picture, the name for the hall of fame, or the menu after a game.
void al_esperar_tecla() {
  if (!j.en_partida && !j.partida_acabada && j.modo == MODO::CLAVE) {
    const char* clave = CLAVES[3];
    pc::prueba::tecla(clave[j.clave_letras++ % 5]);
    return;
  }
  if (j.en_partida) {
    j.en_partida = false;
    j.partida_acabada = true;
    j.menu_sondeos = 0;
  }
  if (pc::prueba::modo() == pc::MODO_VGA256) {
    pc::prueba::tecla(' ');  // the game-over picture
    return;
  }
  if (j.letras < 5) {
    pc::prueba::tecla(j.nombre[j.letras++]);
    return;
  }
  pc::prueba::tecla('4');
}

void escribe_informe(const char* fichero) {
  std::FILE* f = std::fopen(fichero, "w");
  if (!f) return;
  std::fprintf(f, "| Level | Passes | Lives lost | Power dots eaten | Ghosts eaten | Score at its end |\n");
  std::fprintf(f, "|---:|---:|---:|---:|---:|---:|\n");
  // The last level's score is the game's: the one its name went in with.
  for (const HISCORE& h : vector_hiscores)
    if (j.modo == MODO::FINAL && std::strncmp(h.nombre, j.nombre, 5) == 0 && j.fase >= 0)
      j.fases[static_cast<std::size_t>(j.fase)].puntos_al_final = h.puntos;
  for (int n = 0; n < NUM_FASES; ++n) {
    const FASE_VISTA& fv = j.fases[static_cast<std::size_t>(n)];
    if (!fv.vista) continue;
    std::fprintf(f, "| %02d | %d | %d | %d | %d | %ld |\n", n, fv.pasadas, fv.vidas_perdidas, fv.supercocos,
                 fv.fantasmas, fv.puntos_al_final);
  }
  std::fclose(f);
}

const char* informe = nullptr;
bool mirando = false;  // playing a recording back, not playing

// Runs after the recording is closed. A game that was to reach the ending
// and did not tells its parent so by its status.
void al_salir() {
  if (informe) escribe_informe(informe);
  if (j.modo == MODO::FINAL && !j.tecla_final_en_texto && !mirando) {
    std::fflush(nullptr);
    _exit(5);
  }
}

constexpr int INTENTOS = 200;

std::string lee(const char* fichero) {
  std::string s;
  std::FILE* f = std::fopen(fichero, "rb");
  if (!f) return s;
  char b[4096];
  std::size_t n;
  while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
  std::fclose(f);
  return s;
}

void escribe(const char* fichero, const std::string& s) {
  std::FILE* f = std::fopen(fichero, "wb");
  if (!f) return;
  std::fwrite(s.data(), 1, s.size(), f);
  std::fclose(f);
}

// The seed a recording notes ("?" when it notes none that can be read).
std::string semilla_grabada(const char* grabacion) {
  const std::string texto = lee(grabacion);
  std::size_t donde = texto.find("\nsemilla ");
  if (donde == std::string::npos) return "?";
  std::size_t desde = donde + 9;
  return texto.substr(desde, texto.find('\n', desde) - desde);
}

int una_partida(const char* grabacion, int argc, char** argv) {
  std::fflush(nullptr);
  pid_t hijo = fork();
  if (hijo == 0) {
    const std::string modo = argc >= 3 ? argv[2] : "final";
    if (modo.rfind("derrota", 0) == 0) {
      j.modo = MODO::DERROTA;
      if (modo.size() > 8) j.puntos_derrota = std::atol(modo.c_str() + 8);
    } else if (modo == "clave") j.modo = MODO::CLAVE;
    else if (modo == "cierre") j.modo = MODO::CIERRE;
    if (argc == 4) informe = argv[3];
    setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
    if (mirando) {
      setenv("ZUMBEL_REPRODUCIR", grabacion, 1);
      unsetenv("ZUMBEL_GRABAR");
    } else {
      setenv("ZUMBEL_GRABAR", grabacion, 1);
      unsetenv("ZUMBEL_REPRODUCIR");
    }
    int nulo = ::open("/dev/null", O_WRONLY);
    ::dup2(nulo, STDOUT_FILENO);
    std::atexit(al_salir);
    // The whole game calibrated, as a player starts it; the shorter ones
    // with no intro and no delay.
    std::vector<const char*> args = {"zumbel"};
    if (j.modo != MODO::FINAL) {
      args.push_back("/NOINTRO");
      args.push_back("/NODELAY");
    }
    LOGICO con_intro = arranque(static_cast<int>(args.size()), args.data());
    pc::prueba::limite_reloj_ms(4LL * 3600 * 1000);
    if (mirando) {
      al_empezar_pasada(cuenta);
    } else {
      al_empezar_pasada(al_pasar);
      pc::prueba::al_sondear(al_sondear);
      pc::prueba::al_esperar_tecla(al_esperar_tecla);
    }
    secuencia_principal(con_intro);
  }
  int s = 0;
  waitpid(hijo, &s, 0);
  return WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
}

}  // namespace

// The two commands over a recording's file: 0, or 1 with the reason.
int sobre_grabacion(int argc, char** argv) {
  const std::string orden = argv[1];
  std::string fallo;
  if (orden == "corta" && argc == 5) {
    char* fin = nullptr;
    long partida = std::strtol(argv[3], &fin, 10);
    if (*argv[3] == '\0' || *fin != '\0' || partida < 1 || partida > 1000000)
      fallo = "no such game as " + std::string(argv[3]);
    else fallo = pc::corta_grabacion(argv[2], static_cast<int>(partida), argv[4]);
  } else if (orden == "salon" && argc == 4) {
    fallo = pc::salon_de_grabacion(argv[2], argv[3]);
  } else {
    fallo = "usage: zumbel_jugador corta <recording> <game> <cut.zrec> | salon <recording> <zumbel3.dat>";
  }
  if (fallo.empty()) return 0;
  std::fprintf(stderr, "zumbel_jugador: %s: %s\n", argc > 2 ? argv[2] : "", fallo.c_str());
  return 1;
}

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "corta") == 0 || std::strcmp(argv[1], "salon") == 0))
    return sobre_grabacion(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--mira") == 0) {
    mirando = true;
    --argc;
    ++argv;
  }
  if (argc < 2 || argc > 4 || (mirando && argc != 4)) {
    std::fputs(
        "usage: zumbel_jugador <recording> [final|derrota[=N]|clave|cierre] [table.md]\n"
        "       zumbel_jugador --mira <recording> final|derrota|clave|cierre <table.md>\n"
        "       zumbel_jugador corta <recording> <game> <cut.zrec> | salon <recording> <zumbel3.dat>\n",
        stderr);
    return 1;
  }
  const std::string modo = argc >= 3 ? argv[2] : "final";
  const bool derrota_con_puntos = modo.rfind("derrota=", 0) == 0 && modo.size() > 8 && modo.size() < 16 &&
                                  modo.find_first_not_of("0123456789", 8) == std::string::npos;
  if (modo != "final" && modo != "derrota" && !derrota_con_puntos && modo != "clave" && modo != "cierre") {
    std::fprintf(stderr, "zumbel_jugador: no such game as '%s'\n", modo.c_str());
    return 1;
  }
  if (mirando) return una_partida(argv[1], argc, argv);
  // The seed is the clock's second: each try starts in a second of its
  // own, so no two play the same game. The hall of fame each try starts
  // from is the one in the folder now.
  const std::string tabla = lee("zumbel3.dat");
  for (int intento = 1; intento <= INTENTOS; ++intento) {
    escribe("zumbel3.dat", tabla);
    int estado = una_partida(argv[1], argc, argv);
    const std::string semilla = semilla_grabada(argv[1]);
    // A try that went round in circles until the virtual clock's limit is
    // one more game that did not reach the ending.
    if (estado == 3 && modo == "final") {
      std::fprintf(stderr, "zumbel_jugador: game %d (seed %s) got stuck; another\n", intento, semilla.c_str());
      ::sleep(1);
      continue;
    }
    if (estado != 5) {
      std::fprintf(stderr, "zumbel_jugador: game %d (seed %s): status %d\n", intento, semilla.c_str(), estado);
      return estado;
    }
    std::fprintf(stderr, "zumbel_jugador: game %d (seed %s) did not reach the ending; another\n", intento,
                 semilla.c_str());
    ::sleep(1);
  }
  std::fprintf(stderr, "zumbel_jugador: no game of %d reached the ending\n", INTENTOS);
  escribe("zumbel3.dat", tabla);
  return 6;
}
