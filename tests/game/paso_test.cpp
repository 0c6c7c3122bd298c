// One step of play, watched at every wait: where each figure stands in
// each of the four frames, the cells repainted under them, the waits, the
// step cue, and figures beyond the screen's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "apoyo/pantalla_leida.h"
#include "comun/globales.h"
#include "game/figura.h"
#include "game/paso.h"
#include "maze/pantalla.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"

namespace {

using namespace zumbel;

using prueba_pantalla::ALTO;
using prueba_pantalla::ANCHO;
constexpr int COLOR_FANTASMA[5] = {4, 5, 6, 13, 9};  // ghosts 0-3 and the scared one

// The screen and the clock at the start of every wait of the step.
struct ESPERA {
  prueba_pantalla::COPIA pantalla;
  std::int64_t ns, reloj_us;
  int en(int x, int y) const { return pantalla.en(x, y); }
};
std::vector<ESPERA> esperas;

void al_esperar(std::int64_t ns) { esperas.push_back({prueba_pantalla::copia_pantalla(), ns, pc::prueba::reloj_us()}); }

class PASO : public ::testing::Test {
 protected:
  void SetUp() override {
    prueba_pantalla::arranca_640x480();
    retraso = 0;
    DELAY_LOGICO = FALSO;
    for (int b = 0; b < 5; ++b)
      for (auto& fila : fant[b])
        for (auto& v : fila) v = static_cast<std::int16_t>(COLOR_FANTASMA[b]);
    for (auto& fila : map)
      for (auto& c : fila) c = NADA;
    esperas.clear();
    pc::prueba::al_esperar(al_esperar);
  }
  void TearDown() override {
    esperas.clear();
    retraso = 0;
    DELAY_LOGICO = FALSO;
  }

  // Pixels of colour c on a screen seen at a wait.
  static int cuantos(const ESPERA& e, int c) {
    int n = 0;
    for (auto p : e.pantalla.p) n += p == c;
    return n;
  }
  // The 18 x 18 square at (x, y) all of colour c.
  static bool cuadrado(const ESPERA& e, int x, int y, int c) {
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 18; ++j)
        if (e.en(x + j, y + i) != c) return false;
    return true;
  }

  // One step of these loose figures: the ghosts' cells come back moved.
  void mueve(int x, int y, CURSOR direccion, ESTADO est, const VECT_CURSOR& dir, VECT_COOR& cord) {
    FIGURAS f = figuras(x, y, direccion, est, cord, dir);
    std::memcpy(f.bit_fant, fant, sizeof fant);
    mueve_todo(f, map);
    for (int i = 0; i < 4; ++i) cord[i] = f.fan_coor[i];
  }

  VECT_BITMAP fant;
  MAPA map;
};

// Four ghosts far apart, one each way, with their corners in frames 0-3
// and their cells after the step.
struct GUION {
  COORDENADAS desde;
  CURSOR dir;
  COORDENADAS esquina[4];
  COORDENADAS hasta;
};
const GUION FANTASMAS[4] = {
    {{100, 60}, DERECHA, {{107, 62}, {112, 62}, {117, 62}, {122, 62}}, {120, 60}},
    {{500, 60}, ARRIBA, {{502, 57}, {502, 52}, {502, 47}, {502, 42}}, {500, 40}},
    {{100, 400}, ABAJO, {{102, 407}, {102, 412}, {102, 417}, {102, 422}}, {100, 420}},
    {{500, 400}, IZQUIERDA, {{497, 402}, {492, 402}, {487, 402}, {482, 402}}, {480, 400}},
};

// The player's two cells as they must look in frame `cont` of a step left
// from (320, 240) into a power dot: both cells blank, the power dot, the
// figure over it.
std::vector<int> celdas_del_jugador(int cont, ESTADO est) {
  pc::setcolor(0);
  for (int y = 241; y <= 260; ++y) pc::line(301, y, 341, y);
  pinta_casilla({300, 240}, SUPERCOCO);
  comeizda(330 - 6 * cont, 250, cont, est);
  std::vector<int> r;
  for (int y = 241; y <= 260; ++y)
    for (int x = 301; x <= 341; ++x) r.push_back(pc::prueba::pixel16(x, y));
  return r;
}

std::vector<int> celdas_del_jugador(const ESPERA& e) {
  std::vector<int> r;
  for (int y = 241; y <= 260; ++y)
    for (int x = 301; x <= 341; ++x) r.push_back(e.en(x, y));
  return r;
}

