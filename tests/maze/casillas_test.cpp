// Single cells during play: erased, their dot repainted, the two cells of
// a moving ghost, and cells outside the grid.
#include "maze/apoyo_laberinto.h"
#include "maze/pantalla.h"

namespace prueba_laberinto {
namespace {

using namespace zumbel;

// Both ends count, so columns 101 to 121 make 21 and rows 61 to 80 make 20.
bool en_rectangulo(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

TEST_F(DIBUJO_LABERINTO, ErasingACellBesideWallsLeavesTheirTexturesWhole) {
  BITMAP_TEX t;
  // The colours run from 1 to 15 and are never 0, so a texture pixel erased by mistake can't pass
  // for one left alone.
  for (int i = 0; i < 19; ++i)
    for (int j = 0; j < 19; ++j) t[i][j] = static_cast<std::int16_t>(1 + (i + j) % 15);
  // The cell at (100, 60) walled in on all eight sides, its own area painted.
  for (int dy = -20; dy <= 20; dy += 20)
    for (int dx = -20; dx <= 20; dx += 20)
      if (dx || dy) dibuja_textura(100 + dx, 60 + dy, t);
  pc::setcolor(4);
  // Fills columns 102 to 120 and rows 62 to 80 with red, so the cell has something to erase.
  for (int y = 62; y <= 80; ++y) pc::line(102, y, 120, y);
  const auto antes = foto();
  // Any colour but black would do here: the check for 0 after the call then shows that the erasing
  // itself changed it.
  pc::setcolor(9);
  borra_casilla({100, 60});
  EXPECT_EQ(pc::getcolor(), 0);  // the drawing colour is left black
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) {
      const int p = pc::prueba::pixel16(x, y);
      // The erased area starts one pixel in from the cell's corner and is wider than tall: it
      // reaches column 121, one past the next cell's corner at 120, but stops at row 80.
      if (en_rectangulo(x, y, 101, 61, 121, 80)) {
        ASSERT_EQ(p, 0) << x << "," << y << " not erased";
      } else {
        ASSERT_EQ(p, antes[y * ANCHO + x]) << x << "," << y << " touched";
      }
    }
}

TEST_F(DIBUJO_LABERINTO, ACellShowsItsDotOrPowerDotAndNothingForWallsOrEmpty) {
  struct CASO {
    CELDA cas;
    int radio;  // 0: nothing drawn
  };
  for (const CASO& c : {CASO{COCO, 2}, CASO{SUPERCOCO, 4}, CASO{MURO, 0}, CASO{NADA, 0}}) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.cas);
    pc::cleardevice();
    // On a black screen a stray erasure would go unseen; this one lit pixel must survive too.
    pc::putpixel(300, 300, 12);
    const auto antes = foto();
    pinta_casilla({240, 180}, c.cas);
    for (int y = 0; y < ALTO; ++y)
      for (int x = 0; x < ANCHO; ++x) {
        // The dot's centre is 10 pixels in from the corner, (250, 190) for (240, 180). Its
        // bounding square is left to comprueba_disco; with radius 0 no pixel is exempt, so the
        // whole screen must stay as it was.
        const bool disco = c.radio && std::abs(x - 250) <= c.radio && std::abs(y - 190) <= c.radio;
        if (!disco) { ASSERT_EQ(pc::prueba::pixel16(x, y), antes[y * ANCHO + x]) << x << "," << y; }
      }
    if (c.radio) comprueba_disco(250, 190, c.radio);
  }
}

