// The PCX writer: the bytes it puts out, and that the game's decoder, as
// the tool reads with it, draws exactly the picture back.
#include "pcx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using cuadros::IMAGEN_PCX;
using cuadros::lee_pcx;
using cuadros::PCX_LEIDO;
using BYTES = std::vector<unsigned char>;

namespace {

// The run-length data starts at this offset, directly after the fixed-size header.
constexpr std::size_t CABECERA = 128;
// 256 entries of three bytes each. One marker byte stands before them, so the tail after the run
// data is PALETA + 1 = 769 bytes.
constexpr std::size_t PALETA = 768;

// Takes the pixels as given, without checking them against ancho * alto, so a test can also build
// a picture whose sizes disagree.
IMAGEN_PCX imagen(int ancho, int alto, const BYTES& pixeles) {
  IMAGEN_PCX im;
  im.ancho = ancho;
  im.alto = alto;
  im.pixeles = pixeles;
  // Every component stays within the VGA's 0 to 63, and no two entries are alike: entry 100 is
  // (36, 25, 27) and entry 164 is (36, 41, 27).
  for (int i = 0; i < 256; ++i)
    im.paleta[static_cast<std::size_t>(i)] = {static_cast<unsigned char>(i % 64),
                                              static_cast<unsigned char>((i / 4) % 64),
                                              static_cast<unsigned char>(63 - i % 64)};
  return im;
}

// The run-length data between the header and the palette marker.
BYTES datos_de(const BYTES& f) {
  // A file too short for header, marker and palette, such as the empty one a refused picture
  // gives, would make the two iterators below cross.
  if (f.size() < CABECERA + PALETA + 1) return {};
  return BYTES(f.begin() + CABECERA, f.end() - static_cast<std::ptrdiff_t>(PALETA + 1));
}

// Low byte first: 0x3F, 0x01 gives 0x13F = 319. There is no bounds check, so the caller must know
// that pos + 1 lies inside the file.
int campo16(const BYTES& f, std::size_t pos) { return f[pos] | (f[pos + 1] << 8); }

// A file as a paint program might leave it: header with the given window
// and fields, the data, marker 12 and a palette.
struct CABECERA_PRUEBA {
  // The defaults describe an acceptable full-screen file, so a test sets only the fields it is
  // about. The window's edges are inclusive: xM = 319 means 320 columns from xm = 0.
  int fabricante = 10, codificado = 1, bpp = 8;
  int xm = 0, ym = 0, xM = 319, yM = 199;
  int marca = 12;
};

// Lays the bytes out by hand instead of calling codifica_pcx, so the reader can be tried on
// windows and data the writer did not produce. Nothing is validated; a window turned inside out is
// written as it stands.
BYTES fichero(const CABECERA_PRUEBA& c, const BYTES& datos, const BYTES& paleta = BYTES(PALETA, 0)) {
  BYTES f(CABECERA, 0);
  f.reserve(CABECERA + datos.size() + 1 + paleta.size());
  f[0] = static_cast<unsigned char>(c.fabricante);
  f[1] = 5;
  f[2] = static_cast<unsigned char>(c.codificado);
  f[3] = static_cast<unsigned char>(c.bpp);
  const int campos[4] = {c.xm, c.ym, c.xM, c.yM};
  // The four edges go to bytes 4 to 11, two bytes each with the low one first; 319 is stored as
  // 0x3F, 0x01.
  for (int i = 0; i < 4; ++i) {
    f[4 + 2 * static_cast<std::size_t>(i)] = static_cast<unsigned char>(campos[i] & 0xFF);
    f[5 + 2 * static_cast<std::size_t>(i)] = static_cast<unsigned char>((campos[i] >> 8) & 0xFF);
  }
  f.insert(f.end(), datos.begin(), datos.end());
  f.push_back(static_cast<unsigned char>(c.marca));
  f.insert(f.end(), paleta.begin(), paleta.end());
  return f;
}

// The row step is the screen's 320, whatever the width of the picture that was read.
int pixel(const PCX_LEIDO& r, int x, int y) {
  return r.pantalla[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)];
}

}  // namespace

