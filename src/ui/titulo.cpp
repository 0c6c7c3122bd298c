#include "ui/titulo.h"

#include "platform/graficos.h"

namespace zumbel {

namespace {

// Logo points are in half grid units (u2 = 2u, v2 = 2v), so that every
// corner of the letters can be written as a whole number.
struct PUNTO {
  int u2, v2;
};

// One letter body: a closed outline through its corners, the holes that
// stay open inside it, and the corner the fill is seeded from (two pixels
// right and down of it, always inside the body).
struct GLIFO {
  PUNTO contorno[12];
  int puntos;
  PUNTO huecos[2][2];  // rectangles, top-left and bottom-right
  int cuantos_huecos;
  PUNTO semilla;
};

// Bold block letters: stems one and a half units wide, bars two units
// tall, the outer corners of the round letters bevelled by one unit. The
// middle bars of B and E sit at v 3 to 5, level with the hyphen.
// clang-format off
constexpr GLIFO LETRAS[] = {
    // Z, u 0 to 4
    {{{0, 0}, {8, 0}, {8, 4}, {3, 12}, {8, 12}, {8, 16}, {0, 16}, {0, 12}, {5, 4}, {0, 4}}, 10, {}, 0, {0, 0}},
    // U, u 5 to 10
    {{{10, 0}, {13, 0}, {13, 12}, {17, 12}, {17, 0}, {20, 0}, {20, 14}, {18, 16}, {12, 16}, {10, 14}},
     10, {}, 0, {10, 0}},
    // M, u 11 to 16
    {{{22, 0}, {25, 0}, {27, 5}, {29, 0}, {32, 0}, {32, 16}, {29, 16}, {29, 6}, {27, 11}, {25, 6}, {25, 16}, {22, 16}},
     12, {}, 0, {22, 0}},
    // B, u 23 to 28, with its two bowls
    {{{46, 0}, {54, 0}, {55, 2}, {55, 6}, {54, 8}, {56, 10}, {56, 14}, {54, 16}, {46, 16}},
     9, {{{49, 4}, {52, 6}}, {{49, 10}, {53, 12}}}, 2, {46, 0}},
    // E, u 29 to 34
    {{{58, 0}, {68, 0}, {68, 4}, {61, 4}, {61, 6}, {66, 6}, {66, 10}, {61, 10}, {61, 12}, {68, 12}, {68, 16}, {58, 16}},
     12, {}, 0, {58, 0}},
    // L, u 35 to 39
    {{{70, 0}, {73, 0}, {73, 12}, {78, 12}, {78, 16}, {70, 16}}, 6, {}, 0, {70, 0}},
};
// clang-format on

// The speed stripes: thin cuts across the lower half of every letter, in
// the field colour, closer together towards the foot of the word. Each is
// cut only across the letters, from one u to another.
struct RAYA {
  int v2, desde_u2, hasta_u2;
};
// clang-format off
constexpr RAYA RAYAS[] = {
    {11, 0, 8}, {11, 10, 20}, {11, 22, 32}, {11, 46, 56}, {11, 58, 68}, {11, 70, 78},
    {13, 0, 8}, {13, 10, 20}, {13, 22, 32}, {13, 46, 56}, {13, 58, 68}, {13, 70, 78},
    {14, 0, 8}, {14, 10, 20}, {14, 22, 32}, {14, 46, 56}, {14, 58, 68}, {14, 70, 78},
    {15, 0, 8}, {15, 10, 20}, {15, 22, 32}, {15, 46, 56}, {15, 58, 68}, {15, 70, 78},
};
// clang-format on

int x_constante() { return (pc::getmaxx() + 1) / 64; }
int y_constante() { return (pc::getmaxy() + 1) / 64; }

// A logo point as a pixel: half units are cut toward zero.
int px(int xpos, int u2) { return (2 * xpos + u2) * x_constante() / 2; }
int py(int ypos, int v2) { return (2 * ypos + v2) * y_constante() / 2; }

void linea(int xpos, int ypos, PUNTO a, PUNTO b) {
  pc::line(px(xpos, a.u2), py(ypos, a.v2), px(xpos, b.u2), py(ypos, b.v2));
}

}  // namespace

void titulo(int xpos, int ypos) {
  pc::setcolor(14);
  pc::setfillstyle(pc::SOLID_FILL, 14);

  // Every body is outlined whole and filled before anything is cut out of
  // it: a cut in the field colour would not hold a fill back.
  for (const GLIFO& g : LETRAS) {
    for (int i = 0; i < g.puntos; ++i) linea(xpos, ypos, g.contorno[i], g.contorno[(i + 1) % g.puntos]);
    for (int h = 0; h < g.cuantos_huecos; ++h)
      pc::rectangle(px(xpos, g.huecos[h][0].u2), py(ypos, g.huecos[h][0].v2), px(xpos, g.huecos[h][1].u2),
                    py(ypos, g.huecos[h][1].v2));
    pc::floodfill(px(xpos, g.semilla.u2) + 2, py(ypos, g.semilla.v2) + 2, 14);
  }

  // The hyphen, level with the middle bars.
  pc::rectangle(px(xpos, 34), py(ypos, 6), px(xpos, 42), py(ypos, 10));
  pc::floodfill(px(xpos, 34) + 2, py(ypos, 6) + 2, 14);

  pc::setcolor(9);
  for (const RAYA& r : RAYAS) pc::line(px(xpos, r.desde_u2), py(ypos, r.v2), px(xpos, r.hasta_u2), py(ypos, r.v2));
}

}  // namespace zumbel
