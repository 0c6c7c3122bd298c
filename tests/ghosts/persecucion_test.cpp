// Ghost steering: the wanted direction, the wandering draw, the four case
// orders of a random direction, walls and the grid's edge, and the number
// of draws each call makes.
#include <gtest/gtest.h>

#include <vector>

#include "azar_guion.h"
#include "ghosts/persecucion.h"
#include "platform/azar.h"
#include "platform/plataforma.h"

namespace {

using namespace zumbel;
using guion::RANGO;

struct CELDA_XY {
  int c, r;
};

struct LAB {
  LABERINTO l;
  LAB() {
    for (auto& fila : l)
      for (auto& celda : fila) celda = NON;
  }
  void muro(int c, int r) { l[r][c] = WALL; }
  void sella(int c, int r) {
    muro(c, r - 1);
    muro(c + 1, r);
    muro(c, r + 1);
    muro(c - 1, r);
  }
};

COORDENADAS en(CELDA_XY p) { return {p.c * LADO_CASILLA, p.r * LADO_CASILLA}; }

// A draw scaled by 50 that makes the ghost follow the rule (any of 1 to 16)
// or wander (0, 17 or 34); a random direction's case as the parities of its
// two draws.
RANGO listo() { return {guion::da(50, 1).minimo, guion::da(50, 16).maximo}; }
RANGO tonto(int a = 0) { return guion::da(50, a); }
std::vector<RANGO> caso(int n) { return {guion::par_impar(100, n / 2), guion::par_impar(100, n % 2)}; }
std::vector<RANGO> y(std::vector<RANGO> a, const std::vector<RANGO>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Ghosts 1 to 3 wait in sealed cells: each makes its three draws and gets
// NO_DEFINIDO, so the case under test is ghost 0.
constexpr CELDA_XY SELLADAS[3] = {{20, 15}, {24, 15}, {28, 15}};

struct CASO {
  const char* nombre;
  CELDA_XY fantasma, jugador;
  ESTADO e;
  std::vector<CELDA_XY> muros;
  std::vector<RANGO> tiradas;  // ghost 0's draws
  CURSOR esperado;
};

void comprueba(const CASO& c) {
  SCOPED_TRACE(c.nombre);
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  LAB lab;
  for (auto s : SELLADAS) lab.sella(s.c, s.r);
  for (auto m : c.muros) lab.muro(m.c, m.r);
  VECT_COOR cor = {en(c.fantasma), en(SELLADAS[0]), en(SELLADAS[1]), en(SELLADAS[2])};
  unsigned semilla = guion::semilla_para(c.tiradas);
  pc::srand(semilla);
  // Whatever the vector held before, every entry is written.
  CURSOR antes = c.esperado == NO_DEFINIDO ? ARRIBA : NO_DEFINIDO;
  VECT_CURSOR dir = {antes, DERECHA, ABAJO, IZQUIERDA};
  busca_zum(lab.l, c.e, cor, en(c.jugador).x, en(c.jugador).y, dir);
  EXPECT_EQ(dir[0], c.esperado);
  for (int n = 1; n < 4; ++n) EXPECT_EQ(dir[n], NO_DEFINIDO) << n;
  // Ghost 0's draws, then three for each sealed ghost, and not one more.
  int hechas = static_cast<int>(c.tiradas.size()) + 9;
  EXPECT_EQ(pc::rand(), guion::tirada(semilla, hechas + 1));
}

TEST(BUSCA_ZUM, TheRuleTheWanderingDrawAndWalls) {
  const CASO casos[] = {
      {"longer axis right", {5, 5}, {9, 7}, NORM, {}, {listo()}, DERECHA},
      {"tie picks horizontal", {5, 5}, {7, 7}, NORM, {}, {listo()}, DERECHA},
      {"tie, fleeing", {5, 5}, {7, 7}, SUP, {}, {listo()}, IZQUIERDA},
      {"player above, fleeing", {10, 9}, {10, 6}, SUP, {}, {listo()}, ABAJO},
      {"player above", {10, 9}, {10, 6}, NORM, {}, {listo()}, ARRIBA},
      {"player left", {9, 5}, {2, 6}, NORM, {}, {listo()}, IZQUIERDA},
      {"player left, fleeing", {9, 5}, {2, 6}, SUP, {}, {listo()}, DERECHA},
      {"player below", {6, 2}, {5, 9}, NORM, {}, {listo()}, ABAJO},
      {"player below, fleeing", {6, 2}, {5, 9}, SUP, {}, {listo()}, ARRIBA},
      {"on the player's cell", {8, 8}, {8, 8}, NORM, {}, {listo()}, ARRIBA},
      {"on the player's cell, fleeing", {8, 8}, {8, 8}, SUP, {}, {listo()}, ABAJO},
      {"largest following draw", {5, 5}, {9, 7}, NORM, {}, {guion::da(50, 49)}, DERECHA},
      {"just below a wandering draw", {5, 5}, {9, 7}, NORM, {}, {guion::da(50, 16)}, DERECHA},
      // Wandering: the random direction, whatever the rule wants.
      {"wanders, case 1", {5, 5}, {9, 7}, NORM, {}, y({tonto(0)}, caso(1)), ABAJO},
      {"wanders at 17, case 0", {5, 5}, {9, 7}, NORM, {}, y({tonto(17)}, caso(0)), ARRIBA},
      {"wanders at 34, case 3", {5, 5}, {9, 7}, NORM, {}, y({tonto(34)}, caso(3)), IZQUIERDA},
      // The wanted cell is a wall: a random direction, maybe straight back.
      {"wanted wall, back", {5, 5}, {9, 5}, NORM, {{6, 5}}, y({listo()}, caso(3)), IZQUIERDA},
      {"wanted wall, case 2", {5, 5}, {9, 5}, NORM, {{6, 5}}, y({listo()}, caso(2)), ARRIBA},
      // A dead end opening downwards: every case takes the one way out.
      {"dead end, case 0", {12, 4}, {12, 1}, NORM, {{12, 3}, {11, 4}, {13, 4}}, y({listo()}, caso(0)), ABAJO},
      {"dead end, case 1", {12, 4}, {12, 1}, NORM, {{12, 3}, {11, 4}, {13, 4}}, y({tonto()}, caso(1)), ABAJO},
      {"dead end, case 2", {12, 4}, {12, 1}, SUP, {{12, 3}, {11, 4}, {13, 4}}, y({tonto(17)}, caso(2)), ABAJO},
      {"dead end, case 3", {12, 4}, {12, 1}, NORM, {{12, 3}, {11, 4}, {13, 4}}, y({listo()}, caso(3)), ABAJO},
      // A closed cell: nowhere to go, whatever the draws and the state.
      {"closed, following", {3, 3}, {9, 9}, NORM, {{3, 2}, {4, 3}, {3, 4}, {2, 3}}, y({listo()}, caso(2)), NO_DEFINIDO},
      {"closed, fleeing", {3, 3}, {9, 9}, SUP, {{3, 2}, {4, 3}, {3, 4}, {2, 3}}, y({listo()}, caso(1)), NO_DEFINIDO},
      {"closed, wandering", {3, 3}, {9, 9}, NORM, {{3, 2}, {4, 3}, {3, 4}, {2, 3}}, y({tonto()}, caso(0)), NO_DEFINIDO},
      // Off the grid counts as a wall.
      {"top-left corner, flees up", {0, 0}, {0, 5}, SUP, {}, y({listo()}, caso(0)), ABAJO},
      {"left edge, chases left", {0, 9}, {0, 9}, NORM, {{0, 8}}, y({listo()}, caso(3)), ABAJO},
      {"right edge, wanders right", {31, 18}, {5, 5}, NORM, {}, y({tonto()}, caso(2)), ARRIBA},
      {"bottom edge, flees down", {7, 18}, {7, 10}, SUP, {{6, 18}}, y({listo()}, caso(1)), DERECHA},
  };
  for (const auto& c : casos) comprueba(c);
}

TEST(BUSCA_ZUM, GhostsAreSteeredInOrderEachWithItsOwnDraws) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  LAB lab;
  lab.muro(6, 10);  // ghost 2 wants right and meets a wall
  VECT_COOR cor = {en({5, 5}), en({20, 5}), en({5, 10}), en({20, 10})};
  // Ghost 0 wanders (case 1), ghost 1 follows, ghost 2 meets its wall
  // (case 3), ghost 3 follows: eight draws.
  std::vector<RANGO> tiradas = y(y(y({tonto()}, caso(1)), {listo(), listo()}), y(caso(3), {listo()}));
  unsigned semilla = guion::semilla_para(tiradas);
  pc::srand(semilla);
  VECT_CURSOR dir = {NO_DEFINIDO, NO_DEFINIDO, NO_DEFINIDO, NO_DEFINIDO};
  busca_zum(lab.l, NORM, cor, en({12, 8}).x, en({12, 8}).y, dir);
  EXPECT_EQ(dir[0], ABAJO);
  EXPECT_EQ(dir[1], IZQUIERDA);
  EXPECT_EQ(dir[2], IZQUIERDA);
  EXPECT_EQ(dir[3], IZQUIERDA);
  EXPECT_EQ(pc::rand(), guion::tirada(semilla, 9));
}

TEST(INTELIGENCIA_ALEATORIA, WandersForMultiplesOfSeventeen) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  struct {
    int r;
    INTELIGENCIA esperada;
  } casos[] = {{0, TONTO},     {655, TONTO},   {656, LISTO},   {11141, LISTO}, {11142, TONTO}, {11796, TONTO},
               {11797, LISTO}, {22282, LISTO}, {22283, TONTO}, {22937, TONTO}, {22938, LISTO}, {32767, LISTO}};
  for (auto c : casos) {
    unsigned semilla = guion::semilla_para({{c.r, c.r}});
    pc::srand(semilla);
    EXPECT_EQ(genera_inteligencia_aleatoria(), c.esperada) << c.r;
    EXPECT_EQ(pc::rand(), guion::tirada(semilla, 2)) << "one draw";
  }
}