TEST(ESCRITOR_PCX, TheHeaderIsThatOfA256Colour320x200Pcx) {
  const BYTES f = cuadros::codifica_pcx(imagen(320, 200, BYTES(320 * 200, 3)));
  // Must stop the test on failure: with a shorter file the fixed offsets below would read past the
  // end, and f.size() - PALETA - 1 is unsigned and would wrap round.
  ASSERT_GE(f.size(), CABECERA + PALETA + 1);
  EXPECT_EQ(f[0], 10);  // manufacturer
  EXPECT_EQ(f[1], 5);   // version
  EXPECT_EQ(f[2], 1);   // run-length encoded
  EXPECT_EQ(f[3], 8);   // bits per pixel
  EXPECT_EQ(campo16(f, 4), 0);
  EXPECT_EQ(campo16(f, 6), 0);
  EXPECT_EQ(campo16(f, 8), 319);
  EXPECT_EQ(campo16(f, 10), 199);
  EXPECT_EQ(f[64], 0);             // reserved
  EXPECT_EQ(f[65], 1);             // planes
  EXPECT_EQ(campo16(f, 66), 320);  // bytes per line
  EXPECT_EQ(campo16(f, 68), 1);    // colour palette
  for (std::size_t i = 70; i < CABECERA; ++i) EXPECT_EQ(f[i], 0) << "filler byte " << i;
  EXPECT_EQ(f[f.size() - PALETA - 1], 12);
}

TEST(ESCRITOR_PCX, RunsAreCutAt63AndAtTheEndOfEveryRow) {
  struct CASO {
    const char* nombre;
    int ancho, alto;
    BYTES pixeles;
    BYTES esperado;
  };
  // A byte with both top bits set is a count, 0xC0 plus a length up to 63, followed by the colour.
  // A lone pixel of 0xC0 or more therefore needs a run of one, or it would be read as a count. The
  // full black row is 320 = 5 * 63 + 5, hence five 0xFF pairs and a 0xC5.
  const CASO casos[] = {
      {"three alike", 3, 1, {5, 5, 5}, {0xC3, 0x05}},
      {"a lone low byte stays itself, a lone high byte becomes a run of one",
       3,
       1,
       {0xBF, 0xC0, 0x00},
       {0xBF, 0xC1, 0xC0, 0x00}},
      {"two alike make a run", 2, 1, {0x10, 0x10}, {0xC2, 0x10}},
      {"64 alike: a full run and a lone byte", 64, 1, BYTES(64, 7), {0xFF, 0x07, 0x07}},
      {"130 high bytes: two full runs and a run of four",
       130,
       1,
       BYTES(130, 0xC5),
       {0xFF, 0xC5, 0xFF, 0xC5, 0xC4, 0xC5}},
      {"a run stops at the end of its row", 2, 2, {9, 9, 9, 9}, {0xC2, 0x09, 0xC2, 0x09}},
      {"a lone high byte at a row end and the next row's start",
       3,
       2,
       {1, 1, 0xFE, 0xFE, 2, 2},
       {0xC2, 0x01, 0xC1, 0xFE, 0xC1, 0xFE, 0xC2, 0x02}},
      {"a full black row", 320, 1, BYTES(320, 0), {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0}},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nombre);
    const BYTES f = cuadros::codifica_pcx(imagen(c.ancho, c.alto, c.pixeles));
    EXPECT_EQ(datos_de(f), c.esperado);
    // And the game's reader draws exactly the picture back.
    const PCX_LEIDO r = lee_pcx(f);
    ASSERT_TRUE(r.aceptado);
    EXPECT_TRUE(r.completo);
    // Decoding must end exactly on the marker, with no data byte left over or missing.
    EXPECT_EQ(r.fin_datos, f.size() - PALETA - 1);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        // A picture smaller than the screen sits in the top left corner, and everything outside it
        // must remain 0.
        const int esperado = (x < c.ancho && y < c.alto) ? c.pixeles[static_cast<std::size_t>(y * c.ancho + x)] : 0;
        ASSERT_EQ(pixel(r, x, y), esperado) << "at " << x << "," << y;
      }
  }
}

TEST(ESCRITOR_PCX, ThePaletteIsKeptInEightBitsAndComesBackTheSameDividedBy4) {
  IMAGEN_PCX im = imagen(4, 1, {0, 1, 2, 3});
  im.paleta[0] = {0, 0, 0};
  im.paleta[1] = {63, 63, 63};
  im.paleta[2] = {1, 32, 62};
  const BYTES f = cuadros::codifica_pcx(im);
  // The palette is the last 768 bytes, so entry i starts at p + 3 * i. Full 63 must be stored as
  // 255, where a plain multiplication by 4 would give 252; both come back as 63 when divided by 4.
  const std::size_t p = f.size() - PALETA;
  EXPECT_EQ((BYTES{f[p], f[p + 1], f[p + 2]}), (BYTES{0, 0, 0}));
  EXPECT_EQ((BYTES{f[p + 3], f[p + 4], f[p + 5]}), (BYTES{255, 255, 255}));
  const PCX_LEIDO r = lee_pcx(f);
  ASSERT_TRUE(r.aceptado);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(r.paleta[static_cast<std::size_t>(i)].r, im.paleta[static_cast<std::size_t>(i)].r) << "entry " << i;
    EXPECT_EQ(r.paleta[static_cast<std::size_t>(i)].g, im.paleta[static_cast<std::size_t>(i)].g) << "entry " << i;
    EXPECT_EQ(r.paleta[static_cast<std::size_t>(i)].b, im.paleta[static_cast<std::size_t>(i)].b) << "entry " << i;
  }
}

