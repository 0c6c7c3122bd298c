// The desktop's icons the data tool draws: at every size the player's
// figure as the game draws it, every point of it a square of the same
// colour, on transparency.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/figura.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "tools/apoyo_datos.h"

namespace {

using namespace prueba_datos;

// A side of 0 means that nothing was read, and the test checks the side before it asks for points.
// en() packs red in the top byte and alpha in the lowest, and needs x and y from 0 to lado - 1.
struct RGBA_LEIDO {
  int lado = 0;
  std::vector<std::uint8_t> px;  // four bytes a point
  std::uint32_t en(int x, int y) const {
    const std::size_t i = 4 * (static_cast<std::size_t>(y) * lado + x);
    return (std::uint32_t{px[i]} << 24) | (std::uint32_t{px[i + 1]} << 16) | (std::uint32_t{px[i + 2]} << 8) |
           px[i + 3];
  }
};

RGBA_LEIDO lee_rgba(const fs::path& fichero) {
  RGBA_LEIDO l;
  png_image im{};
  im.version = PNG_IMAGE_VERSION;
  // A picture that is not square counts as unreadable, because a single side describes it.
  if (!png_image_begin_read_from_file(&im, fichero.c_str()) || im.width != im.height) return l;
  // The format has to be set before the size is asked for: it fixes four bytes a point, and libpng
  // converts whatever the file holds.
  im.format = PNG_FORMAT_RGBA;
  l.px.resize(PNG_IMAGE_SIZE(im));
  if (!png_image_finish_read(&im, nullptr, l.px.data(), 0, nullptr)) return {};
  l.lado = static_cast<int>(im.width);
  return l;
}

TEST(ICONOS, EverySizeShowsTheGamesOwnFigureEnlargedOnTransparency) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  CARPETA_TEMPORAL t("iconos");
  const std::string linea = std::string("\"") + ZUMBEL_HERRAMIENTA + "\" iconos \"" + t.ruta.string() + "/iconos\"";
  ASSERT_EQ(std::system(linea.c_str()), 0);

  // The figure facing right, mouth open, as a step of play draws it.
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  zumbel::comedcha(8, 8, 0, zumbel::NORM);
  int amarillos = 0;
  for (int y = 1; y < 16; ++y)
    for (int x = 1; x < 16; ++x) amarillos += pc::getpixel(x, y) == 14;
  // Of 225 points more than 100 must be yellow; against a blank screen, fully transparent icons
  // would pass.
  ASSERT_GT(amarillos, 100) << "no figure on the screen to compare with";

  for (int lado : {16, 32, 48, 64, 128, 256}) {
    const RGBA_LEIDO icono = lee_rgba(t.ruta / "iconos" / ("icono-" + std::to_string(lado) + ".png"));
    ASSERT_EQ(icono.lado, lado);
    // Each point of the 15 by 15 figure becomes a square of side k. For 48, k = 3 and the margin
    // is 1, so the figure covers 1 to 45; for 256, k = 16 and the margin is 8.
    const int k = lado / 16, margen = (lado - 15 * k) / 2;
    int distintos = 0;
    for (int y = 0; y < lado; ++y)
      for (int x = 0; x < lado; ++x) {
        const int fx = (x - margen) / k + 1, fy = (y - margen) / k + 1;
        // The margin is checked apart because division cuts towards zero: at 256, x = 7 gives -1 /
        // 16 = 0 and so fx = 1, which would stretch the figure's edge into the margin.
        const bool dentro = x >= margen && y >= margen && fx < 16 && fy < 16;
        // Opaque yellow is FF FF 55 with alpha FF. Elsewhere all four bytes must be 0, not only
        // the alpha.
        const std::uint32_t esperado = dentro && pc::getpixel(fx, fy) == 14 ? 0xFFFF55FFu : 0u;
        const std::uint32_t visto = icono.en(x, y);
        distintos += (visto == esperado) ? 0 : 1;
      }
    EXPECT_EQ(distintos, 0) << lado << " px: points that are not the figure's, or not clear around it";
  }

  // The Windows program's icon: every size's PNG, as drawn, in one .ico,
  // and the committed one is exactly that.
  const std::vector<unsigned char> ico = lee_bytes(t.ruta / "iconos" / "zumbel.ico");
  // Reads a little-endian number, highest byte first: 06 00 gives 6. Bytes past the end count as
  // 0, so a short file fails a check instead of being read out of bounds.
  auto numero = [&](std::size_t en, int bytes) {
    std::size_t n = 0;
    for (int k = bytes - 1; k >= 0; --k) n = (n << 8) | (en + k < ico.size() ? ico[en + k] : 0);
    return n;
  };
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(numero(0, 2), 0u);
  EXPECT_EQ(numero(2, 2), 1u) << "not an icon file";
  ASSERT_EQ(numero(4, 2), 6u);
  int i = 0;
  for (int lado : {16, 32, 48, 64, 128, 256}) {
    // Entries of 16 bytes follow the 6-byte header, so the third, for 48, starts at 38.
    const std::size_t entrada = 6 + 16 * static_cast<std::size_t>(i++);
    // The width has one byte, and 256 is written as 0.
    EXPECT_EQ(numero(entrada, 1), lado == 256 ? 0u : static_cast<std::size_t>(lado));
    const std::size_t largo = numero(entrada + 8, 4), desde = numero(entrada + 12, 4);
    const std::vector<unsigned char> png = lee_bytes(t.ruta / "iconos" / ("icono-" + std::to_string(lado) + ".png"));
    // Checked before the iterators below are formed, which must not pass the end.
    ASSERT_LE(desde + largo, ico.size()) << lado;
    EXPECT_EQ(std::vector<unsigned char>(ico.begin() + static_cast<long>(desde),
                                         ico.begin() + static_cast<long>(desde + largo)),
              png)
        << lado << " px: the icon file's picture is not the PNG drawn";
  }
  EXPECT_EQ(lee_bytes(fuente("packaging/windows/zumbel.ico")), ico)
      << "packaging/windows/zumbel.ico is not what the tool draws: zumbel_datos iconos <folder>, then copy zumbel.ico";
}

}  // namespace
