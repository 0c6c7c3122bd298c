// The mode, the settings, single pixels, lines and rectangles.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "pantalla.h"

namespace prueba_graficos {
namespace {

TEST_F(PANTALLA, InitgraphClearsAndPutsEverySettingBack) {
  pc::setcolor(3);
  pc::setfillstyle(pc::SOLID_FILL, 5);
  pc::line(0, 0, 639, 479);
  pc::closegraph();
  EXPECT_EQ(pc::prueba::modo(), pc::MODO_TEXTO);

  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  EXPECT_EQ(pc::prueba::modo(), pc::MODO_VGA16);
  EXPECT_TRUE(pixeles_encendidos().empty());
  EXPECT_EQ(pc::getcolor(), 15);

  // Drawing colour 15, solid fill in 15, the 8 x 8 font: seen by drawing.
  pc::rectangle(100, 100, 120, 110);
  pc::floodfill(110, 105, 15);
  pc::outtextxy(200, 100, "\xDB");
  pc::pieslice(300, 105, 0, 90, 6);
  for (auto [x, y] : std::vector<PUNTO>{{100, 100}, {120, 110}, {110, 105}, {200, 100}, {207, 107}, {302, 103}})
    EXPECT_EQ(pc::prueba::pixel16(x, y), 15) << x << "," << y;
  for (int y = 100; y <= 110; ++y)
    for (int x = 100; x <= 120; ++x) ASSERT_EQ(pc::prueba::pixel16(x, y), 15) << x << "," << y;
  // The rectangle filled, the block character and the quarter disc: all 15.
  EXPECT_EQ(pixeles_encendidos(), pixeles_de_color(15));
}

TEST_F(PANTALLA, ScreenLimitsAndClearing) {
  EXPECT_EQ(pc::getmaxx(), 639);
  EXPECT_EQ(pc::getmaxy(), 479);
  pc::setfillstyle(pc::SOLID_FILL, 6);
  pc::floodfill(5, 5, 15);
  EXPECT_EQ(pixeles_de_color(6).size(), static_cast<size_t>(ANCHO * ALTO));
  pc::cleardevice();
  EXPECT_TRUE(pixeles_encendidos().empty());
}

TEST_F(PANTALLA, SinglePixelsAndReadingThemBack) {
  pc::putpixel(0, 0, 4);
  pc::putpixel(639, 479, 14);
  pc::putpixel(320, 240, 9 + 16);  // only the colour's low four bits count
  EXPECT_EQ(pc::getpixel(0, 0), 4);
  EXPECT_EQ(pc::getpixel(639, 479), 14);
  EXPECT_EQ(pc::getpixel(320, 240), 9);
  EXPECT_EQ(pc::prueba::pixel16(639, 479), 14);
  // Off the screen nothing is written and everything reads as 0.
  for (auto [x, y] : std::vector<PUNTO>{{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {INT_MIN, INT_MAX}}) {
    pc::putpixel(x, y, 15);
    EXPECT_EQ(pc::getpixel(x, y), 0);
  }
  EXPECT_EQ(pixeles_encendidos().size(), 3u);
}

// The pixels a line drew, on an otherwise black screen.
PUNTOS dibuja_linea(int x1, int y1, int x2, int y2) {
  pc::cleardevice();
  pc::line(x1, y1, x2, y2);
  return pixeles_encendidos();
}

// A one-pixel line from (x1, y1) to (x2, y2) as the player expects it:
// both ends lit, one pixel for every step along the longer axis, each
// within half a pixel of the true line, every pixel touching the next.
void comprueba_forma(const PUNTOS& s, int x1, int y1, int x2, int y2) {
  SCOPED_TRACE(::testing::Message() << "line (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
  const int dx = x2 - x1, dy = y2 - y1;
  const bool horizontal = std::abs(dx) >= std::abs(dy);
  const int largo = horizontal ? std::abs(dx) : std::abs(dy);
  ASSERT_EQ(s.size(), static_cast<size_t>(largo + 1));
  EXPECT_TRUE(s.count({x1, y1}));
  EXPECT_TRUE(s.count({x2, y2}));
  std::map<int, int> por_paso;  // main-axis coordinate -> the other one
  for (auto [x, y] : s) {
    const int m = horizontal ? x : y, o = horizontal ? y : x;
    EXPECT_FALSE(por_paso.count(m)) << "two pixels at " << m;
    por_paso[m] = o;
    if (largo > 0) {
      const double t = horizontal ? static_cast<double>(x - x1) / dx : static_cast<double>(y - y1) / dy;
      const double exacto = horizontal ? y1 + t * dy : x1 + t * dx;
      EXPECT_LE(std::fabs(o - exacto), 0.5 + 1e-9) << x << "," << y;
    }
  }
  int anterior = por_paso.begin()->second;
  for (auto [m, o] : por_paso) {
    EXPECT_LE(std::abs(o - anterior), 1) << "gap at " << m;
    anterior = o;
  }
}

// A fixed pseudo-random sequence, so failures repeat.
struct AZAR {
  std::uint32_t estado = 12345;
  int entre(int a, int b) {
    estado = estado * 1103515245u + 12345u;
    return a + static_cast<int>((estado >> 8) % static_cast<std::uint32_t>(b - a + 1));
  }
};

TEST_F(PANTALLA, LinesHaveBothEndsAndTheSamePixelsEitherWay) {
  std::vector<std::vector<int>> casos = {
      {10, 10, 10, 10},   {10, 10, 200, 10}, {10, 10, 10, 300},    {0, 0, 639, 479},     {639, 0, 0, 479},
      {5, 5, 9, 7},       {5, 5, 7, 9},      {100, 100, 104, 101}, {100, 100, 101, 104}, {300, 200, 100, 250},
      {0, 479, 639, 478}, {20, 20, 24, 21},  {20, 40, 22, 41}};
  AZAR azar;
  for (int i = 0; i < 200; ++i)
    casos.push_back({azar.entre(0, 639), azar.entre(0, 479), azar.entre(0, 639), azar.entre(0, 479)});
  for (int i = 0; i < 100; ++i) {  // short ones, where rounding shows most
    int x = azar.entre(10, 600), y = azar.entre(10, 440);
    casos.push_back({x, y, x + azar.entre(-9, 9), y + azar.entre(-9, 9)});
  }
  for (const auto& c : casos) {
    PUNTOS ida = dibuja_linea(c[0], c[1], c[2], c[3]);
    comprueba_forma(ida, c[0], c[1], c[2], c[3]);
    EXPECT_EQ(ida, dibuja_linea(c[2], c[3], c[0], c[1]))
        << "(" << c[0] << "," << c[1] << ")-(" << c[2] << "," << c[3] << ") differs from its reverse";
  }
}

TEST_F(PANTALLA, ClippedLinesKeepThePixelsOfTheWholeLine) {
  // Each line crosses an edge; the same line moved fully onto the screen,
  // moved back and cut at the edge, must give the very same pixels.
  struct CASO {
    int x1, y1, x2, y2, dx, dy;
  };
  const std::vector<CASO> casos = {
      {-100, 50, 200, 150, 200, 0},     {-37, -20, 30, 400, 60, 30},  {600, 10, 700, 33, -100, 0},
      {500, 470, 530, 530, 0, -60},     {-5, 479, 300, 481, 10, -10}, {639, -3, 620, 100, 0, 10},
      {-300, -200, 100, 100, 320, 220}, {630, 300, 660, 301, -50, 0}, {100, -1, 400, -1, 0, 5}};
  for (const CASO& c : casos) {
    PUNTOS cortada = dibuja_linea(c.x1, c.y1, c.x2, c.y2);
    PUNTOS entera = dibuja_linea(c.x1 + c.dx, c.y1 + c.dy, c.x2 + c.dx, c.y2 + c.dy);
    EXPECT_EQ(cortada, en_pantalla(desplaza(entera, -c.dx, -c.dy)))
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
  }
  // Lines wholly beyond an edge leave the screen black, without wrapping.
  for (const CASO& c : std::vector<CASO>{{-1, 0, -1, 479, 0, 0},
                                         {640, 0, 640, 479, 0, 0},
                                         {0, -1, 639, -1, 0, 0},
                                         {0, 480, 639, 480, 0, 0},
                                         {-50, 600, 700, 480, 0, 0}}) {
    EXPECT_TRUE(dibuja_linea(c.x1, c.y1, c.x2, c.y2).empty()) << c.x1 << "," << c.y1;
  }
}

TEST_F(PANTALLA, HugeCoordinatesDrawOnlyTheVisiblePart) {
  // Exact cases: a diagonal and a row crossing the whole integer range.
  PUNTOS diagonal = dibuja_linea(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  PUNTOS esperada;
  for (int k = 0; k < ALTO; ++k) esperada.insert({k, k});
  EXPECT_EQ(diagonal, esperada);
  PUNTOS fila = dibuja_linea(INT_MAX, 100, INT_MIN, 100);
  EXPECT_EQ(fila.size(), static_cast<size_t>(ANCHO));
  EXPECT_TRUE(fila.count({0, 100}) && fila.count({639, 100}));
  EXPECT_TRUE(dibuja_linea(INT_MIN, INT_MIN, INT_MIN, INT_MAX).empty());

  // General ones: one pixel per column (or row) wherever the true line is
  // well inside the screen, each within half a pixel of it.
  struct CASO {
    int x1, y1, x2, y2;
  };
  for (const CASO& c : std::vector<CASO>{{INT_MIN, -1000000000, INT_MAX, 1000000000},
                                         {-2000000000, 2000000000, 2000000000, -2000000000},
                                         {320, INT_MIN, 330, INT_MAX},
                                         {INT_MIN, 240, INT_MAX, 250},
                                         {-1000000, 100, 1000000, 380}}) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    PUNTOS s = dibuja_linea(c.x1, c.y1, c.x2, c.y2);
    const long double dx = static_cast<long double>(c.x2) - c.x1, dy = static_cast<long double>(c.y2) - c.y1;
    const bool horizontal = std::fabs(dx) >= std::fabs(dy);
    std::map<int, int> por_paso;
    for (auto [x, y] : s) {
      const int m = horizontal ? x : y, o = horizontal ? y : x;
      EXPECT_FALSE(por_paso.count(m));
      por_paso[m] = o;
      const long double exacto = horizontal ? c.y1 + (x - static_cast<long double>(c.x1)) * dy / dx
                                            : c.x1 + (y - static_cast<long double>(c.y1)) * dx / dy;
      EXPECT_LE(std::fabs(o - exacto), 0.5L + 1e-6L) << x << "," << y;
    }
    const int pasos = horizontal ? ANCHO : ALTO, otro = horizontal ? ALTO : ANCHO;
    for (int m = 0; m < pasos; ++m) {
      const long double exacto = horizontal ? c.y1 + (m - static_cast<long double>(c.x1)) * dy / dx
                                            : c.x1 + (m - static_cast<long double>(c.y1)) * dx / dy;
      if (exacto > 1 && exacto < otro - 2) { EXPECT_TRUE(por_paso.count(m)) << "nothing at " << m; }
    }
  }
}

TEST_F(PANTALLA, RectanglesAreTheirOutlineWithBothCorners) {
  pc::setcolor(12);
  pc::rectangle(10, 20, 30, 25);
  PUNTOS esperado;
  for (int x = 10; x <= 30; ++x) esperado.insert({x, 20}), esperado.insert({x, 25});
  for (int y = 20; y <= 25; ++y) esperado.insert({10, y}), esperado.insert({30, y});
  EXPECT_EQ(pixeles_de_color(12), esperado);
  EXPECT_EQ(pixeles_encendidos(), esperado);

  // Corners given the other way round, and flat or single-pixel ones.
  struct CASO {
    int l, t, r, b;
    PUNTOS esperado;
  };
  const std::vector<CASO> casos = {{30, 25, 10, 20, esperado},
                                   {50, 60, 50, 60, {{50, 60}}},
                                   {50, 60, 53, 60, {{50, 60}, {51, 60}, {52, 60}, {53, 60}}},
                                   {50, 60, 50, 62, {{50, 60}, {50, 61}, {50, 62}}},
                                   {50, 60, 51, 61, {{50, 60}, {51, 60}, {50, 61}, {51, 61}}}};
  for (const CASO& c : casos) {
    pc::cleardevice();
    pc::rectangle(c.l, c.t, c.r, c.b);
    EXPECT_EQ(pixeles_encendidos(), c.esperado) << c.l << "," << c.t << "-" << c.r << "," << c.b;
  }

  // The framed screen's outlines that reach past the bottom-right corner.
  pc::cleardevice();
  pc::rectangle(621, 15, 640, 465);
  EXPECT_EQ(pc::prueba::pixel16(639, 15), 12);
  EXPECT_EQ(pc::prueba::pixel16(621, 465), 12);
  EXPECT_EQ(pc::prueba::pixel16(639, 200), 0);  // the right side is off the screen
  EXPECT_EQ(pixeles_encendidos().size(), 19u * 2 + 449u);
}

// The period time of one call of `haz`, in nanoseconds: the call made a
// thousand times on the same screen, so whole microseconds of the clock
// read back give every nanosecond.
template <class F>
std::int64_t coste_ns(F haz) {
  const std::int64_t antes = pc::prueba::reloj_us();
  for (int i = 0; i < 1000; ++i) haz();
  return pc::prueba::reloj_us() - antes;
}

TEST_F(PANTALLA, EachCallIsChargedTheCallAndWhatItPainted) {
  // A call that paints nothing is the price of entering the library.
  const std::int64_t llamada = coste_ns([] { pc::setcolor(15); });
  ASSERT_GT(llamada, 0);

  // A line: the call and its pixels, at one price each.
  pc::line(0, 0, 99, 30);
  ASSERT_EQ(pixeles_encendidos().size(), 100u);
  const std::int64_t cien = coste_ns([] { pc::line(0, 0, 99, 30); });
  const std::int64_t por_pixel = (cien - llamada) / 100;
  ASSERT_GT(por_pixel, 0);
  EXPECT_EQ(cien, llamada + 100 * por_pixel);
  EXPECT_EQ(coste_ns([] { pc::line(0, 40, 49, 40); }), llamada + 50 * por_pixel);

  // Clipped: only what reaches the screen is charged, so a line wholly off
  // it, however long, costs the call alone.
  EXPECT_EQ(coste_ns([] { pc::line(-50, 50, 49, 50); }), llamada + 50 * por_pixel);
  EXPECT_EQ(coste_ns([] { pc::line(-50, -1, 700, -1); }), llamada);
  EXPECT_EQ(coste_ns([] { pc::line(INT_MIN, -5, INT_MAX, -5); }), llamada);
  EXPECT_EQ(coste_ns([] { pc::line(700, 10, 900, 400); }), llamada);

  // A rectangle: one call, and each pixel of its outline once.
  pc::cleardevice();
  pc::rectangle(0, 0, 9, 4);
  const std::int64_t borde = static_cast<std::int64_t>(pixeles_encendidos().size());
  EXPECT_EQ(coste_ns([] { pc::rectangle(0, 0, 9, 4); }), llamada + borde * por_pixel);

  // A fill: the call and the pixels it painted, at one price each whatever
  // the region's size; a seed on the border or off the screen paints
  // nothing and costs the call.
  pc::cleardevice();
  pc::setcolor(12);
  pc::rectangle(10, 10, 29, 19);
  pc::setfillstyle(pc::SOLID_FILL, 5);
  pc::floodfill(15, 15, 12);
  const std::int64_t dentro = static_cast<std::int64_t>(pixeles_de_color(5).size());
  ASSERT_EQ(dentro, 18 * 8);
  const std::int64_t pequeno = coste_ns([] { pc::floodfill(15, 15, 12); });
  pc::rectangle(100, 100, 199, 159);
  pc::floodfill(150, 130, 12);
  const std::int64_t otra = static_cast<std::int64_t>(pixeles_de_color(5).size()) - dentro;
  ASSERT_EQ(otra, 98 * 58);
  const std::int64_t grande = coste_ns([] { pc::floodfill(150, 130, 12); });
  ASSERT_GT(pequeno, llamada);
  EXPECT_EQ((pequeno - llamada) % dentro, 0);
  EXPECT_EQ((grande - llamada) * dentro, (pequeno - llamada) * otra);
  EXPECT_EQ(coste_ns([] { pc::floodfill(10, 10, 12); }), llamada);
  EXPECT_EQ(coste_ns([] { pc::floodfill(-1, 15, 12); }), llamada);

  // Text: the call and each character.
  const std::int64_t una = coste_ns([] { pc::outtextxy(0, 100, "A"); });
  ASSERT_GT(una, llamada);
  EXPECT_EQ(coste_ns([] { pc::outtextxy(0, 100, "ABC"); }), llamada + 3 * (una - llamada));

  // A single pixel costs the same on the screen and off it.
  EXPECT_EQ(coste_ns([] { pc::putpixel(-3, 700, 3); }), coste_ns([] { pc::putpixel(1, 1, 3); }));
}

}  // namespace
}  // namespace prueba_graficos
