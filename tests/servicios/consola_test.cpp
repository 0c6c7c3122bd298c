// The text console: what the emulated screen and standard output show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"

namespace {

using pc::prueba::celda_texto;
using pc::prueba::fila_texto;

// The start and the mode switch give every test a blank text screen with the cursor home, so rows
// and columns can be counted from 0.
struct CONSOLA : ::testing::Test {
  void SetUp() override {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    pc::modo_video(pc::MODO_TEXTO);
  }
};

TEST_F(CONSOLA, CprintfLineFeedMovesDownWithoutReturningToTheMargin) {
  // The layout of the exit screen.
  pc::textcolor(10);
  // A cprintf line feed keeps the column, while printf's returns to 0. So GRACIAS starts at column
  // 0 of row 1, and printf then moves to row 2, column 0.
  pc::cprintf("\nGRACIAS");
  pc::textcolor(14);
  pc::printf("\n");
  // The first space leaves the cursor at column 1, the line feed keeps it there, and 19 more
  // spaces put the title at column 20. The final \r is what brings the next line back to the
  // margin.
  pc::cprintf(" \n                   ZUM-BEL Version %.2f\r", 1.01);
  pc::textcolor(12);
  pc::cprintf("\n                            maker");
  pc::textcolor(7);
  pc::printf("\n");
  EXPECT_EQ(fila_texto(1).substr(0, 7), "GRACIAS");
  EXPECT_EQ(fila_texto(2), std::string(80, ' '));
  EXPECT_EQ(fila_texto(3).substr(20, 17), "ZUM-BEL Version 1");
  EXPECT_EQ(fila_texto(3).substr(36, 4), "1.01");
  EXPECT_EQ(fila_texto(4).substr(28, 5), "maker");
  EXPECT_EQ(pc::prueba::cursor_fila(), 5);
  EXPECT_EQ(pc::prueba::cursor_columna(), 0);
  EXPECT_EQ(celda_texto(0, 1).atributo, 10);
  EXPECT_EQ(celda_texto(20, 3).atributo, 14);
  EXPECT_EQ(celda_texto(28, 4).atributo, 12);
}

TEST_F(CONSOLA, PrintfKeepsTheCellsColourAndCprintfSetsIt) {
  pc::textcolor(12);
  pc::printf("ab");
  pc::cprintf("cd");
  EXPECT_EQ(celda_texto(0, 0).atributo, 0x07);
  EXPECT_EQ(celda_texto(2, 0).atributo, 12);
}

TEST_F(CONSOLA, LongOutputWrapsAndTheScreenScrolls) {
  for (int i = 0; i < 30; ++i) pc::printf("linea %d\n", i);
  EXPECT_EQ(fila_texto(23).substr(0, 8), "linea 29");
  EXPECT_EQ(fila_texto(0).substr(0, 7), "linea 6");
  pc::clrscr();
  pc::printf("%s", std::string(85, 'x').c_str());
  // Eighty of the 85 characters fill row 0 and five wrap.
  EXPECT_EQ(fila_texto(1).substr(0, 6), "xxxxx ");
}

TEST_F(CONSOLA, StandardOutputGetsEveryMessageInOrderAsUtf8) {
  // The bytes are DOS code page characters: 0xA2 is an accented o. The screen cell keeps the byte,
  // and standard output gets its UTF-8 form.
  pc::printf("Fallo en decodificaci\xA2n.");
  pc::cprintf(" \xA4\xAD");
  EXPECT_EQ(pc::prueba::salida_consola(), "Fallo en decodificaci\xC3\xB3n. \xC3\xB1\xC2\xA1");
  EXPECT_EQ(static_cast<unsigned char>(fila_texto(0)[21]), 0xA2);
}

TEST_F(CONSOLA, ItsCopyOfTheOutputStaysBoundedAndKeepsTheLatest) {
  // Four megabytes, as an endless stream would print them, to a standard
  // output that throws them away.
  std::fflush(stdout);
  // The real output is kept in a duplicate so that it can be put back. No ASSERT may stand between
  // the redirection and its undoing, or a failure would leave the later tests mute.
  const int salida = ::dup(STDOUT_FILENO);
  const int nulo = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(nulo, 0);
  ::dup2(nulo, STDOUT_FILENO);
  // With its line feed a block is 4096 bytes, and 1024 of them make the four megabytes.
  const std::string bloque(4095, 'z');
  std::size_t mayor = 0;
  for (int i = 0; i < 1024; ++i) {
    pc::printf("%s\n", bloque.c_str());
    mayor = std::max(mayor, pc::prueba::salida_consola().size());
  }
  pc::printf("la ultima linea\n");
  // Flushed while the output still goes to /dev/null; otherwise the buffered rest would reach the
  // real one.
  std::fflush(stdout);
  ::dup2(salida, STDOUT_FILENO);
  ::close(salida);
  ::close(nulo);
  const std::string& copia = pc::prueba::salida_consola();
  EXPECT_LE(mayor, 512u * 1024);
  EXPECT_GE(copia.size(), 256u * 1024);
  const std::string final = "z\nla ultima linea\n";
  EXPECT_EQ(copia.substr(copia.size() - final.size()), final);
}

TEST_F(CONSOLA, ClosingTheGraphicsModeGivesAClearTextScreenWithTheCursorHome) {
  pc::printf("hola");
  int d = pc::VGA, m = pc::VGAHI;
  pc::initgraph(&d, &m, "");
  // The cursor is hidden so that its return below is the work of closegraph.
  pc::_setcursortype(pc::_NOCURSOR);
  pc::closegraph();
  EXPECT_EQ(pc::prueba::modo(), pc::MODO_TEXTO);
  EXPECT_EQ(fila_texto(0), std::string(80, ' '));
  EXPECT_EQ(pc::prueba::cursor_columna(), 0);
  EXPECT_EQ(pc::prueba::cursor_fila(), 0);
  EXPECT_TRUE(pc::prueba::cursor_visible());
}

TEST_F(CONSOLA, TheTextModeIsDrawnWithTheFontInItsColours) {
  pc::textcolor(14);
  pc::cprintf("\xDB");  // the full block: every pixel of the cell
  pc::prueba::IMAGEN im = pc::prueba::imagen();
  // 80 columns of cells nine pixels wide.
  ASSERT_EQ(im.ancho, 720);
  EXPECT_EQ(im.rgb[3 * 720 + 3], 0xFFFF55u);      // yellow foreground
  EXPECT_EQ(im.rgb[3 * 720 + 8], 0xFFFF55u);      // the ninth column repeats
  EXPECT_EQ(im.rgb[3 * 720 + 9 + 3], 0x000000u);  // the next cell is blank
}

}  // namespace