TEST(DIRECCION_ALEATORIA, EachCaseTriesTheNeighboursInItsOwnOrder) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  // Open neighbours of the ghost on (10, 10), then the answer of cases 0 to 3.
  struct {
    const char* nombre;
    bool arriba, derecha, abajo, izquierda;
    CURSOR respuesta[4];
  } casos[] = {
      {"all four", true, true, true, true, {ARRIBA, ABAJO, DERECHA, IZQUIERDA}},
      {"vertical corridor", true, false, true, false, {ARRIBA, ABAJO, ARRIBA, ARRIBA}},
      {"horizontal corridor", false, true, false, true, {IZQUIERDA, DERECHA, DERECHA, IZQUIERDA}},
      {"right and down", false, true, true, false, {ABAJO, ABAJO, DERECHA, ABAJO}},
      {"up and left", true, false, false, true, {ARRIBA, IZQUIERDA, ARRIBA, IZQUIERDA}},
      {"up only", true, false, false, false, {ARRIBA, ARRIBA, ARRIBA, ARRIBA}},
      {"right only", false, true, false, false, {DERECHA, DERECHA, DERECHA, DERECHA}},
      {"left only", false, false, false, true, {IZQUIERDA, IZQUIERDA, IZQUIERDA, IZQUIERDA}},
      {"none", false, false, false, false, {NO_DEFINIDO, NO_DEFINIDO, NO_DEFINIDO, NO_DEFINIDO}},
  };
  for (const auto& c : casos) {
    LAB lab;
    if (!c.arriba) lab.muro(10, 9);
    if (!c.derecha) lab.muro(11, 10);
    if (!c.abajo) lab.muro(10, 11);
    if (!c.izquierda) lab.muro(9, 10);
    // The ghost asked about is the third; the others stand elsewhere.
    VECT_COOR cor = {en({1, 1}), en({30, 17}), en({10, 10}), en({1, 17})};
    for (int n = 0; n < 4; ++n) {
      unsigned semilla = guion::semilla_para(caso(n));
      pc::srand(semilla);
      EXPECT_EQ(direccion_aleatoria(lab.l, cor, 2), c.respuesta[n]) << c.nombre << ", case " << n;
      EXPECT_EQ(pc::rand(), guion::tirada(semilla, 3)) << "both draws made";
    }
  }
}

}  // namespace
