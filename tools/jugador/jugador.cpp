// zumbel_jugador: a player that plays the game on the in-memory machine
// with the game's own code, and records the run.
//
//   zumbel_jugador <recording> [final|derrota|clave|cierre] [informe.md]
//
// Run in a folder holding the ten data files. Each pass it looks at the
// board and picks a key: the nearest dot (or a frightened ghost) by a
// short search that keeps out of the cells a ghost can reach next.
//   final    a new game from level 00 through the twenty levels, a name in
//            the hall of fame and the ending (the default);
//   derrota  a game that loses every life after a few dots, and a name;
//   clave    a game started by a level code, with the speed keys pressed,
//            given up with Esc two levels on;
//   cierre   a game whose window is closed in the middle.
// The third argument, when given, receives a table of what the player met
// on each level. The exit status is the program's.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/jugar.h"
#include "platform/sin_pantalla.h"
#include "platform/teclado.h"
#include "platform/video.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"
#include "ui/claves.h"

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
  int letras = 0;
  bool en_partida = false, partida_acabada = false, tecla_final = false, cierre_pedido = false;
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

// How many passes the nearest ghost needs to reach each cell.
using DISTANCIAS = int[FILAS_MAPA][COLUMNAS_MAPA];
constexpr int LEJOS = 1000;

void distancia_fantasmas(const MAPA& m, const VECT_COOR& g, DISTANCIAS& dist) {
  for (auto& fila : dist)
    for (int& d : fila) d = LEJOS;
  std::vector<std::pair<int, int>> cola;
  for (int i = 0; i < 4; ++i) {
    int f = g[i].y / LADO_CASILLA, c = g[i].x / LADO_CASILLA;
    if (!en_la_cuadricula(f, c) || dist[f][c] == 0) continue;
    dist[f][c] = 0;
    cola.push_back({f, c});
  }
  for (std::size_t k = 0; k < cola.size(); ++k) {
    auto [f, c] = cola[k];
    for (int d = 0; d < 4; ++d) {
      int nf = f + DF[d], nc = c + DC[d];
      if (!libre(m, nf, nc) || dist[nf][nc] <= dist[f][c] + 1) continue;
      dist[nf][nc] = dist[f][c] + 1;
      cola.push_back({nf, nc});
    }
  }
}

// Breadth-first from the player through the cells it reaches before any
// ghost can (`fantasmas` nullptr: every open cell). Returns the first step
// towards the nearest cell `meta` accepts, or towards the reachable cell
// where it stays farthest ahead of the ghosts when `meta` accepts none;
// -1 when it cannot move safely at all.
template <typename META>
int busca(const MAPA& m, int f0, int c0, const DISTANCIAS* fantasmas, META meta, int* pasos, bool refugio) {
  int primero[FILAS_MAPA][COLUMNAS_MAPA];
  int dist[FILAS_MAPA][COLUMNAS_MAPA];
  for (auto& fila : dist)
    for (int& d : fila) d = -1;
  std::vector<std::pair<int, int>> cola;
  cola.reserve(FILAS_MAPA * COLUMNAS_MAPA);
  dist[f0][c0] = 0;
  primero[f0][c0] = -1;
  cola.push_back({f0, c0});
  int mejor = -1, mejor_margen = -LEJOS;
  for (std::size_t k = 0; k < cola.size(); ++k) {
    auto [f, c] = cola[k];
    if (k > 0 && meta(f, c)) {
      if (pasos) *pasos = dist[f][c];
      return primero[f][c];
    }
    if (k > 0 && fantasmas) {
      int margen = std::min((*fantasmas)[f][c] - dist[f][c], 12) * 4 + std::min(dist[f][c], 8);
      if (margen > mejor_margen) {
        mejor_margen = margen;
        mejor = primero[f][c];
      }
    }
    for (int d = 0; d < 4; ++d) {
      int nf = f + DF[d], nc = c + DC[d];
      if (!libre(m, nf, nc) || dist[nf][nc] >= 0) continue;
      if (fantasmas && (*fantasmas)[nf][nc] <= dist[f][c] + 1) continue;
      dist[nf][nc] = dist[f][c] + 1;
      primero[nf][nc] = k == 0 ? d : primero[f][c];
      cola.push_back({nf, nc});
    }
  }
  return refugio ? mejor : -1;
}

