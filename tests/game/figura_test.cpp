// The player's figure: every facing, mouth frame and colour on a blackened
// cell, drawn without a pixel spilling out of its disc; standing, turned
// back to yellow and blinking after a lost life.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "apoyo/pantalla_leida.h"
#include "apoyo/sector.h"
#include "comun/globales.h"
#include "game/figura.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"

namespace {

using namespace zumbel;

using prueba_pantalla::ALTO;
using prueba_pantalla::ANCHO;
using prueba_pantalla::copia_pantalla;
using prueba_sector::angulo;
using prueba_sector::dentro_del_sector;
using prueba_sector::GRADO;

// Copies the whole screen row by row, so pixel (x, y) sits at p[y * ANCHO + x]. The tests index
// the copy this way and also compare two copies whole.
std::vector<int> foto() {
  std::vector<int> p(ANCHO * ALTO);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) p[y * ANCHO + x] = pc::prueba::pixel16(x, y);
  return p;
}

// The values index NOMBRE and the rows of BOCAS, so the three must keep the same order.
enum MIRA { A_ARRIBA, A_DERECHA, A_ABAJO, A_IZQUIERDA };
const char* const NOMBRE[] = {"up", "right", "down", "left"};

// Here x and y are the figure's centre, not its cell's corner: the cell at (320, 240) has its
// centre at (330, 250).
void dibuja(MIRA m, int x, int y, int cont, ESTADO e) {
  switch (m) {
    case A_ARRIBA: comearriba(x, y, cont, e); break;
    case A_DERECHA: comedcha(x, y, cont, e); break;
    case A_ABAJO: comeabajo(x, y, cont, e); break;
    case A_IZQUIERDA: comeizda(x, y, cont, e); break;
  }
}

// The mouth of each facing: frames 0 and 2, then frame 3 (from, through).
struct BOCA {
  // Degrees, counterclockwise with 90 pointing up. The second number is a width, not an end angle:
  // {60, 65} runs from 60 to 125.
  double desde, barrido;
};
// Rows follow MIRA. The column is picked with cont == 3, so frames 0 and 2 share the first entry
// and frame 3 takes the second. Frame 1 has no entry because its mouth is shut, and callers must
// treat it apart.
const BOCA BOCAS[4][2] = {
    {{60, 65}, {45, 95}}, {{-40, 70}, {-60, 105}}, {{235, 65}, {220, 95}}, {{140, 70}, {120, 105}}};

class FIGURA : public ::testing::Test {
 protected:
  void SetUp() override {
    prueba_pantalla::arranca_640x480();
    // These are globals that outlive a test, so each test starts again from no delay.
    retraso = 0;
    DELAY_LOGICO = FALSO;
  }

  // Red everywhere but the two cells the figure moves across, blackened as
  // the step animation leaves them; a stale fill colour set.
  static void prepara(int x0, int x1) {
    pc::setcolor(4);
    for (int y = 0; y < ALTO; ++y) pc::line(0, y, ANCHO - 1, y);
    pc::setcolor(0);
    // The rows fit a centre at y = 250, and x0 to x1 must hold the whole disc. Otherwise red
    // pixels would lie inside it, and the check for black or body colour would fail.
    for (int y = 241; y <= 260; ++y) pc::line(x0, y, x1, y);
    // Colour 9 is neither the background nor a body colour, so a figure filled with the style left
    // over from before shows up at once.
    pc::setfillstyle(pc::SOLID_FILL, 9);
  }
};

