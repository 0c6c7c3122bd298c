// Screenshots: the current screen, in its mode and palette, as a PNG file.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/video.h"

namespace {

struct Png {
  // Both stay 0 unless the whole image was read, so the tests check the size before they ask for a
  // pixel.
  int ancho = 0, alto = 0;
  std::vector<unsigned char> rgb;
  // Packs the pixel as 0xRRGGBB. Rows follow each other without padding, three bytes a pixel:
  // (160, 199) in a 320-wide image starts at byte 191520. The point must lie inside the image.
  unsigned color(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * ancho + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
};

Png lee_png(const std::string& fichero) {
  png_image imagen{};
  imagen.version = PNG_IMAGE_VERSION;
  Png png;
  if (!png_image_begin_read_from_file(&imagen, fichero.c_str())) return png;
  // The format has to be set before the size is computed, since PNG_IMAGE_SIZE depends on it;
  // libpng then converts what the file holds to three bytes a pixel.
  imagen.format = PNG_FORMAT_RGB;
  png.rgb.resize(PNG_IMAGE_SIZE(imagen));
  if (png_image_finish_read(&imagen, nullptr, png.rgb.data(), 0, nullptr)) {
    png.ancho = static_cast<int>(imagen.width);
    png.alto = static_cast<int>(imagen.height);
  }
  return png;
}

// The process id keeps two runs at the same time from sharing a file.
std::string fichero_temporal(const char* nombre) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + nombre)).string();
}

TEST(Captura, The256ColourScreenInItsPalette) {
  pc::arrancar(pc::Salida::sin_pantalla);
  pc::modo_video(pc::MODO_VGA256);
  for (int x = 0; x < 320; ++x) pc::pokeb(0xA000, 199 * 320 + x, 31);  // white, bottom row
  pc::pokeb(0xA000, 0, 4);                                             // red, top-left
  pc::delay(30);
  const std::string f = fichero_temporal("-256.png");
  ASSERT_TRUE(pc::captura_png(f.c_str()));
  Png png = lee_png(f);
  // Removed before the assertions, as a failed ASSERT leaves the test at once.
  std::remove(f.c_str());
  ASSERT_EQ(png.ancho, 320);
  ASSERT_EQ(png.alto, 200);
  EXPECT_EQ(png.color(0, 0), 0xAA0000u);
  EXPECT_EQ(png.color(1, 0), 0x000000u);
  EXPECT_EQ(png.color(160, 199), 0xFFFFFFu);
}

TEST(Captura, The16ColourScreen) {
  pc::arrancar(pc::Salida::sin_pantalla);
  int d = pc::VGA, m = pc::VGAHI;
  pc::initgraph(&d, &m, "");
  // The last pixel of the last row, so a picture cut short or shifted would show.
  pc::putpixel(639, 479, 14);
  pc::putpixel(10, 20, 6);
  pc::delay(30);
  const std::string f = fichero_temporal("-16.png");
  ASSERT_TRUE(pc::captura_png(f.c_str()));
  Png png = lee_png(f);
  std::remove(f.c_str());
  ASSERT_EQ(png.ancho, 640);
  ASSERT_EQ(png.alto, 480);
  EXPECT_EQ(png.color(639, 479), 0xFFFF55u);
  EXPECT_EQ(png.color(10, 20), 0xAA5500u);  // brown, through colour register 20
  EXPECT_EQ(png.color(11, 20), 0x000000u);
}

TEST(Captura, AnUnwritableFileIsReportedNotFatal) {
  pc::arrancar(pc::Salida::sin_pantalla);
  EXPECT_FALSE(pc::captura_png("/nonexistent-folder/shot.png"));
}

}  // namespace
