// Contact between the player and the ghosts, the start cells, an eaten
// ghost sent home and every figure erased after a lost life.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "apoyo/pantalla_leida.h"
#include "game/choques.h"
#include "maze/pantalla.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"

namespace {

using namespace zumbel;

// Places the player and four ghosts at chosen pixel positions and checks the contact rule, the
// start cells, and what sending a ghost home or erasing the figures leaves on the screen. The
// contact and start tests compare returned indices and coordinates. The drawing tests first flood
// the screen with colour 4, so that black pixels show exactly what was erased, and then read the
// pixels back. Positions are the top left corners of cells 20 pixels wide.
const VECT_CURSOR QUIETOS = {NO_DEFINIDO, NO_DEFINIDO, NO_DEFINIDO, NO_DEFINIDO};

// The contact of loose figures: the player at (px, py) going dir.
int contacto_de(const VECT_COOR& vc, int px, int py, const VECT_CURSOR& vd, CURSOR dir) {
  return contacto(figuras(px, py, dir, NORM, vc, vd));
}

using prueba_pantalla::ALTO;
using prueba_pantalla::ANCHO;

class CHOQUES : public ::testing::Test {
 protected:
  // Each test starts in graphics mode, which the drawing tests need before they can paint or read
  // pixels.
  void SetUp() override { prueba_pantalla::arranca_640x480(); }
  static void fondo(int color) {
    pc::setcolor(color);
    for (int y = 0; y < ALTO; ++y) pc::line(0, y, ANCHO - 1, y);
  }
};

// The area an erased figure blackens: 21 columns by 20 rows, one pixel in from the corner. For a
// cell at (100, 60) that is x 101 to 121 and y 61 to 80, so it reaches into the next column.
bool en_casilla(int x, int y, COORDENADAS c) { return x >= c.x + 1 && x <= c.x + 21 && y >= c.y + 1 && y <= c.y + 20; }

TEST_F(CHOQUES, AGhostTouchesOnThePlayersCellOrAheadComingStraightOrStanding) {
  const CURSOR todas[] = {ARRIBA, DERECHA, ABAJO, IZQUIERDA, NO_DEFINIDO};
  struct DELANTE {
    CURSOR dir;
    int dx, dy;
    CURSOR de_frente;
  };
  // Each row gives the player's direction, the offset of the cell ahead, and the ghost direction
  // that meets the player head on.
  const DELANTE delantes[] = {
      {ARRIBA, 0, -20, ABAJO}, {DERECHA, 20, 0, IZQUIERDA}, {ABAJO, 0, 20, ARRIBA}, {IZQUIERDA, -20, 0, DERECHA}};
  for (int i = 0; i < 4; ++i) {
    // Ghost i ahead of the player; the others far away.
    for (const DELANTE& d : delantes)
      for (CURSOR vd : todas) {
        VECT_COOR vc = {{20, 20}, {40, 20}, {60, 20}, {80, 20}};
        VECT_CURSOR dirs = {vd, vd, vd, vd};
        vc[i] = {320 + d.dx, 240 + d.dy};
        // With the player at (320, 240) going ARRIBA, a ghost at (320, 220) counts if it goes
        // ABAJO or stands still; in the other three directions the answer is -1.
        const int esperado = vd == d.de_frente || vd == NO_DEFINIDO ? i : -1;
        EXPECT_EQ(contacto_de(vc, 320, 240, dirs, d.dir), esperado)
            << "ghost " << i << " player " << d.dir << " ghost dir " << vd;
        // A player that stands meets only a ghost on its own cell.
        EXPECT_EQ(contacto_de(vc, 320, 240, dirs, NO_DEFINIDO), -1);
      }
    // On the player's own cell: found whatever the two directions.
    for (CURSOR dir : todas)
      for (CURSOR vd : todas) {
        VECT_COOR vc = {{20, 20}, {40, 20}, {60, 20}, {80, 20}};
        VECT_CURSOR dirs = {ARRIBA, ARRIBA, ARRIBA, ARRIBA};
        vc[i] = {320, 240};
        dirs[i] = vd;
        EXPECT_EQ(contacto_de(vc, 320, 240, dirs, dir), i) << "ghost " << i << " on the cell, " << dir << " " << vd;
      }
  }
}

TEST_F(CHOQUES, OnlyTheCellAheadCountsAndTheFirstGhostWins) {
  struct CASO {
    const char* que;
    VECT_COOR vc;
    VECT_CURSOR vd;
    CURSOR dir;
    int esperado;
  };
  // Where two ghosts touch, the lower index wins, even when that ghost is only ahead and the other
  // is on the player's own cell. A ghost ahead but going away does not count, so it cannot hide a
  // later one.
  const CASO casos[] = {
      {"beside, coming at the player's side",
       {{0, 0}, {340, 240}, {0, 0}, {0, 0}},
       {ARRIBA, IZQUIERDA, ARRIBA, ARRIBA},
       ARRIBA,
       -1},
      {"two cells ahead", {{0, 0}, {0, 0}, {320, 200}, {0, 0}}, {ARRIBA, ARRIBA, ABAJO, ARRIBA}, ARRIBA, -1},
      {"diagonally ahead", {{340, 220}, {0, 0}, {0, 0}, {0, 0}}, {IZQUIERDA, ARRIBA, ABAJO, ARRIBA}, ARRIBA, -1},
      {"behind, coming after it", {{0, 0}, {0, 0}, {320, 260}, {0, 0}}, {ARRIBA, ARRIBA, ARRIBA, ARRIBA}, ARRIBA, -1},
      {"ghosts 1 and 3 both touching",
       {{0, 0}, {320, 220}, {0, 0}, {320, 240}},
       {ARRIBA, ABAJO, ARRIBA, DERECHA},
       ARRIBA,
       1},
      {"ghost 3 on the cell, 2 ahead going away",
       {{0, 0}, {0, 0}, {300, 240}, {320, 240}},
       {ARRIBA, ARRIBA, IZQUIERDA, ABAJO},
       IZQUIERDA,
       3},
      {"facing a wall: only the own cell",
       {{0, 0}, {320, 220}, {320, 240}, {0, 0}},
       {ARRIBA, NO_DEFINIDO, DERECHA, ARRIBA},
       NO_DEFINIDO,
       2},
      {"nobody near", {{280, 200}, {340, 200}, {280, 160}, {340, 160}}, {ABAJO, ABAJO, ABAJO, ABAJO}, ARRIBA, -1},
  };
  for (const CASO& c : casos) EXPECT_EQ(contacto_de(c.vc, 320, 240, c.vd, c.dir), c.esperado) << c.que;
}

TEST_F(CHOQUES, GhostsStartAroundThePlayersStart) {
  // The game's start, from the screen, is the one the data tool's checks
  // and previews take from the constants.
  const COORDENADAS inicio = inicio_zum();
  EXPECT_EQ(inicio.x, ZUMX_INICIO);
  EXPECT_EQ(inicio.y, ZUMY_INICIO);
  VECT_COOR vc;
  inicializa_coordenadas(vc, 320, 240);
  const COORDENADAS esperadas[] = {{280, 200}, {340, 200}, {280, 160}, {340, 160}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(vc[i].x, esperadas[i].x) << i;
    EXPECT_EQ(vc[i].y, esperadas[i].y) << i;
  }
  // A second origin shows that the cells are relative to the given point: the first ghost is 40
  // left and 40 up, so (100, 120) gives (60, 80).
  inicializa_coordenadas(vc, 100, 120);
  const COORDENADAS desde_otro[] = {{60, 80}, {120, 80}, {60, 40}, {120, 40}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(vc[i].x, desde_otro[i].x) << i;
    EXPECT_EQ(vc[i].y, desde_otro[i].y) << i;
  }
}

TEST_F(CHOQUES, AnEatenGhostGoesHomeAndOnlyItsCellIsBlackened) {
  const COORDENADAS casa[] = {{280, 200}, {340, 200}, {280, 160}, {340, 160}};
  for (int n = 0; n < 4; ++n) {
    fondo(4);
    VECT_COOR vc = {{100, 60}, {200, 60}, {300, 60}, {400, 60}};
    // Copied before the call, which overwrites the entry; the pixel check needs the old cell.
    const COORDENADAS estaba = vc[n];
    muere_fantasma(n, vc);
    EXPECT_EQ(vc[n].x, casa[n].x) << n;
    EXPECT_EQ(vc[n].y, casa[n].y) << n;
    for (int i = 0; i < 4; ++i)
      if (i != n) { EXPECT_EQ(vc[i].x, 100 * (i + 1)) << "ghost " << i << " moved"; }
    // Scanning the whole screen also proves that nothing is drawn at the ghost's home cell.
    for (int y = 0; y < ALTO; ++y)
      for (int x = 0; x < ANCHO; ++x)
        ASSERT_EQ(pc::prueba::pixel16(x, y), en_casilla(x, y, estaba) ? 0 : 4) << n << ": " << x << "," << y;
  }
  // No such ghost: nothing moves, nothing is drawn.
  for (int n : {-1, 4, 1000}) {
    fondo(4);
    VECT_COOR vc = {{100, 60}, {200, 60}, {300, 60}, {400, 60}};
    muere_fantasma(n, vc);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(vc[i].x, 100 * (i + 1)) << n;
    // This pixel lies inside ghost 0's cell, x 101 to 121 and y 61 to 80, and would no longer be
    // colour 4 if that cell had been erased.
    EXPECT_EQ(pc::prueba::pixel16(111, 70), 4) << n;
  }
}

TEST_F(CHOQUES, ErasingEveryFigureRedrawsTheDotsUnderTheGhostsOnly) {
  MAPA map;
  for (auto& fila : map)
    for (auto& c : fila) c = NADA;
  // Map indices are pixels divided by 20, row first: the player at (320, 240) is row 12, column
  // 16.
  map[12][16] = COCO;       // under the player: not repainted
  map[3][5] = SUPERCOCO;    // under ghost 0
  map[3][8] = COCO;         // under ghost 1
  map[10][10] = SUPERCOCO;  // under no figure: left as the screen has it
  fondo(4);
  // Ghost 2 stands on an empty cell and must leave plain black. Ghost 3 would be in column -2,
  // outside the map, and its area covers no visible pixel.
  const VECT_COOR vc = {{100, 60}, {160, 60}, {400, 300}, {-40, 240}};  // ghost 3 beyond the left edge
  borra_tolmundo(figuras(320, 240, NO_DEFINIDO, NORM, vc, QUIETOS), map);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) {
      const int p = pc::prueba::pixel16(x, y);
      // Distances to the centres of the two dots, 10 pixels in from the corners (100, 60) and
      // (160, 60).
      const double d0 = std::hypot(x - 110, y - 70), d1 = std::hypot(x - 170, y - 70);
      // The dots are tested before the erased cells because they lie inside them. Well within the
      // radius a pixel must be white; the next branch allows black or white in a one-pixel ring,
      // where the rounding of the circle decides.
      if (d0 <= 3.5 || d1 <= 1.5) {
        ASSERT_EQ(p, 15) << x << "," << y;
      } else if (d0 <= 4.5 || d1 <= 2.5) {
        ASSERT_TRUE(p == 0 || p == 15) << x << "," << y;
      } else {
        bool borrada = en_casilla(x, y, {320, 240});
        for (const COORDENADAS& c : vc) borrada = borrada || en_casilla(x, y, c);
        // The cell at row 10, column 10 falls here too and must still be colour 4, as no figure
        // covers its dot.
        ASSERT_EQ(p, borrada ? 0 : 4) << x << "," << y;
      }
    }
}

}  // namespace