TEST_F(PASO, EachFrameDrawsThePlayerThenEachGhostOneStepFurtherWithAWaitAfterEach) {
  for (ESTADO est : {NORM, SUP}) {
    SCOPED_TRACE(::testing::Message() << "state " << est);
    pc::cleardevice();
    esperas.clear();
    map[12][15] = SUPERCOCO;  // the cell the player enters
    map[3][6] = COCO;         // the cell ghost 0 enters
    VECT_COOR cord;
    VECT_CURSOR dir;
    for (int i = 0; i < 4; ++i) {
      cord[i] = FANTASMAS[i].desde;
      dir[i] = FANTASMAS[i].dir;
    }
    mueve(320, 240, IZQUIERDA, est, dir, cord);
    ASSERT_EQ(esperas.size(), 16u);
    for (int cont = 0; cont < 4; ++cont)
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << cont << " after ghost " << i);
        const ESPERA& e = esperas[4 * cont + i];
        // Ghosts up to i are in this frame, the later ones still in the last.
        for (int j = 0; j < 4; ++j) {
          const int cuadro = j <= i ? cont : cont - 1;
          if (cuadro < 0) continue;
          const COORDENADAS q = FANTASMAS[j].esquina[cuadro];
          EXPECT_TRUE(cuadrado(e, q.x, q.y, COLOR_FANTASMA[est == SUP ? 4 : j]))
              << "ghost " << j << " at " << q.x << "," << q.y;
        }
        if (est == SUP) {
          EXPECT_EQ(cuantos(e, 9), 18 * 18 * (cont == 0 ? i + 1 : 4));
        } else {
          for (int j = 0; j < 4; ++j)
            EXPECT_EQ(cuantos(e, COLOR_FANTASMA[j]), cont == 0 && j > i ? 0 : 18 * 18) << "ghost " << j;
        }
        // The dot ghost 0 walks onto shows until the ghost covers it.
        if (cont == 0) { EXPECT_EQ(e.en(130, 70), 15); }
      }
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(cord[i].x, FANTASMAS[i].hasta.x) << i;
      EXPECT_EQ(cord[i].y, FANTASMAS[i].hasta.y) << i;
    }
    // The player, drawn before the ghosts, is the same all through a frame.
    std::vector<std::vector<int>> jugador;
    for (const ESPERA& e : esperas) jugador.push_back(celdas_del_jugador(e));
    for (int cont = 0; cont < 4; ++cont) {
      const auto esperada = celdas_del_jugador(cont, est);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(jugador[4 * cont + i], esperada) << "frame " << cont << " ghost " << i;
    }
  }
}

TEST_F(PASO, AStepLastsSixteenWaitsAndItsCue) {
  // The same step at retraso 0 and at 12: the difference is the waits and the cue.
  auto paso = [this](int r) {
    retraso = r;
    DELAY_LOGICO = CIERTO;
    pc::cleardevice();
    esperas.clear();
    pc::prueba::borra_tonos();
    VECT_COOR cord;
    VECT_CURSOR dir;
    for (int i = 0; i < 4; ++i) {
      cord[i] = FANTASMAS[i].desde;
      dir[i] = FANTASMAS[i].dir;
    }
    const std::int64_t t0 = pc::prueba::reloj_us();
    mueve(320, 240, ARRIBA, NORM, dir, cord);
    return pc::prueba::reloj_us() - t0;
  };
  const std::int64_t sin_espera = paso(0);
  for (int r : {12, 52}) {
    SCOPED_TRACE(::testing::Message() << "retraso " << r);
    const std::int64_t con_espera = paso(r);
    // Within the microsecond the clock is read to.
    EXPECT_NEAR(static_cast<double>(con_espera - sin_espera), (16 + 1) * r * 1000.0, 1.0);
    ASSERT_EQ(esperas.size(), 16u + 1);  // one after each ghost drawn, then the cue's tone
    for (const ESPERA& e : esperas) EXPECT_EQ(e.ns, r * 1000000LL);
    const auto& tonos = pc::prueba::tonos();
    ASSERT_EQ(tonos.size(), 1u);
    EXPECT_EQ(tonos[0].hercios, 1000u);
    EXPECT_NEAR(static_cast<double>(tonos[0].duracion_us), r * 1000.0, 20);
    EXPECT_GE(tonos[0].inicio_us, esperas[15].reloj_us + r * 1000);  // after the last ghost's wait
  }
}