TEST(ESCRITOR_PCX, ANoisyPictureMakesTheRoundTrip) {
  // Noise with long stretches, every colour value and runs over 63.
  BYTES px(320 * 200);
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::uint32_t s = 12345;
  for (std::size_t i = 0; i < px.size();) {
    s = s * 1103515245u + 12345u;
    // Lengths go from 1 to 100 and the colour is the top byte. The first step gives s =
    // 3554416254, a stretch of 37 pixels of colour 211. Stretches take no notice of rows, so the
    // writer has to split those that cross a row end.
    const int largo = static_cast<int>((s >> 16) % 100) + 1;
    const unsigned char color = static_cast<unsigned char>(s >> 24);
    // The second condition cuts the last stretch at the picture's final pixel.
    for (int k = 0; k < largo && i < px.size(); ++k) px[i++] = color;
  }
  const BYTES f = cuadros::codifica_pcx(imagen(320, 200, px));
  const PCX_LEIDO r = lee_pcx(f);
  ASSERT_TRUE(r.aceptado);
  EXPECT_TRUE(r.completo);
  EXPECT_EQ(r.fin_datos, f.size() - PALETA - 1);
  EXPECT_EQ(r.pixeles_puestos, 320 * 200);
  EXPECT_TRUE(std::equal(px.begin(), px.end(), r.pantalla.begin()));
}

// Each case breaks one rule: a column too many, a row too many, no width, and 99 pixels for a 10 x
// 10 picture. Refusal shows as an empty file.
TEST(ESCRITOR_PCX, WritesNoPictureThatDoesNotFitTheScreen) {
  EXPECT_TRUE(cuadros::codifica_pcx(imagen(321, 1, BYTES(321, 0))).empty());
  EXPECT_TRUE(cuadros::codifica_pcx(imagen(1, 201, BYTES(201, 0))).empty());
  EXPECT_TRUE(cuadros::codifica_pcx(imagen(0, 1, BYTES())).empty());
  EXPECT_TRUE(cuadros::codifica_pcx(imagen(10, 10, BYTES(99, 0))).empty());
}

TEST(LECTOR_PCX, ReadsWithTheGamesDecoderInsideItsWindow) {
  // A 3 x 2 window at (10, 4): rows run from its left to its right edge,
  // what the game puts on the screen lands at the same places here, and
  // the header fields come through as stored.
  CABECERA_PRUEBA c;
  c.xm = 10;
  c.ym = 4;
  c.xM = 12;
  c.yM = 5;
  // The first three bytes fill the upper row and 0xC3, 4 fills the lower one. The run of nine
  // after them is surplus: the window is already full, so the reader must stop before it, at 128 +
  // 5.
  const BYTES f = fichero(c, {1, 2, 3, 0xC3, 4, 0xC9, 9});
  const PCX_LEIDO r = lee_pcx(f);
  ASSERT_TRUE(r.aceptado);
  EXPECT_EQ(r.xm, 10);
  EXPECT_EQ(r.yM, 5);
  EXPECT_TRUE(r.completo);
  EXPECT_FALSE(r.fuera_de_pantalla);
  EXPECT_EQ(r.pixeles_puestos, 6);
  EXPECT_EQ(r.fin_datos, CABECERA + 5);
  const int esperado[2][3] = {{1, 2, 3}, {4, 4, 4}};
  long pintados = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool dentro = x >= 10 && x <= 12 && y >= 4 && y <= 5;
      // esperado is indexed only when the pixel is inside the window; elsewhere y - 4 or x - 10
      // would fall outside the table.
      EXPECT_EQ(pixel(r, x, y), dentro ? esperado[y - 4][x - 10] : 0) << x << "," << y;
      pintados += pixel(r, x, y) != 0;
    }
  EXPECT_EQ(pintados, 6);
  // And what the game refuses, the tool refuses.
  c.xm = 13;
  // The left edge, 13, now lies beyond the right edge, 12, so the window has no columns.
  EXPECT_FALSE(lee_pcx(fichero(c, {1, 2, 3})).aceptado);
}
