// Pie slices: the sector between two angles, outlined and filled, closed
// so that fills inside and outside stay on their side; and the player's
// figure and life icons drawn with them as the game draws them.
#include <climits>
#include <cmath>
#include <vector>

#include "apoyo/sector.h"
#include "game/figura.h"
#include "pantalla.h"

namespace prueba_graficos {
namespace {

using prueba_sector::angulo;
using prueba_sector::dentro_del_sector;
using prueba_sector::GRADO;

TEST_F(PANTALLA, SlicesCoverTheirAnglesCounterClockwise) {
  struct CASO {
    int inicio, fin;
    double desde, barrido;
  };
  const std::vector<CASO> casos = {{30, -40, 30, 290},  {210, 140, 210, 290}, {45, -60, 45, 255},   {125, 60, 125, 295},
                                   {140, 45, 140, 265}, {235, 300, 235, 65},  {220, 315, 220, 95},  {0, 90, 0, 90},
                                   {90, 0, 90, 270},    {350, 10, 350, 20},   {-30, 30, 330, 60},   {0, 360, 0, 360},
                                   {30, 320, 30, 290},  {390, -400, 30, 290}, {-150, 140, 210, 290}};
  const int cx = 320, cy = 240, r = 30;
  for (const CASO& c : casos) {
    SCOPED_TRACE(::testing::Message() << "pieslice " << c.inicio << " to " << c.fin);
    pc::cleardevice();
    pc::setcolor(15);
    pc::setfillstyle(pc::SOLID_FILL, 4);
    pc::pieslice(cx, cy, c.inicio, c.fin, r);
    int dentro = 0, fuera = 0;
    for (int y = cy - r - 2; y <= cy + r + 2; ++y) {
      for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
        const double distancia = std::hypot(x - cx, y - cy);
        const int p = pc::prueba::pixel16(x, y);
        if (distancia > r + 1) {
          EXPECT_EQ(p, 0) << x << "," << y << " beyond the arc";
          continue;
        }
        if (distancia < 3 || distancia > r - 1.5) continue;  // the centre and the arc are outline
        // One and a half pixels clear of either edge.
        const double margen = std::max(2.0, 1.5 / distancia / GRADO);
        const double d = dentro_del_sector(angulo(cx, cy, x, y), c.desde, c.barrido);
        if (d > margen) {
          EXPECT_EQ(p, 4) << x << "," << y << " should be inside";
          ++dentro;
        } else if (d < -margen) {
          EXPECT_EQ(p, 0) << x << "," << y << " should be outside";
          ++fuera;
        }
      }
    }
    EXPECT_GT(dentro, 0);
    if (c.barrido < 360) { EXPECT_GT(fuera, 0); }
  }
}

TEST_F(PANTALLA, EquivalentAnglesGiveTheSameSlice) {
  auto dibuja = [](int inicio, int fin) {
    pc::cleardevice();
    pc::setcolor(15);
    pc::setfillstyle(pc::SOLID_FILL, 4);
    pc::pieslice(200, 200, inicio, fin, 20);
    return copia_pantalla().p;
  };
  EXPECT_EQ(dibuja(30, -40), dibuja(30, 320));
  EXPECT_EQ(dibuja(30, -40), dibuja(390, -400));
  EXPECT_EQ(dibuja(30, -40), dibuja(-330, 680));
  EXPECT_EQ(dibuja(210, 140), dibuja(-150, 140));
  EXPECT_EQ(dibuja(210, 140), dibuja(210, 500));
  // Both 290 degree slices cover the same share of the disc.
  auto cuenta = [](const std::vector<std::uint8_t>& p) {
    int n = 0;
    for (auto v : p) n += v != 0;
    return n;
  };
  EXPECT_NEAR(cuenta(dibuja(30, -40)), cuenta(dibuja(210, 140)), 6);
}

// Draws a slice inside a box of the outline colour and checks that a fill
// from outside reaches everything between the box and the slice but none
// of the slice, and that a fill from the slice's inside repaints all of it:
// the body of a figure drawn over a stale fill colour becomes solid.
void comprueba_cerrada(int cx, int cy, int inicio, int fin, int r) {
  SCOPED_TRACE(::testing::Message() << "pieslice " << inicio << " to " << fin << " radius " << r);
  pc::cleardevice();
  const int l = cx - r - 3, t = cy - r - 3, d = cx + r + 3, b = cy + r + 3;
  pc::setcolor(15);
  pc::rectangle(l, t, d, b);
  pc::setfillstyle(pc::SOLID_FILL, 4);
  pc::pieslice(cx, cy, inicio, fin, r);
  std::vector<int> antes;  // the box as the slice left it, row by row
  for (int y = t + 1; y < b; ++y)
    for (int x = l + 1; x < d; ++x) antes.push_back(pc::prueba::pixel16(x, y));
  pc::setfillstyle(pc::SOLID_FILL, 2);
  pc::floodfill(l + 1, t + 1, 15);
  std::vector<PUNTO> interior;
  for (int y = t + 1; y < b; ++y)
    for (int x = l + 1; x < d; ++x) {
      const int p = pc::prueba::pixel16(x, y);
      // Only a notch between the radii of a nearly full slice, closed off at
      // the rim, may be left out.
      if (p == 0) { ASSERT_LT(std::hypot(x - cx, y - cy), r + 0.5) << x << "," << y << " left out from outside"; }
      const int antes_p = antes[static_cast<size_t>((y - t - 1) * (d - l - 1) + (x - l - 1))];
      ASSERT_TRUE(p != 2 || antes_p == 0) << x << "," << y << " reached from outside";
      if (p == 4) interior.push_back({x, y});
    }
  if (interior.empty()) return;  // too thin to have an inside
  pc::setfillstyle(pc::SOLID_FILL, 6);
  pc::floodfill(interior[0].first, interior[0].second, 15);
  for (auto [x, y] : interior) ASSERT_EQ(pc::prueba::pixel16(x, y), 6) << x << "," << y << " cut off inside";
}

TEST_F(PANTALLA, SliceOutlinesAreClosed) {
  for (int r : {4, 7, 12, 25, 43}) {
    for (int inicio = 0; inicio < 360; inicio += 15) {
      for (int barrido : {1, 10, 65, 70, 95, 105, 179, 180, 181, 255, 290, 350, 359, 360}) {
        comprueba_cerrada(100, 100, inicio, inicio + barrido, r);
        if (HasFatalFailure()) return;
      }
    }
  }
  // The player's and the life icons' slices, at every angle the game uses.
  for (auto [a, b] :
       std::vector<PUNTO>{{30, -40}, {45, -60}, {210, 140}, {225, 120}, {125, 60}, {140, 45}, {235, 300}, {220, 315}}) {
    for (int r : {4, 7}) {
      comprueba_cerrada(50, 50, a, b, r);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(PANTALLA, TheOutlineKeepsTheDrawingColour) {
  pc::setcolor(14);
  pc::setfillstyle(pc::SOLID_FILL, 4);
  pc::pieslice(300, 200, 30, -40, 20);
  // The arc's pixels, the two radii and the centre are 14; the inside is 4.
  EXPECT_EQ(pc::prueba::pixel16(300, 200), 14);
  EXPECT_EQ(pc::prueba::pixel16(280, 200), 14);  // the arc at 180 degrees
  EXPECT_EQ(pc::prueba::pixel16(300, 180), 14);  // at 90
  EXPECT_EQ(pc::prueba::pixel16(300, 220), 14);  // at 270
  const int x30 = 300 + static_cast<int>(std::lround(10 * std::cos(30 * GRADO)));
  const int y30 = 200 - static_cast<int>(std::lround(10 * std::sin(30 * GRADO)));
  EXPECT_EQ(pc::prueba::pixel16(x30, y30), 14);  // halfway along the first radius
  EXPECT_EQ(pc::prueba::pixel16(290, 200), 4);
  EXPECT_EQ(pc::prueba::pixel16(319, 200), 0);  // the mouth stays as it was
  // An empty fill pattern paints the inside in the background colour.
  pc::cleardevice();
  pc::setfillstyle(pc::EMPTY_FILL, 4);
  pc::pieslice(300, 200, 0, 360, 10);
  EXPECT_EQ(pc::prueba::pixel16(295, 200), 0);
  EXPECT_EQ(pc::prueba::pixel16(290, 200), 14);
}

// The player's figure as the game draws it, open (frame 0) or wide open
// (frame 3), over whatever fill colour the last drawing left.
enum MIRA { ARRIBA, DERECHA, ABAJO, IZQUIERDA };

void figura(int x, int y, MIRA mira, bool abierta_del_todo, int col, int relleno_anterior = 0) {
  pc::setfillstyle(pc::SOLID_FILL, relleno_anterior);
  const int cont = abierta_del_todo ? 3 : 0;
  const zumbel::ESTADO e = col == 10 ? zumbel::SUP : zumbel::NORM;
  switch (mira) {
    case ARRIBA: zumbel::comearriba(x, y, cont, e); break;
    case DERECHA: zumbel::comedcha(x, y, cont, e); break;
    case ABAJO: zumbel::comeabajo(x, y, cont, e); break;
    case IZQUIERDA: zumbel::comeizda(x, y, cont, e); break;
  }
}

TEST_F(PANTALLA, ThePlayersMouthIsTheWedgeBetweenItsAngles) {
  struct CASO {
    MIRA mira;
    bool del_todo;
    double desde, barrido;  // the mouth
  };
  const std::vector<CASO> casos = {{DERECHA, false, -40, 70},   {DERECHA, true, -60, 105}, {IZQUIERDA, false, 140, 70},
                                   {IZQUIERDA, true, 120, 105}, {ARRIBA, false, 60, 65},   {ARRIBA, true, 45, 95},
                                   {ABAJO, false, 235, 65},     {ABAJO, true, 220, 95}};
  const int cx = 330, cy = 250;
  for (const CASO& c : casos) {
    SCOPED_TRACE(::testing::Message() << "facing " << c.mira << (c.del_todo ? " wide open" : " open"));
    for (int col : {14, 10}) {
      pc::cleardevice();
      figura(cx, cy, c.mira, c.del_todo, col);
      double lado_bajo = 360, lado_alto = -360;  // the mouth's black pixels, around its axis
      const double eje = c.desde + c.barrido / 2;
      for (int y = cy - 9; y <= cy + 9; ++y) {
        for (int x = cx - 9; x <= cx + 9; ++x) {
          const double distancia = std::hypot(x - cx, y - cy);
          const int p = pc::prueba::pixel16(x, y);
          if (distancia > 7.5) {
            EXPECT_EQ(p, 0) << x << "," << y << " outside the figure";
            continue;
          }
          if (distancia < 2) continue;
          EXPECT_TRUE(p == 0 || p == col) << x << "," << y;
          const double g = angulo(cx, cy, x, y);
          const double d = dentro_del_sector(g, c.desde, c.barrido);
          const double margen = 1.2 / distancia / GRADO;
          if (distancia < 6.5 && d > margen) { EXPECT_EQ(p, 0) << x << "," << y << " inside the mouth"; }
          if (distancia < 6.5 && d < -margen) { EXPECT_EQ(p, col) << x << "," << y << " on the body"; }
          if (p == 0 && distancia >= 4 && distancia < 6.5) {
            const double desde_eje = std::remainder(g - eje, 360.0);
            lado_bajo = std::min(lado_bajo, desde_eje);
            lado_alto = std::max(lado_alto, desde_eje);
          }
        }
      }
      // The opening reaches as far on both sides of its axis, within the
      // angle of a pixel four pixels from the centre.
      EXPECT_NEAR(-lado_bajo, lado_alto, 12.0);
      EXPECT_NEAR(lado_alto - lado_bajo, c.barrido, 24.0);
    }
  }
}

TEST_F(PANTALLA, TheFigureIsTheSameWhateverFillWasLeftBefore) {
  auto foto = [](MIRA m, bool del_todo, int relleno_anterior) {
    pc::cleardevice();
    figura(330, 250, m, del_todo, 14, relleno_anterior);
    return copia_pantalla().p;
  };
  for (MIRA m : {ARRIBA, DERECHA, ABAJO, IZQUIERDA})
    for (bool del_todo : {false, true}) {
      const auto referencia = foto(m, del_todo, 0);
      for (int relleno : {4, 10, 14, 15}) EXPECT_EQ(foto(m, del_todo, relleno), referencia) << m << " " << relleno;
      EXPECT_NE(foto(m, !del_todo, 0), referencia);
    }
  // The right-facing figure keeps its rim; the ones drawn by a black slice
  // over the disc lose the rim where the slice's arc covers it.
  pc::cleardevice();
  figura(330, 250, DERECHA, false, 14);
  EXPECT_EQ(pc::prueba::pixel16(323, 250), 14);
  pc::cleardevice();
  figura(330, 250, IZQUIERDA, false, 14);
  EXPECT_EQ(pc::prueba::pixel16(337, 250), 0);
  EXPECT_EQ(pc::prueba::pixel16(336, 250), 14);
}

TEST_F(PANTALLA, LifeIconsStayInsideTheirBox) {
  // Three icons, then one erased with a black rectangle and fill.
  for (int n = 0; n < 3; ++n) {
    pc::setcolor(14);
    pc::pieslice(55 + 15 * n, 448, 30, -40, 4);
    pc::setfillstyle(pc::SOLID_FILL, 14);
    pc::floodfill(53 + 15 * n, 448, 14);
  }
  for (auto [x, y] : pixeles_encendidos()) {
    const int n = (x - 50) / 15;
    EXPECT_TRUE(n >= 0 && n < 3 && x >= 50 + 15 * n && x <= 60 + 15 * n && y >= 442 && y <= 453) << x << "," << y;
    EXPECT_EQ(pc::prueba::pixel16(x, y), 14);
  }
  for (int n = 0; n < 3; ++n) {
    const int c = 55 + 15 * n;
    EXPECT_EQ(pc::prueba::pixel16(c - 3, 448), 14) << n;  // the back of the head
    EXPECT_EQ(pc::prueba::pixel16(c + 3, 448), 0) << n;   // the mouth, open to the right
    EXPECT_EQ(pc::prueba::pixel16(c, 445), 14) << n;
    EXPECT_EQ(pc::prueba::pixel16(c, 451), 14) << n;
  }
  COPIA antes = copia_pantalla();
  pc::setcolor(0);
  pc::rectangle(50 + 15 * 2, 442, 60 + 15 * 2, 453);
  pc::setfillstyle(pc::SOLID_FILL, 0);
  pc::floodfill(55 + 15 * 2, 448, 0);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) ASSERT_EQ(pc::prueba::pixel16(x, y), x >= 80 ? 0 : antes.en(x, y)) << x << "," << y;
}

TEST_F(PANTALLA, SlicesAtAndBeyondTheEdgesShowTheirVisiblePart) {
  auto dibuja = [](int x, int y) {
    pc::cleardevice();
    pc::setcolor(14);
    pc::setfillstyle(pc::SOLID_FILL, 2);
    pc::pieslice(x, y, 30, -40, 7);
    PUNTOS s;
    for (auto p : pixeles_encendidos()) s.insert(p);
    return std::make_pair(s, pixeles_de_color(2));
  };
  const auto [contorno_entero, relleno_entero] = dibuja(320, 240);
  for (auto [x, y] :
       std::vector<PUNTO>{{-141, 240}, {-5, 240}, {3, 2}, {636, 476}, {645, 240}, {820, 240}, {320, -4}, {320, 484}}) {
    const auto [contorno, relleno] = dibuja(x, y);
    EXPECT_EQ(contorno, en_pantalla(desplaza(contorno_entero, x - 320, y - 240))) << x << "," << y;
    EXPECT_EQ(relleno, en_pantalla(desplaza(relleno_entero, x - 320, y - 240))) << x << "," << y;
  }
}

TEST_F(PANTALLA, HugeSlicesDrawOnlyWhatIsOnTheScreen) {
  // A quarter of an enormous disc centred on the screen: the upper right quarter of the screen.
  pc::setcolor(15);
  pc::setfillstyle(pc::SOLID_FILL, 4);
  pc::pieslice(320, 240, 0, 90, INT_MAX);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) {
      const int esperado = (x == 320 && y <= 240) || (y == 240 && x >= 320) ? 15 : (x > 320 && y < 240 ? 4 : 0);
      ASSERT_EQ(pc::prueba::pixel16(x, y), esperado) << x << "," << y;
    }
  pc::cleardevice();
  pc::pieslice(INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX);
  pc::pieslice(INT_MAX, INT_MAX, 0, 360, INT_MAX);
  pc::pieslice(100, 100, 0, 90, -3);
  EXPECT_TRUE(pixeles_encendidos().empty());
}

}  // namespace
}  // namespace prueba_graficos