TEST_F(PASO, NobodyMovingDrawsNothingAndTakesNoTime) {
  DELAY_LOGICO = CIERTO;
  retraso = 52;
  for (int y = 0; y < ALTO; y += 7) pc::putpixel(y % ANCHO, y, 12);
  comeizda(330, 250, 0, NORM);
  map[12][16] = COCO;
  VECT_COOR cord = {{280, 200}, {340, 200}, {280, 160}, {340, 160}};
  const VECT_CURSOR dir = {NO_DEFINIDO, NO_DEFINIDO, NO_DEFINIDO, NO_DEFINIDO};
  std::vector<int> antes;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) antes.push_back(pc::prueba::pixel16(x, y));
  const std::int64_t t0 = pc::prueba::reloj_us();
  mueve(320, 240, NO_DEFINIDO, NORM, dir, cord);
  EXPECT_EQ(pc::prueba::reloj_us(), t0);
  EXPECT_TRUE(esperas.empty());
  EXPECT_TRUE(pc::prueba::tonos().empty());
  const COORDENADAS casa[] = {{280, 200}, {340, 200}, {280, 160}, {340, 160}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cord[i].x, casa[i].x);
    EXPECT_EQ(cord[i].y, casa[i].y);
  }
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) ASSERT_EQ(pc::prueba::pixel16(x, y), antes[y * ANCHO + x]) << x << "," << y;
}

TEST_F(PASO, APlayerAgainstAWallIsLeftAloneAndAStandingGhostIsNotTouched) {
  DELAY_LOGICO = CIERTO;
  retraso = 3;
  comeizda(330, 250, 3, SUP);  // as the last step left the figure
  pc::setcolor(12);
  for (int y = 402; y <= 419; ++y) pc::line(502, y, 519, y);  // ghost 3 standing at (500, 400)
  std::vector<int> antes;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) antes.push_back(pc::prueba::pixel16(x, y));
  VECT_COOR cord;
  VECT_CURSOR dir;
  for (int i = 0; i < 4; ++i) {
    cord[i] = FANTASMAS[i].desde;
    dir[i] = FANTASMAS[i].dir;
  }
  dir[3] = NO_DEFINIDO;
  mueve(320, 240, NO_DEFINIDO, SUP, dir, cord);
  EXPECT_EQ(esperas.size(), 12u);
  EXPECT_TRUE(pc::prueba::tonos().empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cord[i].x, FANTASMAS[i].hasta.x) << i;
    EXPECT_EQ(cord[i].y, FANTASMAS[i].hasta.y) << i;
  }
  EXPECT_EQ(cord[3].x, 500);
  EXPECT_EQ(cord[3].y, 400);
  // Nothing changed but the moving ghosts' cells.
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) {
      bool de_fantasma = false;
      for (int i = 0; i < 3; ++i) {
        const COORDENADAS a = FANTASMAS[i].desde, b = FANTASMAS[i].hasta;
        for (COORDENADAS c : {a, b})
          de_fantasma = de_fantasma || (x > c.x && x <= c.x + 21 && y > c.y && y <= c.y + 20);
      }
      if (!de_fantasma) { ASSERT_EQ(pc::prueba::pixel16(x, y), antes[y * ANCHO + x]) << x << "," << y; }
    }
}

TEST_F(PASO, FiguresBeyondTheEdgesReadEmptyCellsOutsideTheGrid) {
  // Every cell of the grid holds a dot; only cells inside it may show one.
  for (auto& fila : map)
    for (auto& c : fila) c = COCO;
  VECT_COOR cord = {{-143, 240}, {813, 240}, {-5, 100}, {645, 300}};
  const VECT_CURSOR dir = {DERECHA, IZQUIERDA, ABAJO, IZQUIERDA};
  // The player one cell left of the screen moves right into x = -5 ... 15,
  // which is column -1, not column 0.
  mueve(-25, 240, DERECHA, NORM, dir, cord);
  ASSERT_EQ(esperas.size(), 16u);
  EXPECT_EQ(esperas[0].en(5, 250), 0) << "a dot of column 0 drawn for a cell left of it";
  // Ghost 3 at x = 645 (column 32) moves into x = 625 ... 645, column 31.
  EXPECT_EQ(esperas[3].en(630, 310), 0) << "own cell is outside the grid";
  EXPECT_EQ(cord[0].x, -123);
  EXPECT_EQ(cord[1].x, 793);
  EXPECT_EQ(cord[2].y, 120);
  EXPECT_EQ(cord[3].x, 625);
}

}  // namespace
