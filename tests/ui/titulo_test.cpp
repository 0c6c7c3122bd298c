// The title logo at both of its places: solid yellow letters in their
// slots, no fill escaping onto the field.
#include "ui/titulo.h"
#include "ui/apoyo_pantallas.h"
#include "ui/marco.h"

namespace {

using namespace apoyo;
using namespace zumbel;

using TITULO = PANTALLA;

struct RANURA {
  const char* glifo;
  int u1, u2;
};
constexpr RANURA RANURAS[] = {
    {"Z", 0, 4}, {"U", 5, 10}, {"M", 11, 17}, {"-", 17, 21}, {"B", 23, 28}, {"E", 29, 34}, {"L", 35, 39},
};

// What titulo(xpos, ypos) changed on the framed screen's field.
PUNTOS dibujado(int xpos, int ypos) {
  pc::cleardevice();
  pantalla_3D();
  COPIA antes = copia_pantalla();
  titulo(xpos, ypos);
  COPIA despues = copia_pantalla();
  PUNTOS cambiados = cambios(antes, despues);
  for (auto [x, y] : cambiados) EXPECT_EQ(despues.en(x, y), 14) << x << "," << y;
  return cambiados;
}

TEST_F(TITULO, MenuLogoIsSolidYellowInsideItsSlots) {
  PUNTOS logo = dibujado(13, 9);
  ASSERT_FALSE(logo.empty());
  for (auto [x, y] : logo) {
    ASSERT_GE(x, 130);
    ASSERT_LE(x, 520);
    ASSERT_GE(y, 63);
    ASSERT_LE(y, 119);
    bool en_ranura = false;
    for (const RANURA& r : RANURAS) en_ranura = en_ranura || (x >= 130 + 10 * r.u1 && x <= 130 + 10 * r.u2);
    ASSERT_TRUE(en_ranura) << x << "," << y;
  }
  // Every glyph is there, and filled: an outline alone would be a few
  // hundred pixels for the whole word.
  for (const RANURA& r : RANURAS) {
    std::size_t n = 0;
    for (auto [x, y] : logo) n += x > 130 + 10 * r.u1 && x < 130 + 10 * r.u2;
    EXPECT_GT(n, 200u) << r.glifo;
  }
  EXPECT_GT(logo.size(), 391u * 57 / 3);
  // The letters stand between the frame's top band and the first button.
  EXPECT_TRUE(de_color(14, 0, 0, 639, 62).empty());
  EXPECT_TRUE(de_color(14, 0, 120, 639, 186).empty());
  // The hyphen is exactly its rectangle, solid.
  for (int y = 84; y <= 98; ++y)
    for (int x = 300; x <= 340; ++x) ASSERT_EQ(pc::prueba::pixel16(x, y), 14) << x << "," << y;
  EXPECT_EQ(pc::prueba::pixel16(299, 90), 9);
  EXPECT_EQ(pc::prueba::pixel16(341, 90), 9);
}

TEST_F(TITULO, PanelLogoIsTheMenuLogoMovedToItsPlace) {
  PUNTOS menu = dibujado(13, 9);
  PUNTOS panel = dibujado(15, 58);
  EXPECT_EQ(panel, desplaza(menu, 20, 343));
  for (auto [x, y] : panel) {
    ASSERT_TRUE(x > 121 && x < 579) << x;
    ASSERT_TRUE(y >= 406 && y <= 462) << y;
  }
}

TEST_F(TITULO, LeavesTheFieldColourDrawingAndASolidYellowFill) {
  pantalla_3D();
  titulo(13, 9);
  EXPECT_EQ(pc::getcolor(), 9);
  pc::setcolor(0);
  pc::rectangle(100, 300, 120, 320);
  pc::floodfill(110, 310, 0);
  EXPECT_EQ(pc::prueba::pixel16(110, 310), 14);
}

}  // namespace
