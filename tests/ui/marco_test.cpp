// The framed screen and its widgets, as pixels.
#include <cmath>
#include <cstring>

#include "ui/apoyo_pantallas.h"
#include "ui/marco.h"

namespace {

using namespace apoyo;
using namespace zumbel;

using MARCO = PANTALLA;

// Which side of a corner's diagonal a pixel lies on, with the pixels the
// line itself may take left out (-1).
int lado(double y, double y_linea) {
  if (std::fabs(y - y_linea) <= 1.0) return -1;
  return y < y_linea ? 3 : 1;
}

int esperado_3D(int x, int y) {
  // Where each diagonal starts, on the corner of a band or of the field.
  if ((x == 620 && y == 14) || (x == 20 && y == 465)) return 1;
  bool centro_x = x >= 20 && x <= 620, centro_y = y >= 15 && y <= 465;
  if (centro_x && centro_y) return 9;
  if (centro_x) return y < 15 ? 3 : 1;
  if (centro_y) return x < 20 ? 3 : 1;
  if (x < 20 && y < 15) return 3;
  if (x > 620 && y > 465) return 1;
  // The split corners: cyan above the diagonal, blue below.
  if (x > 620) return lado(y, 14.0 - (x - 620) * 14.0 / 20.0);
  return lado(y, 480.0 - x * 15.0 / 20.0);
}

TEST_F(MARCO, FramedScreenHasItsFieldBandsAndSplitCornersAndNoBlackLeft) {
  pantalla_3D();
  COPIA c = copia_pantalla();
  int fallos = 0;
  for (int y = 0; y < ALTO && fallos < 5; ++y)
    for (int x = 0; x < ANCHO && fallos < 5; ++x) {
      int e = esperado_3D(x, y);
      if (e < 0) {
        EXPECT_TRUE(c.en(x, y) == 1 || c.en(x, y) == 3) << x << "," << y;
      } else if (c.en(x, y) != e) {
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << c.en(x, y) << ", not " << e;
        ++fallos;
      }
    }
  // The diagonals themselves are dark.
  EXPECT_EQ(c.en(630, 7), 1);
  EXPECT_EQ(c.en(621, 13), 1);
  EXPECT_EQ(c.en(4, 477), 1);
}

struct ETIQUETA {
  const char* texto;
  int desde_borde;
};

TEST_F(MARCO, ButtonRaisedThenPressedWithItsLabelCentred) {
  const ETIQUETA casos[] = {
      {"CLAVE INCORRECTA", 6}, {"1. PARTIDA NUEVA", 6}, {"2. JUGAR FASE", 18},
      {"3. HALL OF FAME", 10}, {"4. SALIR", 38},        {"DIECIOCHO LETRAS..", -2},
  };
  for (const ETIQUETA& e : casos) {
    SCOPED_TRACE(e.texto);
    pc::cleardevice();
    pantalla_3D();
    const int x = 250, y = 200;
    crear_boton(x, y, e.texto);
    COPIA c = copia_pantalla();
    // Light top and left, dark bottom and right, two pixels each.
    EXPECT_EQ(c.en(x, y + 4), 3);
    EXPECT_EQ(c.en(x + 1, y + 4), 3);
    EXPECT_EQ(c.en(x + 70, y), 3);
    EXPECT_EQ(c.en(x + 70, y + 1), 3);
    EXPECT_EQ(c.en(x + 70, y + 25), 1);
    EXPECT_EQ(c.en(x + 70, y + 24), 1);
    EXPECT_EQ(c.en(x + 140, y + 4), 1);
    EXPECT_EQ(c.en(x + 139, y + 4), 1);
    EXPECT_EQ(c.en(x + 2, y + 3), 9);  // the inside is the field
    EXPECT_TRUE(texto_en(c, x + e.desde_borde, y + 10, e.texto, 4));

    mira_esperas();
    std::int64_t antes = pc::prueba::reloj_us();
    pulsar_boton(x, y, e.texto);
    std::int64_t tardo = pc::prueba::reloj_us() - antes;
    c = copia_pantalla();
    EXPECT_EQ(c.en(x, y + 4), 1);
    EXPECT_EQ(c.en(x + 1, y + 4), 1);
    EXPECT_EQ(c.en(x + 70, y), 1);
    EXPECT_EQ(c.en(x + 70, y + 25), 3);
    EXPECT_EQ(c.en(x + 70, y + 24), 3);
    EXPECT_EQ(c.en(x + 140, y + 4), 3);
    EXPECT_EQ(c.en(x + 139, y + 4), 3);
    // The label drops one pixel left and down, white, and no red is left.
    EXPECT_TRUE(texto_en(c, x + e.desde_borde - 1, y + 11, e.texto, 15));
    EXPECT_TRUE(de_color(c, 4).empty());
    // The pressed look stands for 150 ms, already drawn when the wait starts.
    ASSERT_EQ(esperas().size(), 1u);
    EXPECT_EQ(esperas()[0].ms, 150);
    EXPECT_EQ(esperas()[0].pantalla, c);
    EXPECT_GE(tardo, 150000);
    EXPECT_LT(tardo, 160000);
  }
}

// The sunken box: dark on top and left, light below and on the right,
// black inside; nothing around it touched.
int esperado_agujero(int x, int y) {
  if (x < 400 || x > 448 || y < 235 || y > 251) return 9;
  if (x == 400 || y <= 236) return 1;
  if (x == 401 && y <= 250) return 1;
  if (y >= 250 || x == 448) return 3;
  return 0;
}

int esperado_agujero_negro(int x, int y) {
  if (x < 199 || x > 441 || y < 159 || y > 331) return 9;
  if (y == 331 || x == 441) return 3;
  if (y == 159 || x == 199 || y == 160 || x == 200) return 1;
  if (x == 440 || y == 330) return 3;
  return 0;
}

TEST_F(MARCO, SunkenBoxesHaveTheirBevelsAndBlackInsides) {
  pantalla_3D();
  agujero(400, 235);
  COPIA c = copia_pantalla();
  for (int y = 233; y <= 253; ++y)
    for (int x = 398; x <= 450; ++x) ASSERT_EQ(c.en(x, y), esperado_agujero(x, y)) << x << "," << y;
  // Neither fill reaches anything beyond its box.
  EXPECT_EQ(de_color(c, 0).size(), 46u * 13);

  pc::cleardevice();
  pantalla_3D();
  agujero_negro(200, 160, 440, 330);
  c = copia_pantalla();
  for (int y = 157; y <= 333; ++y)
    for (int x = 197; x <= 443; ++x) ASSERT_EQ(c.en(x, y), esperado_agujero_negro(x, y)) << x << "," << y;
  EXPECT_EQ(de_color(c, 0).size(), 239u * 169);
}

TEST_F(MARCO, MakerButtonRaisedThenPressedOnePixelLower) {
  pantalla_3D();
  boton_keldo();
  COPIA c = copia_pantalla();
  EXPECT_TRUE(texto_en(c, 555, 426, "K", 4));
  EXPECT_TRUE(texto_en(c, 563, 426, "eldo", 12));
  for (int x : {550, 551}) EXPECT_EQ(c.en(x, 430), 3);
  for (int y : {420, 421}) EXPECT_EQ(c.en(575, y), 3);
  for (int y : {440, 439}) EXPECT_EQ(c.en(575, y), 1);
  for (int x : {600, 599}) EXPECT_EQ(c.en(x, 430), 1);

  mira_esperas();
  pulsar_keldo();
  c = copia_pantalla();
  EXPECT_TRUE(texto_en(c, 555, 427, "K", 15));
  EXPECT_TRUE(texto_en(c, 563, 427, "eldo", 15));
  EXPECT_TRUE(de_color(c, 4).empty());
  EXPECT_TRUE(de_color(c, 12).empty());
  for (int x : {550, 551}) EXPECT_EQ(c.en(x, 430), 1);
  for (int y : {420, 421}) EXPECT_EQ(c.en(575, y), 1);
  for (int y : {440, 439}) EXPECT_EQ(c.en(575, y), 3);
  for (int x : {600, 599}) EXPECT_EQ(c.en(x, 430), 3);
  ASSERT_EQ(esperas().size(), 1u);
  EXPECT_EQ(esperas()[0].ms, 150);
}

}  // namespace