TEST_F(FIGURA, EveryFacingFrameAndColourStaysInsideItsDiscWithItsMouthBlack) {
  struct CENTRO {
    int x, y;
  };
  // On its cell's centre, and further on in a step, between two cells.
  for (CENTRO c : {CENTRO{330, 250}, CENTRO{348, 250}})
    for (MIRA m : {A_ARRIBA, A_DERECHA, A_ABAJO, A_IZQUIERDA})
      for (ESTADO e : {NORM, SUP})
        for (int cont = 0; cont < 4; ++cont) {
          SCOPED_TRACE(::testing::Message()
                       << "facing " << NOMBRE[m] << " frame " << cont << " state " << e << " at " << c.x << "," << c.y);
          const int col = e == SUP ? 10 : 14;
          // One black strip serves both centres: the discs reach from x = 323 to 337 and from 341
          // to 355.
          prepara(321, 361);
          const auto antes = foto();
          dibuja(m, c.x, c.y, cont, e);
          int cuerpo = 0;
          for (int y = 0; y < ALTO; ++y)
            for (int x = 0; x < ANCHO; ++x) {
              // Distance from the centre decides which rule holds for a pixel: beyond 7.5 it must
              // be untouched, within it must be black or the body colour, and between 2.5 and 6.5
              // its angle is judged too.
              const double d = std::hypot(x - c.x, y - c.y);
              const int p = pc::prueba::pixel16(x, y);
              if (d > 7.5) {
                ASSERT_EQ(p, antes[y * ANCHO + x]) << x << "," << y << " outside the figure";
                continue;
              }
              ASSERT_TRUE(p == 0 || p == col) << x << "," << y << " is " << p;
              cuerpo += p == col;
              if (d < 2.5 || d > 6.5) continue;  // the centre and the rim belong to outlines
              // A tolerance of 1.5 pixels turned into an angle, which widens towards the centre:
              // about 29 degrees at d = 3 and 14 at d = 6. Pixels this close to an edge of the
              // mouth may be either colour.
              const double margen = 1.5 / d / GRADO;
              // Positive inside the mouth, negative outside it. The -360 for the closed frame lies
              // below any -margen, so every pixel tested there must be body.
              const double dentro = cont == 1 ? -360
                                              : dentro_del_sector(angulo(c.x, c.y, x, y), BOCAS[m][cont == 3].desde,
                                                                  BOCAS[m][cont == 3].barrido);
              if (dentro > margen) { ASSERT_EQ(p, 0) << x << "," << y << " in the mouth"; }
              if (dentro < -margen) { ASSERT_EQ(p, col) << x << "," << y << " on the body"; }
            }
          // The body's share of the disc: at least what lies inside the rim
          // (133 pixels), at most the whole disc with its rim (177 pixels).
          const double resto = (360 - (cont == 1 ? 0 : BOCAS[m][cont == 3].barrido)) / 360;
          // For frame 0 facing up the mouth takes 65 of 360 degrees, so resto is about 0.82 and
          // the body must count from 103 to 151 pixels.
          EXPECT_GE(cuerpo, 133 * resto - 6);
          EXPECT_LE(cuerpo, 177 * resto + 6);
        }
}

TEST_F(FIGURA, AStepShowsOpenClosedOpenWideOpen) {
  for (MIRA m : {A_ARRIBA, A_DERECHA, A_ABAJO, A_IZQUIERDA}) {
    SCOPED_TRACE(NOMBRE[m]);
    std::vector<std::vector<int>> cuadros;
    std::vector<int> cuerpos;
    for (int cont = 0; cont < 4; ++cont) {
      // Repainted before every frame, so that a mouth cannot inherit body pixels from the frame
      // before and the counts belong to one frame alone.
      prepara(321, 341);
      dibuja(m, 330, 250, cont, NORM);
      cuadros.push_back(foto());
      int n = 0;
      for (int p : cuadros.back()) n += p == 14;
      cuerpos.push_back(n);
    }
    // Whole screens are compared, so frames 0 and 2 must match pixel for pixel. The body counts
    // then order the mouths: closed, open, wide open.
    EXPECT_EQ(cuadros[0], cuadros[2]);
    EXPECT_GT(cuerpos[1], cuerpos[0]);
    EXPECT_GT(cuerpos[0], cuerpos[3]);
  }
}

TEST_F(FIGURA, AFrameOutsideZeroToThreeDrawsNothingButSetsTheColour) {
  for (MIRA m : {A_ARRIBA, A_DERECHA, A_ABAJO, A_IZQUIERDA})
    for (ESTADO e : {NORM, SUP})
      for (int cont : {-1, 4, 100}) {
        prepara(321, 341);
        const auto antes = foto();
        // Colour 3 is neither 10 nor 14, so the getcolor check passes only if the call itself set
        // the colour, even though it drew nothing.
        pc::setcolor(3);
        dibuja(m, 330, 250, cont, e);
        EXPECT_EQ(foto(), antes) << NOMBRE[m] << " frame " << cont;
        EXPECT_EQ(pc::getcolor(), e == SUP ? 10 : 14);
      }
}

TEST_F(FIGURA, AtTheScreensEdgesOnlyTheVisiblePartIsDrawn) {
  for (MIRA m : {A_ARRIBA, A_DERECHA, A_ABAJO, A_IZQUIERDA})
    for (int cx : {-9, -3, 2, 637, 643}) {
      SCOPED_TRACE(::testing::Message() << NOMBRE[m] << " at " << cx);
      prepara(0, ANCHO - 1);
      const auto antes = foto();
      // The four frames are drawn over one another without repainting, since only pixels outside
      // the disc are checked. At cx = -9 the disc ends at x = -1.5, so the whole visible screen
      // must stay as it was.
      for (int cont = 0; cont < 4; ++cont) dibuja(m, cx, 250, cont, NORM);
      for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x)
          if (std::hypot(x - cx, y - 250) > 7.5) {
            ASSERT_EQ(pc::prueba::pixel16(x, y), antes[y * ANCHO + x]) << x << "," << y;
          }
    }
}