// With no safe cell at all: the open neighbour farthest from the ghosts.
int huye(const MAPA& m, int f0, int c0, const DISTANCIAS& g) {
  int mejor = -1, mejor_d = -1;
  for (int d = 0; d < 4; ++d) {
    int f = f0 + DF[d], c = c0 + DC[d];
    if (libre(m, f, c) && g[f][c] > mejor_d) {
      mejor_d = g[f][c];
      mejor = d;
    }
  }
  return mejor;
}

int elige(const VISTA_PASADA& v) {
  const MAPA& m = *v.mapa;
  const VECT_COOR& g = *v.fantasmas;
  int f0 = v.zumy / LADO_CASILLA, c0 = v.zumx / LADO_CASILLA;
  auto es_fantasma = [&](int f, int c) {
    for (int i = 0; i < 4; ++i)
      if (g[i].y / LADO_CASILLA == f && g[i].x / LADO_CASILLA == c) return true;
    return false;
  };
  // Powered with time to spare: a ghost near enough is a meal.
  if (v.estado_zum == SUP && v.pasadas_super < 38) {
    int pasos = 0;
    int d = busca(m, f0, c0, nullptr, es_fantasma, &pasos, false);
    if (d >= 0 && pasos <= 50 - v.pasadas_super - 4) return d;
  }
  DISTANCIAS lejania;
  distancia_fantasmas(m, g, lejania);
  const bool sin_miedo = v.estado_zum == SUP && v.pasadas_super < 44;
  auto es_coco = [&](int f, int c) { return m[f][c] == COCO || m[f][c] == SUPERCOCO; };
  // Kept away from the dots too long (a ghost sitting in the way): take
  // the risk, minding only the ghosts next to the way.
  if (j.sin_comer > 40 && !sin_miedo) {
    for (auto& fila : lejania)
      for (int& x : fila) x = x <= 1 ? 0 : LEJOS;
  }
  int d = busca(m, f0, c0, sin_miedo ? nullptr : &lejania, es_coco, nullptr, true);
  if (d >= 0) return d;
  return huye(m, f0, c0, lejania);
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
  if (j.sin_comer > 80) j.sin_comer = 0;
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
      if (v.puntos >= 6000) {
        const VECT_COOR& g = *v.fantasmas;
        int f0 = v.zumy / LADO_CASILLA, c0 = v.zumx / LADO_CASILLA;
        auto es_fantasma = [&](int f, int c) {
          for (int i = 0; i < 4; ++i)
            if (g[i].y / LADO_CASILLA == f && g[i].x / LADO_CASILLA == c) return true;
          return false;
        };
        int d = busca(*v.mapa, f0, c0, nullptr, es_fantasma, nullptr, false);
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
  for (int n = 0; n < NUM_FASES; ++n) {
    const FASE_VISTA& fv = j.fases[static_cast<std::size_t>(n)];
    if (!fv.vista) continue;
    std::fprintf(f, "| %02d | %d | %d | %d | %d | %ld |\n", n, fv.pasadas, fv.vidas_perdidas, fv.supercocos,
                 fv.fantasmas, fv.puntos_al_final);
  }
  std::fclose(f);
}

const char* informe = nullptr;

void al_salir() {
  if (informe) escribe_informe(informe);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fputs("usage: zumbel_jugador <recording> [final|derrota|clave|cierre] [table.md]\n", stderr);
    return 1;
  }
  const std::string modo = argc >= 3 ? argv[2] : "final";
  if (modo == "final") j.modo = MODO::FINAL;
  else if (modo == "derrota") j.modo = MODO::DERROTA;
  else if (modo == "clave") j.modo = MODO::CLAVE;
  else if (modo == "cierre") j.modo = MODO::CIERRE;
  else {
    std::fprintf(stderr, "zumbel_jugador: no such game as '%s'\n", modo.c_str());
    return 1;
  }
  if (argc == 4) informe = argv[3];
  setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
  setenv("ZUMBEL_GRABAR", argv[1], 1);
  unsetenv("ZUMBEL_REPRODUCIR");
  std::atexit(al_salir);
  // The whole game calibrated, as a player starts it; the shorter ones
  // with no intro and no delay.
  std::vector<const char*> args = {"zumbel"};
  if (j.modo != MODO::FINAL) {
    args.push_back("/NOINTRO");
    args.push_back("/NODELAY");
  }
  LOGICO con_intro = arranque(static_cast<int>(args.size()), args.data());
  pc::prueba::limite_reloj_ms(3LL * 3600 * 1000);
  al_empezar_pasada(al_pasar);
  pc::prueba::al_sondear(al_sondear);
  pc::prueba::al_esperar_tecla(al_esperar_tecla);
  secuencia_principal(con_intro);
}
