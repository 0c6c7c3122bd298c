// The text mode's 8 x 16 font as the screen shows it: every cell drawn
// row by row from it, the ninth column lit only where a line-drawing
// character carries its line on, all 256 characters drawn, letters on one
// baseline, and line-drawing characters whose strokes meet those of the
// cells around them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/consola.h"
#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"

namespace {

using pc::interno::FUENTE8X16;

bool encendido(int c, int fila, int columna) { return FUENTE8X16[c][fila] & (0x80 >> columna); }

// The rows (or columns) of a glyph's edge that are lit.
std::set<int> lit_en_fila(int c, int fila) {
  std::set<int> s;
  for (int x = 0; x < 8; ++x)
    if (encendido(c, fila, x)) s.insert(x);
  return s;
}
std::set<int> lit_en_columna(int c, int columna) {
  std::set<int> s;
  for (int y = 0; y < 16; ++y)
    if (encendido(c, y, columna)) s.insert(y);
  return s;
}

TEST(FUENTE_DE_TEXTO, EveryCellIsDrawnRowByRowWithItsNinthColumnWhereALineGoesOn) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  // Letters, an accented capital, a shade, and lines that do and do not
  // carry on into the ninth column.
  const unsigned char muestra[] = {'A', 'g', 'm', 0xA5, 0xB1, 0xB3, 0xC4, 0xCD, 0xDA, 0xBF, 0xDB, 0xFE};
  pc::textcolor(14);
  for (unsigned char c : muestra) pc::cprintf("%c", c);
  pc::prueba::IMAGEN im = pc::prueba::imagen();
  ASSERT_EQ(im.ancho, 720);
  for (int i = 0; i < static_cast<int>(sizeof muestra); ++i) {
    const int c = muestra[i];
    const bool novena = c >= 0xC0 && c <= 0xDF;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool lit = x < 8 ? encendido(c, y, x) : novena && encendido(c, y, 7);
        ASSERT_EQ(im.rgb[static_cast<std::size_t>(y) * 720 + i * 9 + x], lit ? 0xFFFF55u : 0u)
            << "character " << c << " row " << y << " column " << x;
      }
  }
}

TEST(FUENTE_DE_TEXTO, AllButTheThreeBlanksAreDrawn) {
  for (int c = 0; c < 256; ++c) {
    int lit = 0;
    for (int y = 0; y < 16; ++y) lit += FUENTE8X16[c][y] != 0;
    if (c == 0x00 || c == 0x20 || c == 0xFF) EXPECT_EQ(lit, 0) << c;
    else EXPECT_GT(lit, 0) << "character " << c << " is blank";
  }
}

// Capitals from row 2 to row 11, lower case from row 5 (row 2 with an
// ascender); all stand on row 11 but the descenders, which go below it.
TEST(FUENTE_DE_TEXTO, LettersStandOnOneBaseline) {
  const auto primera_y_ultima = [](int c, int& arriba, int& abajo) {
    arriba = abajo = -1;
    for (int y = 0; y < 16; ++y)
      if (FUENTE8X16[c][y]) {
        if (arriba < 0) arriba = y;
        abajo = y;
      }
  };
  for (int c = 'A'; c <= 'Z'; ++c) {
    int arriba, abajo;
    primera_y_ultima(c, arriba, abajo);
    EXPECT_EQ(arriba, 2) << static_cast<char>(c);
    EXPECT_EQ(abajo, 11) << static_cast<char>(c);
  }
  const std::string bajas = "acemnorsuvwxz", altas = "bdfhklt", colgantes = "gpqy";
  for (int c = 'a'; c <= 'z'; ++c) {
    int arriba, abajo;
    primera_y_ultima(c, arriba, abajo);
    const char letra = static_cast<char>(c);
    if (bajas.find(letra) != std::string::npos) { EXPECT_EQ(arriba, 5) << letra; }
    if (altas.find(letra) != std::string::npos) { EXPECT_EQ(arriba, 2) << letra; }
    if (colgantes.find(letra) != std::string::npos || letra == 'j') {
      EXPECT_GE(abajo, 13) << letra;
    } else {
      EXPECT_EQ(abajo, 11) << letra;
    }
  }
}

// Where a line leaves a cell it leaves on the rows or columns every other
// line uses: one stroke on the middle, or two either side of it.
TEST(FUENTE_DE_TEXTO, LineDrawingStrokesMeetTheCellsAround) {
  const std::set<int> nada, vertical{3}, vertical_doble{2, 4}, horizontal{7}, horizontal_doble{6, 8};
  for (int c = 0xB3; c <= 0xDA; ++c) {
    SCOPED_TRACE("character " + std::to_string(c));
    for (int fila : {0, 15}) {
      const std::set<int> s = lit_en_fila(c, fila);
      EXPECT_TRUE(s == nada || s == vertical || s == vertical_doble) << "row " << fila;
    }
    for (int columna : {0, 7}) {
      const std::set<int> s = lit_en_columna(c, columna);
      EXPECT_TRUE(s == nada || s == horizontal || s == horizontal_doble) << "column " << columna;
    }
    // Some stroke leaves the cell: every one of these joins a neighbour.
    EXPECT_TRUE(!lit_en_fila(c, 0).empty() || !lit_en_fila(c, 15).empty() || !lit_en_columna(c, 0).empty() ||
                !lit_en_columna(c, 7).empty());
  }
}

}  // namespace
