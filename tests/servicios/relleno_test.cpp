// Flood fills: the 4-connected region of the seed, up to the border
// colour and the screen's edge, whatever else the screen holds.
#include <cstdint>
#include <deque>
#include <vector>

#include "pantalla.h"

namespace prueba_graficos {
namespace {

// The region a fill must paint, found the plain way: breadth first over
// the four neighbours.
std::vector<bool> region_esperada(const COPIA& c, int sx, int sy, int borde) {
  std::vector<bool> region(ANCHO * ALTO, false);
  if (c.en(sx, sy) == borde) return region;
  std::deque<PUNTO> cola{{sx, sy}};
  region[sy * ANCHO + sx] = true;
  while (!cola.empty()) {
    auto [x, y] = cola.front();
    cola.pop_front();
    for (auto [vx, vy] : std::vector<PUNTO>{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
      if (vx < 0 || vy < 0 || vx >= ANCHO || vy >= ALTO) continue;
      if (region[vy * ANCHO + vx] || c.en(vx, vy) == borde) continue;
      region[vy * ANCHO + vx] = true;
      cola.push_back({vx, vy});
    }
  }
  return region;
}

// Fills from (sx, sy) and checks every pixel of the screen: the region in
// the fill colour, everything else as it was.
void comprueba_relleno(int sx, int sy, int borde, int color) {
  const COPIA antes = copia_pantalla();
  const std::vector<bool> region = region_esperada(antes, sx, sy, borde);
  pc::setfillstyle(pc::SOLID_FILL, color);
  pc::floodfill(sx, sy, borde);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      ASSERT_EQ(pc::prueba::pixel16(x, y), region[y * ANCHO + x] ? color : antes.en(x, y))
          << x << "," << y << " filling from " << sx << "," << sy;
}

struct AZAR {
  std::uint32_t estado;
  int hasta(int n) {
    estado = estado * 1103515245u + 12345u;
    return static_cast<int>((estado >> 8) % static_cast<std::uint32_t>(n));
  }
};

TEST_F(PANTALLA, AFillCoversTheWholeScreen) {
  comprueba_relleno(320, 240, 15, 3);
  // Again over its own colour: the fill still ends, and changes nothing.
  comprueba_relleno(0, 0, 15, 3);
  EXPECT_EQ(pixeles_de_color(3).size(), static_cast<size_t>(ANCHO * ALTO));
  comprueba_relleno(639, 479, 15, 9);
  EXPECT_EQ(pixeles_de_color(9).size(), static_cast<size_t>(ANCHO * ALTO));
}

TEST_F(PANTALLA, NoFillFromOffTheScreenOrFromABorderPixel) {
  pc::setcolor(15);
  pc::rectangle(10, 10, 50, 50);
  const COPIA antes = copia_pantalla();
  pc::setfillstyle(pc::SOLID_FILL, 4);
  for (auto [x, y] : std::vector<PUNTO>{{-1, 20}, {640, 20}, {20, -1}, {20, 480}, {10, 10}, {50, 30}})
    pc::floodfill(x, y, 15);
  EXPECT_EQ(copia_pantalla().p, antes.p);
}

TEST_F(PANTALLA, FillsMatchTheirRegionOnNoisyScreens) {
  // Random screens of border pixels and other colours, the fill colour
  // among them, at densities around where regions break apart.
  AZAR azar{2024};
  for (int densidad : {20, 40, 45, 55}) {
    for (int y = 0; y < ALTO; ++y)
      for (int x = 0; x < ANCHO; ++x) pc::putpixel(x, y, azar.hasta(100) < densidad ? 15 : azar.hasta(15));
    for (int i = 0; i < 3; ++i) {
      comprueba_relleno(azar.hasta(ANCHO), azar.hasta(ALTO), 15, 5);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(PANTALLA, FillsFollowWindingCorridorsAcrossTheScreen) {
  // A comb of walls with alternating gaps: one corridor that winds over
  // the whole screen, the longest path a fill can be made to follow.
  pc::setcolor(15);
  for (int x = 2; x < ANCHO; x += 2) {
    if ((x / 2) % 2) pc::line(x, 0, x, ALTO - 2);
    else pc::line(x, 1, x, ALTO - 1);
  }
  comprueba_relleno(0, 0, 15, 6);
  if (HasFatalFailure()) return;
  // Horizontal walls with gaps at both ends in turn, and many seeds pushed
  // at once: stripes of one-pixel pockets under every row.
  pc::cleardevice();
  for (int y = 1; y < ALTO; y += 2) {
    pc::line(y % 4 == 1 ? 1 : 0, y, y % 4 == 1 ? ANCHO - 1 : ANCHO - 2, y);
    for (int x = 3; x < ANCHO - 3; x += 2) pc::putpixel(x, y + 1 < ALTO ? y + 1 : y, 15);
  }
  comprueba_relleno(0, 0, 15, 6);
}

TEST_F(PANTALLA, ADiagonalLineIsAWallForTheFill) {
  pc::setcolor(15);
  pc::line(0, 0, 479, 479);
  comprueba_relleno(600, 10, 15, 2);
  EXPECT_EQ(pc::prueba::pixel16(0, 479), 0);  // the other side is untouched
  EXPECT_EQ(pc::prueba::pixel16(639, 0), 2);
  // A checkerboard of border pixels: each gap is a region of one pixel.
  pc::cleardevice();
  for (int y = 100; y < 110; ++y)
    for (int x = 100; x < 110; ++x)
      if ((x + y) % 2) pc::putpixel(x, y, 15);
  comprueba_relleno(104, 104, 15, 4);
  EXPECT_EQ(pixeles_de_color(4).size(), 1u);
}

TEST_F(PANTALLA, TheFigureRecolouredInPlace) {
  // A green disc with dots and a wall touching it, all on black: a fill
  // from the body up to black takes everything that touches it.
  pc::setcolor(10);
  pc::circle(330, 250, 7);
  pc::setfillstyle(pc::SOLID_FILL, 10);
  pc::floodfill(330, 250, 10);
  pc::putpixel(338, 250, 15);  // a dot touching the rim
  pc::putpixel(345, 250, 15);  // one not touching it
  comprueba_relleno(330, 244, 0, 14);
  EXPECT_EQ(pc::prueba::pixel16(338, 250), 14);
  EXPECT_EQ(pc::prueba::pixel16(345, 250), 15);
}

}  // namespace
}  // namespace prueba_graficos
