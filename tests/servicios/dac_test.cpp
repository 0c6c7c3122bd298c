// The colour registers as the pictures and fades program them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"
#include "show/pcx.h"

namespace {

using REGISTRO = std::array<int, 3>;

struct DAC : ::testing::Test {
  void SetUp() override {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    pc::modo_video(pc::MODO_VGA256);
  }
  static REGISTRO registro(int i) {
    REGISTRO c;
    pc::prueba::dac(i, c[0], c[1], c[2]);
    return c;
  }
  static void envia(int a, int b, int c) {
    for (int v : {a, b, c}) pc::outportb(0x3C9, static_cast<unsigned char>(v));
  }
};

TEST_F(DAC, EntryChangesOnlyWhenItsBlueByteArrives) {
  const REGISTRO antes = registro(7);
  pc::outportb(0x3C8, 7);
  pc::outportb(0x3C9, 10);
  pc::outportb(0x3C9, 20);
  EXPECT_EQ(registro(7), antes);
  pc::outportb(0x3C9, 30);
  EXPECT_EQ(registro(7), (REGISTRO{10, 20, 30}));
}

TEST_F(DAC, IndexMovesOnSo768BytesLoadEveryEntryAndWrapsAfter255) {
  pc::outportb(0x3C8, 0);
  for (int i = 0; i < 256; ++i) envia(i & 63, (i / 4) & 63, 63 - (i & 63));
  envia(1, 2, 3);  // the index wrapped to 0
  EXPECT_EQ(registro(0), (REGISTRO{1, 2, 3}));
  for (int i : {1, 100, 255}) EXPECT_EQ(registro(i), (REGISTRO{i & 63, (i / 4) & 63, 63 - (i & 63)})) << i;
}

TEST_F(DAC, ComponentsKeepSixBits) {
  pc::outportb(0x3C8, 5);
  envia(0xFF, 64, 0x41);
  EXPECT_EQ(registro(5), (REGISTRO{63, 0, 1}));
}

TEST_F(DAC, ReadingThrough3C7GivesTheEntriesInOrder) {
  pc::outportb(0x3C8, 200);
  for (int v : {1, 2, 3, 4, 5, 6}) pc::outportb(0x3C9, static_cast<unsigned char>(v));
  pc::outportb(0x3C7, 200);
  for (int v : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(pc::inportb(0x3C9), v);
}

TEST_F(DAC, ModeSwitchLoadsTheStandardPalette) {
  struct CASO {
    int indice, r, g, b;
  };
  // EGA colours, the grey ramp, the hue wheel's first entries and black.
  const CASO casos[] = {{0, 0, 0, 0},     {1, 0, 0, 42},    {6, 42, 21, 0},  {7, 42, 42, 42},   {8, 21, 21, 21},
                        {14, 63, 63, 21}, {15, 63, 63, 63}, {16, 0, 0, 0},   {17, 5, 5, 5},     {31, 63, 63, 63},
                        {32, 0, 0, 63},   {36, 63, 0, 63},  {40, 63, 0, 0},  {44, 63, 63, 0},   {48, 0, 63, 0},
                        {52, 0, 63, 63},  {104, 0, 0, 28},  {176, 0, 0, 16}, {247, 11, 12, 16}, {248, 0, 0, 0}};
  pc::outportb(0x3C8, 0);
  for (int i = 0; i < 768; ++i) pc::outportb(0x3C9, 33);
  pc::modo_video(pc::MODO_VGA256);
  for (const CASO& c : casos) EXPECT_EQ(registro(c.indice), (REGISTRO{c.r, c.g, c.b})) << c.indice;
}

TEST_F(DAC, ThePictureShowsTheRegistersThroughVideoMemory) {
  pc::pokeb(0xA000, 320 * 10 + 20, 77);
  pc::outportb(0x3C8, 77);
  pc::outportb(0x3C9, 63);
  pc::outportb(0x3C9, 0);
  pc::outportb(0x3C9, 32);
  pc::delay(40);  // two frames: the beam has drawn it
  pc::prueba::IMAGEN im = pc::prueba::imagen();
  ASSERT_EQ(im.ancho, 320);
  ASSERT_EQ(im.alto, 200);
  EXPECT_EQ(im.rgb[10 * 320 + 20], 0xFF0082u);
  EXPECT_EQ(im.rgb[10 * 320 + 21], 0x000000u);
}

TEST_F(DAC, VideoMemoryOffsetsWrapInsideTheSegment) {
  pc::pokeb(0xA000, 0x10000 + 5, 9);
  EXPECT_EQ(pc::prueba::pixel256(5, 0), 9);
  EXPECT_EQ(pc::peekb(0xA000, 5), 9);
}

// A load of the palette is its 769 port writes, and a fade is 1001 loads,
// the first or the last at full colour: the fade's period time, bright or
// dark, is what that many writes took on the ISA bus.
TEST_F(DAC, AFadeCostsItsThousandAndOneLoadsOfThePalette) {
  std::int64_t antes = pc::prueba::reloj_us();
  for (int i = 0; i < 1000; ++i) pc::outportb(0x3C8, 0);
  const std::int64_t escritura_ns = pc::prueba::reloj_us() - antes;  // a thousand writes, in us: one, in ns
  ASSERT_GT(escritura_ns, 0);
  zumbel::PALETA p;
  for (int i = 0; i < 256; ++i) p[i] = {i & 63, 63 - (i & 63), i / 4};
  struct CASO {
    const char* que;
    void (*haz)(const zumbel::PALETA&);
    std::int64_t escrituras;
  };
  for (const CASO& c :
       {CASO{"a load", zumbel::activar_paleta, 769}, CASO{"fade in", zumbel::fundido_ascendente, 1001 * 769},
        CASO{"fade out", zumbel::fundido_descendente, 1001 * 769}}) {
    antes = pc::prueba::reloj_us();
    c.haz(p);
    EXPECT_LE(std::abs((pc::prueba::reloj_us() - antes) * 1000 - c.escrituras * escritura_ns), 1000) << c.que;
  }
  EXPECT_EQ(registro(100), (REGISTRO{0, 0, 0})) << "the last fade ends in black";
}

}  // namespace
