// Screenshots: the current screen, in its mode and palette, as a PNG file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apoyo/png_leido.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/video.h"

namespace {

// The process number keeps test programs running at the same time from writing over each other's
// pictures.
std::string fichero_temporal(const char* nombre) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + nombre)).string();
}

TEST(CAPTURA, The256ColourScreenInItsPalette) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::modo_video(pc::MODO_VGA256);
  for (int x = 0; x < 320; ++x) pc::pokeb(0xA000, 199 * 320 + x, 31);  // white, bottom row
  pc::pokeb(0xA000, 0, 4);                                             // red, top-left
  // The picture is what the beam has drawn, so emulated time must pass first; at the 70 Hz of this
  // mode a frame takes about 14 ms, and 30 ms cover two.
  pc::delay(30);
  const std::string f = fichero_temporal("-256.png");
  ASSERT_TRUE(pc::captura_png(f.c_str()));
  PNG_LEIDO png = lee_png(f);
  // Removed before the checks, so that a failed ASSERT leaves no file behind.
  std::remove(f.c_str());
  ASSERT_EQ(png.ancho, 320);
  ASSERT_EQ(png.alto, 200);
  // Six-bit colour levels are stretched to eight: 42 of 63 becomes 170, which is 0xAA.
  EXPECT_EQ(png.color(0, 0), 0xAA0000u);
  EXPECT_EQ(png.color(1, 0), 0x000000u);
  EXPECT_EQ(png.color(160, 199), 0xFFFFFFu);
}

TEST(CAPTURA, The16ColourScreen) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int d = pc::VGA, m = pc::VGAHI;
  pc::initgraph(&d, &m, "");
  // The last pixel of the last row shows that the picture is not cut short.
  pc::putpixel(639, 479, 14);
  pc::putpixel(10, 20, 6);
  pc::delay(30);
  const std::string f = fichero_temporal("-16.png");
  ASSERT_TRUE(pc::captura_png(f.c_str()));
  PNG_LEIDO png = lee_png(f);
  std::remove(f.c_str());
  ASSERT_EQ(png.ancho, 640);
  ASSERT_EQ(png.alto, 480);
  EXPECT_EQ(png.color(639, 479), 0xFFFF55u);
  EXPECT_EQ(png.color(10, 20), 0xAA5500u);  // brown, through colour register 20
  EXPECT_EQ(png.color(11, 20), 0x000000u);
}

TEST(CAPTURA, AnUnwritableFileIsReportedNotFatal) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  // The folder does not exist, so the file cannot be created; the call must return false and let
  // the program go on.
  EXPECT_FALSE(pc::captura_png("/nonexistent-folder/shot.png"));
}

}  // namespace
