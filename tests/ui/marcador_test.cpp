// The status panel: frame and boxes, labels, score, level, lives and the
// speed messages.
#include "ui/marcador.h"
#include "comun/globales.h"
#include "ui/apoyo_pantallas.h"

namespace {

using namespace apoyo;
using namespace zumbel;

using MARCADOR = PANTALLA;

TEST_F(MARCADOR, PanelStandsOutWithTwoSunkenBlackBoxesAndTheLogo) {
  presenta_marcador();
  COPIA c = copia_pantalla();
  // Above the panel nothing is drawn.
  EXPECT_TRUE(de_color(c, 0, 0, 0, 639, 389).size() == 640u * 390);
  // Light on top and left, dark at the bottom and right, two pixels each.
  for (auto [x, y] : {PUNTO{320, 390}, {320, 391}, {0, 430}, {1, 430}}) EXPECT_EQ(c.en(x, y), 3) << x << "," << y;
  for (auto [x, y] : {PUNTO{320, 479}, {320, 478}, {639, 430}, {638, 430}}) EXPECT_EQ(c.en(x, y), 1) << x << "," << y;
  // Both boxes sunken: dark top and left, light bottom and right.
  for (auto [x, y] : {PUNTO{70, 404}, {70, 405}, {19, 412}, {20, 412}, {590, 404}, {590, 405}, {579, 412}, {580, 412}})
    EXPECT_EQ(c.en(x, y), 1) << x << "," << y;
  for (auto [x, y] :
       {PUNTO{70, 420}, {70, 421}, {120, 412}, {121, 412}, {590, 420}, {590, 421}, {600, 412}, {601, 412}})
    EXPECT_EQ(c.en(x, y), 3) << x << "," << y;
  // The fill reached every corner of the panel and stayed out of the boxes:
  // the only black left is their insides.
  PUNTOS negro = de_color(c, 0, 0, 390, 639, 479);
  EXPECT_EQ(negro.size(), 99u * 14 + 19u * 14);
  for (auto [x, y] : negro)
    ASSERT_TRUE(y >= 406 && y <= 419 && ((x >= 21 && x <= 119) || (x >= 581 && x <= 599))) << x << "," << y;
  EXPECT_EQ(c.en(3, 393), 9);
  EXPECT_EQ(c.en(636, 476), 9);
  // The logo in the middle, and no other yellow.
  PUNTOS amarillo = de_color(c, 14);
  EXPECT_GT(amarillo.size(), 5000u);
  for (auto [x, y] : amarillo) ASSERT_TRUE(x >= 150 && x <= 540 && y >= 406 && y <= 462) << x << "," << y;
}

// A label in red with its brown and light red edges below and right.
void rotulo_en(const COPIA& c, int x, int y, const std::string& s) {
  SCOPED_TRACE(s);
  PUNTOS rojo = glifos(x, y, s);
  PUNTOS marron = menos(glifos(x + 1, y + 1, s), rojo);
  PUNTOS claro = menos(menos(glifos(x + 2, y + 2, s), rojo), marron);
  EXPECT_TRUE(texto_en(c, x, y, s, 4));
  for (auto p : marron) EXPECT_EQ(c.en(p.first, p.second), 6) << p.first << "," << p.second;
  for (auto p : claro) EXPECT_EQ(c.en(p.first, p.second), 12) << p.first << "," << p.second;
}

TEST_F(MARCADOR, LabelsAreRedWithTheirEdges) {
  presenta_marcador();
  COPIA c = copia_pantalla();
  rotulo_en(c, 28, 425, "P U N T O S");
  rotulo_en(c, 570, 425, "NIVEL");
  rotulo_en(c, 50, 460, "VIDAS");
  EXPECT_EQ(de_color(c, 4).size(), glifos(0, 0, "P U N T O SNIVELVIDAS").size());
}

// Inside the score box only the twelve white characters on black.
::testing::AssertionResult solo_puntos(const std::string& s) {
  COPIA c = copia_pantalla();
  PUNTOS g = glifos(23, 410, s);
  for (int y = 406; y <= 419; ++y)
    for (int x = 21; x <= 119; ++x) {
      int e = g.count({x, y}) ? 15 : 0;
      if (c.en(x, y) != e)
        return ::testing::AssertionFailure() << "score " << s << ": (" << x << ", " << y << ") is " << c.en(x, y);
    }
  return ::testing::AssertionSuccess();
}

TEST_F(MARCADOR, ScoreIsRedrawnInPlaceWithNoTraceOfTheOld) {
  presenta_marcador();
  EXPECT_EQ(presenta_puntos(0, 0), 0);
  EXPECT_TRUE(solo_puntos("000000000000"));
  EXPECT_EQ(presenta_puntos(0, 49950), 49950);
  EXPECT_TRUE(solo_puntos("000000049950"));
  EXPECT_EQ(presenta_puntos(49950, 50), 50000);
  EXPECT_TRUE(solo_puntos("000000050000"));
  EXPECT_EQ(presenta_puntos(50000, 2147433647), 2147483647);
  EXPECT_TRUE(solo_puntos("002147483647"));
}

TEST_F(MARCADOR, LevelShowsTwoDigitsLightGreenOverAGreenShadow) {
  presenta_marcador();
  const std::pair<int, const char*> casos[] = {{19, "19"}, {10, "10"}, {9, "09"}, {0, "00"}};
  for (auto [fase, texto] : casos) {
    presenta_fase(fase);
    COPIA c = copia_pantalla();
    PUNTOS claro = glifos(583, 409, texto);
    PUNTOS sombra = menos(glifos(584, 410, texto), claro);
    for (int y = 406; y <= 419; ++y)
      for (int x = 581; x <= 599; ++x) {
        int e = claro.count({x, y}) ? 10 : sombra.count({x, y}) ? 2 : 0;
        ASSERT_EQ(c.en(x, y), e) << texto << " (" << x << ", " << y << ")";
      }
    // The box's own edges stay as drawn.
    EXPECT_EQ(c.en(580, 412), 1);
    EXPECT_EQ(c.en(600, 412), 3);
  }
}

TEST_F(MARCADOR, LivesBoxHoldsOneSolidYellowIconPerLife) {
  presenta_marcador();
  presenta_vidas(0);
  EXPECT_TRUE(de_color(14, 45, 440, 93, 456).empty());
  EXPECT_EQ(pc::prueba::pixel16(46, 441), 1);  // sunken
  EXPECT_EQ(pc::prueba::pixel16(70, 448), 0);
  COPIA vacia = copia_pantalla();

  presenta_vidas(3);
  COPIA tres = copia_pantalla();
  PUNTOS icono = de_color(tres, 14, 45, 440, 59, 456);
  ASSERT_FALSE(icono.empty());
  EXPECT_EQ(de_color(tres, 14, 45, 440, 93, 456), [&] {
    PUNTOS s = icono;
    for (auto p : desplaza(icono, 15, 0)) s.insert(p);
    for (auto p : desplaza(icono, 30, 0)) s.insert(p);
    return s;
  }());
  // Solid, centred at 55, with its mouth open to the right.
  for (int x = 51; x <= 55; ++x) EXPECT_EQ(tres.en(x, 448), 14) << x;
  EXPECT_EQ(tres.en(58, 448), 0);
  EXPECT_EQ(tres.en(55, 444), 14);
  EXPECT_EQ(tres.en(55, 452), 14);
  // Nothing outside the lives box changed.
  PUNTOS cambiados = cambios(vacia, tres);
  for (auto [x, y] : cambiados) ASSERT_TRUE(x > 46 && x < 93 && y > 441 && y < 455) << x << "," << y;

  presenta_vidas(2);
  COPIA dos = copia_pantalla();
  vida_extra(2);
  EXPECT_EQ(copia_pantalla(), tres);
  pierde_vida(2);
  EXPECT_EQ(copia_pantalla(), dos);
  pierde_vida(1);
  pierde_vida(0);
  EXPECT_EQ(copia_pantalla(), vacia);
}

// The wait of each speed message, with the message shown in it.
TEST_F(MARCADOR, SpeedMessagesStayHalfASecondThenGoAndMoveTheDelayByTwo) {
  struct CASO {
    LOGICO modo;
    int antes, despues;
    const char* texto;
    int x;
  };
  const CASO casos[] = {{CIERTO, 30, 28, "Acelera", 560}, {FALSO, 99, 101, "Decelera", 557}};
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.texto);
    for (LOGICO tiempo : {CIERTO, FALSO}) {
      DELAY_LOGICO = tiempo;  // the message waits whether timing is on or off
      presenta_marcador();
      COPIA antes = copia_pantalla();
      retraso = k.antes;
      mira_esperas();
      std::int64_t t0 = pc::prueba::reloj_us();
      velocidad(k.modo);
      std::int64_t tardo = pc::prueba::reloj_us() - t0;
      EXPECT_EQ(retraso, k.despues);
      ASSERT_EQ(esperas().size(), 1u);
      EXPECT_EQ(esperas()[0].ms, 500);
      EXPECT_TRUE(texto_en(esperas()[0].pantalla, k.x, 450, k.texto, 10));
      EXPECT_GE(tardo, 500000);
      EXPECT_LT(tardo, 505000);
      EXPECT_EQ(copia_pantalla(), antes);
    }
  }
  DELAY_LOGICO = FALSO;
  retraso = 0;
}

}  // namespace
