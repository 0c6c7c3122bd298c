// The input status port follows an emulated beam, so that a colour register
// rewritten on every scan line shows as bands, as on a VGA.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"

namespace {

constexpr std::int64_t LINEA_NS = 31778;

// Microseconds until the port's bit reaches the wanted state.
std::int64_t espera_bit(unsigned char bit, bool puesto) {
  std::int64_t inicio = pc::prueba::reloj_us();
  while (((pc::inportb(0x3DA) & bit) != 0) != puesto) {}
  return pc::prueba::reloj_us() - inicio;
}

struct HAZ : ::testing::TestWithParam<int> {
  void SetUp() override {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    if (GetParam() == pc::MODO_VGA16) {
      int d = pc::VGA, m = pc::VGAHI;
      pc::initgraph(&d, &m, "");
    } else {
      pc::modo_video(GetParam());
    }
  }
  int lineas() const { return GetParam() == pc::MODO_VGA16 ? 525 : 449; }
};

TEST_P(HAZ, VerticalRetraceRecursAtTheModesRefreshRate) {
  espera_bit(0x08, false);
  espera_bit(0x08, true);
  std::int64_t t0 = pc::prueba::reloj_us();
  for (int i = 0; i < 10; ++i) {
    espera_bit(0x08, false);
    espera_bit(0x08, true);
  }
  double periodo_us = static_cast<double>(pc::prueba::reloj_us() - t0) / 10;
  double esperado_us = lineas() * LINEA_NS / 1000.0;  // 14.27 ms at 70 Hz, 16.68 ms at 60 Hz
  EXPECT_NEAR(periodo_us, esperado_us, 5.0);
}

TEST_P(HAZ, DisplayBlankPulsesOncePerScanLine) {
  espera_bit(0x08, true);
  espera_bit(0x01, false);  // the first visible line begins
  int pulsos = 0;
  std::int64_t t0 = pc::prueba::reloj_us();
  while (pc::prueba::reloj_us() - t0 < 100 * LINEA_NS / 1000) {
    espera_bit(0x01, true);
    espera_bit(0x01, false);
    ++pulsos;
  }
  EXPECT_NEAR(pulsos, 100, 2);
}

INSTANTIATE_TEST_SUITE_P(MODOS, HAZ, ::testing::Values(pc::MODO_TEXTO, pc::MODO_VGA256, pc::MODO_VGA16),
                         [](const ::testing::TestParamInfo<int>& i) -> std::string {
                           return i.param == pc::MODO_TEXTO    ? "Text"
                                  : i.param == pc::MODO_VGA256 ? "Mode13h"
                                                               : "Mode12h";
                         });

// Colour register 0 rewritten once per scan line the way the ending's bars
// do it: red and green sent, then blue in the blanking after the next line.
TEST(RASTER, ColourCompletedAfterLineLShowsFromLinePlusOne) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::modo_video(pc::MODO_TEXTO);
  for (int cuadro = 0; cuadro < 2; ++cuadro) {
    espera_bit(0x08, false);
    espera_bit(0x08, true);
    for (int l = 0; l < 300; ++l) {
      pc::outportb(0x3C8, 0);
      pc::outportb(0x3C9, static_cast<unsigned char>(l % 64));
      pc::outportb(0x3C9, static_cast<unsigned char>(l / 64));
      espera_bit(0x01, false);
      espera_bit(0x01, true);
      pc::outportb(0x3C9, 5);
    }
  }
  espera_bit(0x08, false);
  espera_bit(0x08, true);
  espera_bit(0x01, false);  // the next frame begins: the second one is complete
  int r, g, b;
  for (int linea : {1, 2, 64, 150, 300}) {
    pc::prueba::color0_en_linea(linea, r, g, b);
    EXPECT_EQ(r, (linea - 1) % 64) << linea;
    EXPECT_EQ(g, (linea - 1) / 64) << linea;
    EXPECT_EQ(b, 5) << linea;
  }
  // After the 300th row and on the first line of the next frame the last
  // colour stays.
  for (int linea : {0, 301, 399}) {
    pc::prueba::color0_en_linea(linea, r, g, b);
    EXPECT_EQ(r, 299 % 64) << linea;
    EXPECT_EQ(g, 299 / 64) << linea;
  }
}

TEST(RASTER, TheTextScreensBackgroundShowsTheBands) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::modo_video(pc::MODO_TEXTO);
  espera_bit(0x08, false);
  espera_bit(0x08, true);
  for (int l = 0; l < 300; ++l) {
    pc::outportb(0x3C8, 0);
    pc::outportb(0x3C9, l < 150 ? 63 : 0);
    pc::outportb(0x3C9, 0);
    espera_bit(0x01, false);
    espera_bit(0x01, true);
    pc::outportb(0x3C9, l < 150 ? 0 : 63);
  }
  espera_bit(0x08, false);
  espera_bit(0x08, true);
  // Just past the end of the frame: every line was drawn this frame.
  pc::prueba::IMAGEN im = pc::prueba::imagen();
  ASSERT_EQ(im.ancho, 720);
  ASSERT_EQ(im.alto, 400);
  EXPECT_EQ(im.rgb[100 * 720 + 700], 0xFF0000u);  // red band
  EXPECT_EQ(im.rgb[250 * 720 + 700], 0x0000FFu);  // blue band
  EXPECT_EQ(im.rgb[380 * 720 + 700], 0x0000FFu);  // the last colour holds
}

// A picture written behind a palette just turned black, as the pictures
// are loaded: the lines the beam had scanned under the old colours held
// the old, empty memory, so no frame shows the new pixels in those colours.
TEST(RASTER, PixelsWrittenAfterTheColoursChangeNeverShowInTheOldOnes) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::modo_video(pc::MODO_VGA256);
  pc::outportb(0x3C8, 0);
  for (int i = 0; i < 768; ++i) pc::outportb(0x3C9, 0);
  const auto todo_negro = [](const char* cuando) {
    pc::prueba::IMAGEN im = pc::prueba::imagen();
    ASSERT_EQ(im.ancho, 320);
    long encendidos = 0;
    for (std::uint32_t c : im.rgb) encendidos += c != 0;
    EXPECT_EQ(encendidos, 0) << cuando;
  };
  // The last rows first: they lie below the beam, on lines last scanned
  // before the palette went black.
  for (unsigned i = 190 * 320; i < 64000; ++i) pc::pokeb(0xA000, i, 15);
  todo_negro("bottom rows written");
  for (unsigned i = 0; i < 190 * 320; ++i) pc::pokeb(0xA000, i, static_cast<unsigned char>(1 + i % 255));
  todo_negro("whole picture written");
  // The fade in starts from black: the lines scanned before it still
  // count as black, not as the colours before the picture was written.
  pc::outportb(0x3C8, 0);
  for (int i = 0; i < 768; ++i) pc::outportb(0x3C9, 0);
  todo_negro("the fade's first step loaded");
  // The picture's own colours, once loaded, show it.
  pc::outportb(0x3C8, 15);
  for (int i = 0; i < 3; ++i) pc::outportb(0x3C9, 63);
  espera_bit(0x08, false);
  espera_bit(0x08, true);
  EXPECT_EQ(pc::prueba::imagen().rgb[199 * 320], 0xFFFFFFu);
}

}  // namespace