TEST_F(FIGURA, StandingFigureIsFrameZeroOfItsFacing) {
  struct CASO {
    CURSOR dir;
    MIRA como;
  };
  // With no direction the figure is expected to look left, the same as IZQUIERDA.
  for (CASO c : {CASO{ARRIBA, A_ARRIBA}, CASO{DERECHA, A_DERECHA}, CASO{ABAJO, A_ABAJO}, CASO{IZQUIERDA, A_IZQUIERDA},
                 CASO{NO_DEFINIDO, A_IZQUIERDA}})
    for (ESTADO e : {NORM, SUP}) {
      prepara(321, 341);
      dibuja(c.como, 330, 250, 0, e);
      const auto esperada = foto();
      prepara(321, 341);
      // Takes the cell's corner, while dibuja above took the centre, 10 pixels further right and
      // down. Both must give the same screen.
      refresca_zum(320, 240, e, c.dir);
      EXPECT_EQ(foto(), esperada) << "direction " << c.dir << " state " << e;
    }
}

TEST_F(FIGURA, PowerRunningOutTurnsTheGreenFigureYellowInPlace) {
  struct CASO {
    CURSOR dir;
    MIRA como;
  };
  for (CASO c : {CASO{ARRIBA, A_ARRIBA}, CASO{DERECHA, A_DERECHA}, CASO{ABAJO, A_ABAJO}, CASO{IZQUIERDA, A_IZQUIERDA},
                 CASO{NO_DEFINIDO, A_IZQUIERDA}})
    for (int cont : {0, 3}) {  // as it stands, and as a step leaves it, wide open
      SCOPED_TRACE(::testing::Message() << "direction " << c.dir << " frame " << cont);
      prepara(321, 341);
      dibuja(c.como, 330, 250, cont, SUP);
      const auto verde = foto();
      // The call is not told which frame is showing, yet the mouth must keep its shape, whether
      // open or wide open.
      zum_normalito(320, 240, c.dir);
      int amarillos = 0;
      for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x) {
          const int antes = verde[y * ANCHO + x];
          // Exact for the whole screen: green becomes yellow, and every other pixel, the black
          // mouth included, keeps its colour.
          ASSERT_EQ(pc::prueba::pixel16(x, y), antes == 10 ? 14 : antes) << x << "," << y;
          amarillos += antes == 10;
        }
      // Without this count the loop above would also pass if no green figure had been drawn at
      // all.
      EXPECT_GT(amarillos, 80);
    }
}

// Kept outside the test because the plain function that fills them has no other way to reach them.
// They must be cleared before each run, or the count of 40 would include earlier waits.
std::vector<int> colores_al_esperar;
std::vector<std::int64_t> esperas_ns;
void mira_la_figura(std::int64_t ns) {
  // This pixel is 6 above the centre (330, 250), on the body of a figure facing left and clear of
  // its mouth, so it shows the colour of the latest fill.
  colores_al_esperar.push_back(pc::prueba::pixel16(330, 244));
  esperas_ns.push_back(ns);
}

TEST_F(FIGURA, ALostLifeBlinksBlueAndYellowFortyTimesEndingYellow) {
  for (int r : {0, 7, 52}) {
    SCOPED_TRACE(::testing::Message() << "retraso " << r);
    prepara(321, 341);
    comeizda(330, 250, 0, SUP);
    const auto antes = foto();
    retraso = r;
    colores_al_esperar.clear();
    esperas_ns.clear();
    pc::prueba::al_esperar(mira_la_figura);
    const std::int64_t t0 = pc::prueba::reloj_us();
    muere_zum(320, 240);
    const std::int64_t t1 = pc::prueba::reloj_us();
    pc::prueba::al_esperar(nullptr);
    // Forty waits are required even when retraso is 0. This must be an ASSERT, because the loop
    // below indexes both lists up to 39.
    ASSERT_EQ(colores_al_esperar.size(), 40u);
    for (int i = 0; i < 40; ++i) {
      // Even fills are blue and odd ones yellow, so the last, number 39, leaves the figure yellow.
      EXPECT_EQ(colores_al_esperar[i], i % 2 ? 14 : 1) << "fill " << i;
      EXPECT_EQ(esperas_ns[i], r * 1000000LL) << "fill " << i;
    }
    // The waits are the blink's length; the fills add their drawing time.
    EXPECT_GE(t1 - t0, 40LL * r * 1000);
    // Drawing may add less than 1 ms per fill on average: with retraso 7 the blink takes at least
    // 280 ms and under 320 ms.
    EXPECT_LT(t1 - t0, 40LL * r * 1000 + 40 * 1000);
    for (int y = 0; y < ALTO; ++y)
      for (int x = 0; x < ANCHO; ++x) {
        const int a = antes[y * ANCHO + x];
        ASSERT_EQ(pc::prueba::pixel16(x, y), a == 10 ? 14 : a) << x << "," << y;
      }
  }
}

}  // namespace
