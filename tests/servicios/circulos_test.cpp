// Circles: round, symmetric outlines that a flood fill from inside fills
// exactly, wherever they stand.
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "pantalla.h"

namespace prueba_graficos {
namespace {

// The textbook midpoint circle, stepped one column at a time through one
// eighth and mirrored: the outline the drawing library must match.
PUNTOS circunferencia_de_libro(int cx, int cy, int r) {
  // A set, because the mirrored points coincide on the axes and the diagonals and must count once.
  PUNTOS s;
  // The sign of d tells whether the midpoint between the two candidate rows lies inside the
  // circle. For radius 2, d starts at -1 and (0,2) is taken; d becomes 2, so (1,2) is taken and y
  // drops to 1; x is then 2 and the loop ends. Mirroring gives 12 pixels.
  int x = 0, y = r, d = 1 - r;
  // Radius 0 passes once and gives the centre alone; a negative radius does not enter the loop and
  // gives an empty set.
  while (x <= y) {
    for (auto [a, b] : std::vector<PUNTO>{{x, y}, {y, x}, {-x, y}, {-y, x}, {x, -y}, {y, -x}, {-x, -y}, {-y, -x}})
      s.insert({cx + a, cy + b});
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
  return s;
}

// Inside an outline: on each row, what lies between its leftmost and
// rightmost outline pixels and is not outline itself.
PUNTOS dentro_de(const PUNTOS& contorno) {
  // One span for each row is enough because a circle is convex. For radius 1 the outline is four
  // pixels, and the middle row, from -1 to 1, leaves just the centre inside.
  std::map<int, std::pair<int, int>> extremos;
  for (auto [x, y] : contorno) {
    auto it = extremos.find(y);
    if (it == extremos.end()) extremos[y] = {x, x};
    else it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
  }
  PUNTOS s;
  for (auto [y, e] : extremos)
    for (int x = e.first + 1; x < e.second; ++x)
      if (!contorno.count({x, y})) s.insert({x, y});
  return s;
}

// The screen is cleared first, so the lit pixels returned belong to this circle alone.
PUNTOS dibuja_circulo(int cx, int cy, int r) {
  pc::cleardevice();
  pc::setcolor(15);
  pc::circle(cx, cy, r);
  return pixeles_encendidos();
}

TEST_F(PANTALLA, CirclesAreRoundSymmetricAndClosed) {
  // From the centre of the screen, radius 200 reaches rows 40 to 440, so nothing is clipped and
  // the whole outline can be compared.
  for (int r = 1; r <= 200; ++r) {
    SCOPED_TRACE(::testing::Message() << "radius " << r);
    const int cx = 320, cy = 240;
    PUNTOS s = dibuja_circulo(cx, cy, r);
    ASSERT_EQ(s, circunferencia_de_libro(cx, cy, r));
    for (auto [x, y] : s) {
      // Two reflections and the swap of the axes are enough to check, since together they generate
      // all eight symmetries.
      const int a = x - cx, b = y - cy;
      // Eight-way symmetric, every pixel within reach of the true circle.
      EXPECT_TRUE(s.count({cx - a, cy + b}) && s.count({cx + a, cy - b}) && s.count({cx + b, cy + a}));
      EXPECT_LE(std::fabs(std::hypot(a, b) - r), 0.75) << a << "," << b;
      // An unbroken ring: every pixel touches at least two others.
      int vecinos = 0;
      // The pixel itself is skipped, and diagonal contact counts. With radius 1 the top pixel
      // touches just the left and right ones, both diagonally, which is the minimum of two.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) vecinos += (dx || dy) && s.count({x + dx, y + dy});
      EXPECT_GE(vecinos, 2) << a << "," << b;
    }
  }
  EXPECT_EQ(dibuja_circulo(100, 100, 0), PUNTOS({{100, 100}}));
  EXPECT_TRUE(dibuja_circulo(100, 100, -5).empty());
}

// What the player sees of a dot, a power dot and the figure's disc.
std::vector<std::string> disco_en_arte(int r) {
  // Outline and fill share colour 15, so the result reads as one disc in a square of side 2r+1; a
  // hole or a pixel of another colour shows as a dot.
  pc::cleardevice();
  pc::setcolor(15);
  pc::circle(100, 100, r);
  pc::setfillstyle(pc::SOLID_FILL, 15);
  pc::floodfill(100, 100, 15);
  std::vector<std::string> arte;
  for (int y = 100 - r; y <= 100 + r; ++y) {
    std::string fila;
    for (int x = 100 - r; x <= 100 + r; ++x) fila += pc::prueba::pixel16(x, y) == 15 ? '#' : '.';
    arte.push_back(fila);
  }
  return arte;
}

TEST_F(PANTALLA, DotsPowerDotsAndTheFigureAreSolidDiscs) {
  EXPECT_EQ(disco_en_arte(2), (std::vector<std::string>{".###.",  //
                                                        "#####",  //
                                                        "#####",  //
                                                        "#####",  //
                                                        ".###."}));
  EXPECT_EQ(disco_en_arte(4), (std::vector<std::string>{"...###...",  //
                                                        ".#######.",  //
                                                        ".#######.",  //
                                                        "#########",  //
                                                        "#########",  //
                                                        "#########",  //
                                                        ".#######.",  //
                                                        ".#######.",  //
                                                        "...###..."}));
  EXPECT_EQ(disco_en_arte(7), (std::vector<std::string>{".....#####.....",  //
                                                        "...#########...",  //
                                                        "..###########..",  //
                                                        ".#############.",  //
                                                        ".#############.",  //
                                                        "###############",  //
                                                        "###############",  //
                                                        "###############",  //
                                                        "###############",  //
                                                        "###############",  //
                                                        ".#############.",  //
                                                        ".#############.",  //
                                                        "..###########..",  //
                                                        "...#########...",  //
                                                        ".....#####....."}));
}

TEST_F(PANTALLA, AFillInsideACircleFillsExactlyItsDiscAndLeaksNowhere) {
  std::vector<int> radios;
  for (int r = 1; r <= 60; ++r) radios.push_back(r);
  std::vector<PUNTO> centros = {{320, 240}};
  // At the edges and corners, and beyond them.
  const std::vector<PUNTO> bordes = {{0, 0},    {639, 479}, {0, 240},  {639, 240}, {320, 0},   {320, 479},
                                     {-3, 100}, {643, 100}, {100, -5}, {100, 484}, {-20, -20}, {650, 470}};
  for (int r : radios) {
    std::vector<PUNTO> donde = centros;
    // The edge positions are tried with radii 1, 7, 13 and so on up to 55, and with 60: 11 radii
    // at 12 places, besides the 60 circles in the centre.
    if (r % 6 == 1 || r == 7 || r == 60) donde.insert(donde.end(), bordes.begin(), bordes.end());
    for (auto [cx, cy] : donde) {
      SCOPED_TRACE(::testing::Message() << "radius " << r << " at " << cx << "," << cy);
      // The expected sets come from the book circle and not from the screen, so they are right
      // even where part of the outline is cut off.
      const PUNTOS contorno = circunferencia_de_libro(cx, cy, r);
      const PUNTOS interior = en_pantalla(dentro_de(contorno));
      if (interior.empty()) continue;  // nothing of the inside on the screen
      pc::cleardevice();
      pc::setcolor(15);
      pc::circle(cx, cy, r);
      // First from outside: nothing inside may change.
      const PUNTO fuera = cx < 320 ? PUNTO{639, 479} : PUNTO{0, 0};
      if (!contorno.count(fuera) && !interior.count(fuera)) {
        pc::setfillstyle(pc::SOLID_FILL, 2);
        pc::floodfill(fuera.first, fuera.second, 15);
      }
      pc::setfillstyle(pc::SOLID_FILL, 4);
      // The centre may be off the screen, where a fill cannot start; the first visible inside
      // pixel then serves. The set is not empty here, because such cases were skipped above.
      const PUNTO semilla = interior.count({cx, cy}) ? PUNTO{cx, cy} : *interior.begin();
      pc::floodfill(semilla.first, semilla.second, 15);
      // Both fills stop at colour 15 alone, so through a gap colour 4 would run over the outside,
      // colour 2 included, and the sets would differ. Equality also catches unfilled pixels, and
      // the next check an outline painted over.
      ASSERT_EQ(pixeles_de_color(4), interior);
      ASSERT_EQ(pixeles_de_color(15), en_pantalla(contorno));
    }
  }
}

TEST_F(PANTALLA, CirclesPartlyOffTheScreenShowTheirVisiblePart) {
  // The figures of the attract run come in from beyond both sides.
  for (auto [cx, cy, r] : std::vector<std::tuple<int, int, int>>{{-141, 240, 7},
                                                                 {-5, 240, 7},
                                                                 {2, 3, 7},
                                                                 {636, 476, 7},
                                                                 {645, 240, 7},
                                                                 {820, 240, 7},
                                                                 {320, -3, 30},
                                                                 {320, 483, 30}}) {
    // The centres at -141 and 820 lie wholly outside, so their expected set is empty; the one at
    // -5 with radius 7 still reaches column 2.
    PUNTOS visto = dibuja_circulo(cx, cy, r);
    EXPECT_EQ(visto, en_pantalla(circunferencia_de_libro(cx, cy, r))) << cx << "," << cy;
  }
}

TEST_F(PANTALLA, HugeCirclesDrawOnlyWhatIsOnTheScreen) {
  // The top of an enormous circle is a straight row across the screen.
  PUNTOS fila = dibuja_circulo(320, INT_MAX, INT_MAX - 240);
  // The top is at INT_MAX - (INT_MAX - 240) = 240, and 320 columns to the side the curve has
  // dropped about 0.00002 of a pixel, so all 640 columns are lit on that row.
  EXPECT_EQ(fila.size(), static_cast<size_t>(ANCHO));
  for (auto [x, y] : fila) EXPECT_EQ(y, 240);
  // Wholly beyond the screen, or with the screen wholly inside.
  EXPECT_TRUE(dibuja_circulo(INT_MIN, INT_MIN, INT_MAX).empty());
  // Here the centre plus the radius does not fit in an int, so drawing cannot rest on that plain
  // sum. The next circle is a close miss: the far corner is 798.6 from the origin, just inside
  // radius 800.
  EXPECT_TRUE(dibuja_circulo(320, 240, INT_MAX).empty());
  EXPECT_TRUE(dibuja_circulo(0, 0, 800).empty());
  // Crossing it.
  EXPECT_EQ(dibuja_circulo(0, 0, 700), en_pantalla(circunferencia_de_libro(0, 0, 700)));
  // The corners are 400 from the centre and the side edges 320, so radius 390 leaves four short
  // arcs near the corners.
  EXPECT_EQ(dibuja_circulo(320, 240, 390), en_pantalla(circunferencia_de_libro(320, 240, 390)));
  // The rightmost point is at column 320, and over 240 rows the curve bends by about 0.00003 of a
  // pixel: a vertical line with one pixel in each row.
  PUNTOS lejos = dibuja_circulo(-1000000000, 240, 1000000320);
  for (auto [x, y] : lejos) EXPECT_LE(std::fabs(x - 320.0), 1.0) << x << "," << y;
  EXPECT_EQ(lejos.size(), static_cast<size_t>(ALTO));
}

}  // namespace
}  // namespace prueba_graficos
