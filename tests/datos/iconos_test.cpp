// The desktop's icons the data tool draws: the player's figure on
// transparency, at 16 pixels point for point as the game draws it, at
// every larger size drawn anew from its shape.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "datos/apoyo_datos.h"
#include "game/figura.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"

namespace {

using namespace prueba_datos;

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
  if (!png_image_begin_read_from_file(&im, fichero.c_str()) || im.width != im.height) return l;
  im.format = PNG_FORMAT_RGBA;
  l.px.resize(PNG_IMAGE_SIZE(im));
  if (!png_image_finish_read(&im, nullptr, l.px.data(), 0, nullptr)) return {};
  l.lado = static_cast<int>(im.width);
  return l;
}

// Draws the icons into a folder of the test's own and reads one back.
struct ICONOS_HECHOS {
  CARPETA_TEMPORAL t{"iconos"};
  bool hechos = false;
  ICONOS_HECHOS() {
    const std::string linea = std::string("\"") + ZUMBEL_HERRAMIENTA + "\" iconos \"" + t.ruta.string() + "/iconos\"";
    hechos = std::system(linea.c_str()) == 0;
  }
  RGBA_LEIDO lee(int lado) const { return lee_rgba(t.ruta / "iconos" / ("icono-" + std::to_string(lado) + ".png")); }
};

TEST(ICONOS, TheSmallestIsTheGamesOwnFigurePointForPointOnTransparency) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  ICONOS_HECHOS iconos;
  ASSERT_TRUE(iconos.hechos);
  // The figure facing right, mouth open, as a step of play draws it.
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  zumbel::comedcha(8, 8, 0, zumbel::NORM);
  const RGBA_LEIDO icono = iconos.lee(16);
  ASSERT_EQ(icono.lado, 16);
  int amarillos = 0, distintos = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool figura = x < 15 && y < 15 && pc::getpixel(x + 1, y + 1) == 14;
      amarillos += figura;
      distintos += icono.en(x, y) != (figura ? 0xFFFF55FFu : 0u);
    }
  ASSERT_GT(amarillos, 100) << "no figure on the screen to compare with";
  EXPECT_EQ(distintos, 0) << "points that are not the figure's, or not clear around it";
}

// Every larger size is the figure's shape drawn at that size: its edge on
// the circle to within a pixel in every row (a small icon blown up would
// stray by half its step), smoothed, the mouth where the game opens it.
TEST(ICONOS, LargerSizesAreTheDiscDrawnAtTheirOwnSize) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  ICONOS_HECHOS iconos;
  ASSERT_TRUE(iconos.hechos);
  const double pi = std::acos(-1.0);
  for (int lado : {32, 48, 64, 128, 256}) {
    SCOPED_TRACE(std::to_string(lado) + " px");
    const RGBA_LEIDO icono = iconos.lee(lado);
    ASSERT_EQ(icono.lado, lado);
    const double c = lado / 2.0, r = 7.5 / 16 * lado;
    auto alfa = [&](double x, double y) {
      return static_cast<int>(icono.en(static_cast<int>(x), static_cast<int>(y)) & 0xFF);
    };
    double area = 0;
    int a_medias = 0, otro_color = 0;
    for (int y = 0; y < lado; ++y)
      for (int x = 0; x < lado; ++x) {
        const std::uint32_t p = icono.en(x, y);
        area += (p & 0xFF) / 255.0;
        a_medias += (p & 0xFF) != 0 && (p & 0xFF) != 0xFF;
        otro_color += (p & 0xFF) != 0 && (p >> 8) != 0xFFFF55u;
      }
    EXPECT_EQ(otro_color, 0) << "the disc is the game's yellow throughout";
    EXPECT_NEAR(area, pi * r * r * 290 / 360, 0.01 * area) << "a disc of 7.5 sixteenths with a 70-degree mouth";
    EXPECT_GT(a_medias, lado) << "the edge is smoothed";
    // The left edge, row by row: where the disc covers half a pixel.
    int lejos = 0;
    for (int y = static_cast<int>(c - 0.8 * r); y < static_cast<int>(c + 0.8 * r); ++y) {
      const double dy = y + 0.5 - c;
      const double esperado = c - std::sqrt(r * r - dy * dy);
      int x = 0;
      while (x < lado / 2 && alfa(x, y) < 128) ++x;
      lejos += std::abs(x + 0.5 - esperado) > 1.0;
    }
    EXPECT_EQ(lejos, 0) << "rows whose edge is off the circle";
    // Inside the disc at 80 % of its radius: the mouth from -40 to 30 degrees.
    struct PUNTO {
      double grados;
      bool lleno;
    } const puntos[] = {{0, false},  {15, false}, {-25, false}, {45, true},
                        {-55, true}, {90, true},  {180, true},  {270, true}};
    for (const PUNTO& p : puntos) {
      const double x = c + 0.8 * r * std::cos(p.grados * pi / 180), y = c - 0.8 * r * std::sin(p.grados * pi / 180);
      EXPECT_EQ(alfa(x, y), p.lleno ? 255 : 0) << p.grados << " degrees";
    }
    // Clear all round outside it.
    for (int i = 0; i < lado; ++i)
      for (auto [x, y] : {std::pair{i, 0}, {i, lado - 1}, {0, i}, {lado - 1, i}})
        EXPECT_EQ(alfa(x, y), 0) << x << "," << y;
  }
}

// The Windows program's icon: every size's PNG, as drawn, in one .ico,
// and the committed one is exactly that.
TEST(ICONOS, TheWindowsIconHoldsEverySizeAsDrawnAndIsTheCommittedOne) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  ICONOS_HECHOS iconos;
  ASSERT_TRUE(iconos.hechos);
  const fs::path& t = iconos.t.ruta;
  const std::vector<unsigned char> ico = lee_bytes(t / "iconos" / "zumbel.ico");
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
    const std::size_t entrada = 6 + 16 * static_cast<std::size_t>(i++);
    EXPECT_EQ(numero(entrada, 1), lado == 256 ? 0u : static_cast<std::size_t>(lado));
    const std::size_t largo = numero(entrada + 8, 4), desde = numero(entrada + 12, 4);
    const std::vector<unsigned char> png = lee_bytes(t / "iconos" / ("icono-" + std::to_string(lado) + ".png"));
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
