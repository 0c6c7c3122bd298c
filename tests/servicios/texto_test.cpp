// 8 x 8 text: only the glyphs' pixels are painted, eight pixels apart;
// and the character set itself: every character the game writes exists,
// letters keep their gap, line-drawing characters join their neighbours.
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pantalla.h"
#include "platform/maquina.h"

namespace prueba_graficos {
namespace {

using pc::interno::FUENTE8X8;

bool encendido(unsigned char c, int fila, int columna) { return FUENTE8X8[c][fila] & (0x80 >> columna); }

int pixeles_del_glifo(unsigned char c) {
  int n = 0;
  for (int f = 0; f < 8; ++f)
    for (int k = 0; k < 8; ++k) n += encendido(c, f, k);
  return n;
}

TEST_F(PANTALLA, TextPaintsOnlyTheGlyphPixels) {
  // Over a patterned background, each character's lit pixels become the
  // text colour and every other pixel keeps its colour.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) pc::putpixel(x, y, (x + y) % 3 == 0 ? 9 : 6);
  const COPIA antes = copia_pantalla();
  const std::string texto = "P U N T O S \xA4\xA1\xB3";
  pc::setcolor(4);
  pc::outtextxy(20, 10, texto.c_str());
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      int esperado = antes.en(x, y);
      const int i = (x - 20) / 8;
      if (x >= 20 && y >= 10 && y < 18 && i < static_cast<int>(texto.size()) &&
          encendido(static_cast<unsigned char>(texto[i]), y - 10, (x - 20) % 8))
        esperado = 4;
      ASSERT_EQ(pc::prueba::pixel16(x, y), esperado) << x << "," << y;
    }
}

TEST_F(PANTALLA, TextWrittenAgainInBlackErasesItself) {
  // The score box: the old score in black, then the new one in white.
  pc::setcolor(15);
  pc::outtextxy(23, 410, "000000049950");
  EXPECT_GT(pixeles_encendidos().size(), 100u);
  pc::setcolor(0);
  pc::outtextxy(23, 410, "000000049950");
  EXPECT_TRUE(pixeles_encendidos().empty());

  pc::setcolor(15);
  pc::outtextxy(23, 410, "000000049950");
  pc::setcolor(0);
  pc::outtextxy(23, 410, "000000049950");
  pc::setcolor(15);
  pc::outtextxy(23, 410, "000000050000");
  const PUNTOS nuevo = pixeles_encendidos();
  pc::cleardevice();
  pc::outtextxy(23, 410, "000000050000");
  EXPECT_EQ(pixeles_encendidos(), nuevo);
}

TEST_F(PANTALLA, CharactersAreEightPixelsApart) {
  pc::setcolor(15);
  pc::outtextxy(100, 100, "AB");
  const PUNTOS dos = pixeles_encendidos();
  pc::cleardevice();
  pc::outtextxy(100, 100, "A");
  PUNTOS uno = pixeles_encendidos();
  pc::cleardevice();
  pc::outtextxy(108, 100, "B");
  for (auto p : pixeles_encendidos()) uno.insert(p);
  EXPECT_EQ(dos, uno);
  // The glyph's top-left corner is the point given.
  pc::cleardevice();
  pc::outtextxy(200, 300, "\xDB");
  PUNTOS bloque;
  for (int y = 300; y < 308; ++y)
    for (int x = 200; x < 208; ++x) bloque.insert({x, y});
  EXPECT_EQ(pixeles_encendidos(), bloque);
}

TEST_F(PANTALLA, TextAtAndBeyondTheEdgesShowsItsVisiblePart) {
  const char* texto = "Acelera \xDB\xB1";
  pc::setcolor(10);
  pc::outtextxy(300, 200, texto);
  const PUNTOS entero = pixeles_encendidos();
  for (auto [x, y] : std::vector<PUNTO>{
           {-3, 200}, {-60, 200}, {600, 200}, {636, 200}, {300, -5}, {300, 476}, {-20, -4}, {630, 475}}) {
    pc::cleardevice();
    pc::outtextxy(x, y, texto);
    EXPECT_EQ(pixeles_encendidos(), en_pantalla(desplaza(entero, x - 300, y - 200))) << x << "," << y;
  }
  pc::cleardevice();
  pc::outtextxy(INT_MAX - 5, 100, texto);
  pc::outtextxy(INT_MIN, 100, texto);
  pc::outtextxy(100, INT_MIN, texto);
  pc::outtextxy(100, 100, "");
  EXPECT_TRUE(pixeles_encendidos().empty());
}

TEST(FUENTE, EveryCharacterTheGameWritesIsDrawn) {
  std::vector<unsigned char> letras;
  for (int c = 0x21; c <= 0x7E; ++c) letras.push_back(static_cast<unsigned char>(c));
  // ü é É á í ó ú ñ Ñ ¿ ¡, and ç Ç ä ö Ü ª º « ».
  for (int c : {0x81, 0x82, 0x90, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA8,
                0xAD, 0x87, 0x80, 0x84, 0x94, 0x9A, 0xA6, 0xA7, 0xAE, 0xAF})
    letras.push_back(static_cast<unsigned char>(c));
  std::map<std::uint64_t, int> vistos;  // a glyph's eight rows as one key
  for (unsigned char c : letras) {
    SCOPED_TRACE(::testing::Message() << "character 0x" << std::hex << int{c});
    EXPECT_GE(pixeles_del_glifo(c), 2);
    // A free column between characters, so that text reads as words.
    for (int f = 0; f < 8; ++f) EXPECT_FALSE(encendido(c, f, 7)) << "row " << f;
    std::uint64_t filas = 0;
    for (int f = 0; f < 8; ++f) filas = filas << 8 | FUENTE8X8[c][f];
    EXPECT_FALSE(vistos.count(filas)) << "looks like 0x" << std::hex << vistos[filas];
    vistos[filas] = c;
  }
  EXPECT_EQ(pixeles_del_glifo(' '), 0);
}

// One arm of a line-drawing character: 0 none, 1 single, 2 double.
struct BRAZOS {
  unsigned char c;
  int arriba, abajo, izquierda, derecha;
};

TEST(FUENTE, LineDrawingCharactersJoinTheirNeighbours) {
  const std::vector<BRAZOS> tabla = {
      {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
      {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
      {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
      {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
      {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
      {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
      {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
      {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1}};
  // Where an arm crosses the cell's edge: single lines through the middle,
  // double lines one pixel either side of it.
  const std::vector<int> sitio[3] = {{}, {3}, {2, 4}};
  for (const BRAZOS& b : tabla) {
    SCOPED_TRACE(::testing::Message() << "character 0x" << std::hex << int{b.c});
    std::vector<int> arriba, abajo, izquierda, derecha;
    for (int k = 0; k < 8; ++k) {
      if (encendido(b.c, 0, k)) arriba.push_back(k);
      if (encendido(b.c, 7, k)) abajo.push_back(k);
      if (encendido(b.c, k, 0)) izquierda.push_back(k);
      if (encendido(b.c, k, 7)) derecha.push_back(k);
    }
    EXPECT_EQ(arriba, sitio[b.arriba]);
    EXPECT_EQ(abajo, sitio[b.abajo]);
    EXPECT_EQ(izquierda, sitio[b.izquierda]);
    EXPECT_EQ(derecha, sitio[b.derecha]);
    // The lines are unbroken: every lit pixel touches another one.
    for (int f = 0; f < 8; ++f)
      for (int k = 0; k < 8; ++k) {
        if (!encendido(b.c, f, k)) continue;
        bool solo = true;
        for (auto [df, dk] : std::vector<PUNTO>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
          if (f + df >= 0 && f + df < 8 && k + dk >= 0 && k + dk < 8 && encendido(b.c, f + df, k + dk)) solo = false;
        EXPECT_FALSE(solo) << "row " << f << " column " << k;
      }
  }
}

TEST(FUENTE, BlocksAndShades) {
  auto mitad = [](unsigned char c, bool (*lit)(int f, int k)) {
    for (int f = 0; f < 8; ++f)
      for (int k = 0; k < 8; ++k)
        if (encendido(c, f, k) != lit(f, k)) return false;
    return true;
  };
  EXPECT_TRUE(mitad(0xDB, [](int, int) { return true; }));
  EXPECT_TRUE(mitad(0xDC, [](int f, int) { return f >= 4; }));
  EXPECT_TRUE(mitad(0xDD, [](int, int k) { return k < 4; }));
  EXPECT_TRUE(mitad(0xDE, [](int, int k) { return k >= 4; }));
  EXPECT_TRUE(mitad(0xDF, [](int f, int) { return f < 4; }));
  // Light, medium and dark shades: a quarter, a half and three quarters lit.
  EXPECT_EQ(pixeles_del_glifo(0xB0), 16);
  EXPECT_EQ(pixeles_del_glifo(0xB1), 32);
  EXPECT_EQ(pixeles_del_glifo(0xB2), 48);
}

}  // namespace
}  // namespace prueba_graficos