TEST_F(DIBUJO_LABERINTO, AMovingGhostsTwoCellsAreErasedAndTheirDotsRepainted) {
  struct CASO {
    CURSOR dir;
    int vx, vy;  // the neighbour cell's top-left pixel; own cell (100, 60)
  };
  // Cells are 20 pixels apart, so up from (100, 60) is (100, 40).
  const CASO casos[] = {{ARRIBA, 100, 40}, {DERECHA, 120, 60}, {ABAJO, 100, 80}, {IZQUIERDA, 80, 60}};
  struct CONTENIDO {
    CELDA inicial, final;
  };
  // The first content belongs to the ghost's own cell, the second to the neighbour it moves
  // towards.
  const CONTENIDO contenidos[] = {{COCO, NADA}, {NADA, SUPERCOCO}, {SUPERCOCO, COCO}, {MURO, NADA}};
  auto radio = [](CELDA c) { return c == COCO ? 2 : c == SUPERCOCO ? 4 : 0; };
  for (const CASO& c : casos)
    for (const CONTENIDO& k : contenidos) {
      SCOPED_TRACE(::testing::Message() << "direction " << c.dir << ", cells " << k.inicial << " and " << k.final);
      // Colour 4 is neither the black of an erased pixel nor the white of a dot, so all three
      // outcomes can be told apart.
      pinta_fondo(4);
      actualiza_casilla({100, 60}, c.dir, k.inicial, k.final);
      for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x) {
          // The two areas share a column when the move is sideways: to the right, the own cell
          // ends at 121 and the neighbour begins there.
          const bool borrada =
              en_rectangulo(x, y, 101, 61, 121, 80) || en_rectangulo(x, y, c.vx + 1, c.vy + 1, c.vx + 21, c.vy + 20);
          const int r0 = radio(k.inicial), r1 = radio(k.final);
          const bool disco0 = r0 && std::abs(x - 110) <= r0 && std::abs(y - 70) <= r0;
          const bool disco1 = r1 && std::abs(x - c.vx - 10) <= r1 && std::abs(y - c.vy - 10) <= r1;
          const int p = pc::prueba::pixel16(x, y);
          if (disco0 || disco1) {
            // Only rules out leftover background in a dot's square; the disc checks after the loop
            // settle its shape.
            ASSERT_TRUE(p == 0 || p == 15) << x << "," << y;
          } else {
            ASSERT_EQ(p, borrada ? 0 : 4) << x << "," << y;
          }
        }
      if (radio(k.inicial)) comprueba_disco(110, 70, radio(k.inicial));
      if (radio(k.final)) comprueba_disco(c.vx + 10, c.vy + 10, radio(k.final));
    }
}

TEST_F(DIBUJO_LABERINTO, AStandingGhostsCellIsErasedAndItsDotNotRepainted) {
  for (CELDA inicial : {COCO, SUPERCOCO, NADA}) {
    pinta_fondo(4);
    // With no direction there is no neighbour, so the final SUPERCOCO must leave no trace.
    actualiza_casilla({100, 60}, NO_DEFINIDO, inicial, SUPERCOCO);
    for (int y = 0; y < ALTO; ++y)
      for (int x = 0; x < ANCHO; ++x)
        ASSERT_EQ(pc::prueba::pixel16(x, y), en_rectangulo(x, y, 101, 61, 121, 80) ? 0 : 4)
            << x << "," << y << " with cell " << inicial;
  }
}

TEST_F(DIBUJO_LABERINTO, CellsBeyondTheEdgesAreClippedAndOutsideTheGridEmpty) {
  // Erasing and repainting cells half off the screen touches only what is on it.
  pinta_fondo(4);
  // Covers columns -9 to 11, of which 0 to 11 are on the screen; the next call reaches 651 and 490
  // and is cut at 639 and 479.
  borra_casilla({-10, 230});
  borra_casilla({630, 470});
  // Centred on x = -135, this dot lies wholly off the screen and must show nothing; the next,
  // centred on (2, 110), loses only its left edge.
  pinta_casilla({-145, 100}, SUPERCOCO);
  pinta_casilla({-8, 100}, SUPERCOCO);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) {
      const int p = pc::prueba::pixel16(x, y);
      if (en_rectangulo(x, y, 0, 231, 11, 250) || en_rectangulo(x, y, 631, 471, 639, 479)) {
        ASSERT_EQ(p, 0) << x << "," << y;
      } else if (std::hypot(x - 2, y - 110) <= 3.5) {
        // Half a pixel either side of radius 4 is left unchecked, since rounding decides those
        // edge pixels.
        ASSERT_EQ(p, 15) << x << "," << y;
      } else if (std::hypot(x - 2, y - 110) > 4.5) {
        ASSERT_EQ(p, 4) << x << "," << y;
      }
    }

  MAPA map;
  // Neighbouring cells differ, so an answer from the wrong cell shows: (12, 7) gives 19 % 4 = 3,
  // the power dot.
  for (int r = 0; r < FILAS_MAPA; ++r)
    for (int c = 0; c < COLUMNAS_MAPA; ++c) map[r][c] = static_cast<CELDA>((r + c) % 4);
  struct CASO {
    int fila, columna;
    CELDA esperada;
  };
  // Row 18, column 31 is the last cell inside. Columns need their own check: in row-major order
  // (12, -7) would land on row 11, column 25, which holds a COCO.
  const CASO casos[] = {{0, 0, COCO},       {18, 31, static_cast<CELDA>((18 + 31) % 4)},
                        {12, 7, SUPERCOCO}, {-1, 0, NADA},
                        {0, -1, NADA},      {19, 0, NADA},
                        {0, 32, NADA},      {12, -7, NADA},
                        {12, 41, NADA},     {-100000, 100000, NADA}};
  for (const CASO& c : casos) EXPECT_EQ(celda_o_nada(map, c.fila, c.columna), c.esperada) << c.fila << "," << c.columna;
}

}  // namespace
}  // namespace prueba_laberinto
