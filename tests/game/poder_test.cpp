// The power dot's timeline, heard through the cues and seen in the ghosts'
// looks: powered moves from the pass that eats it to 50 passes later, the
// alarm in the 45th, ghosts eaten for 2000, and a touch in the pass the
// power runs out costing a life.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "apoyo/apoyo_juego.h"
#include "game/jugar.h"
#include "ghosts/fantasmas.h"
#include "platform/azar.h"
#include "platform/teclado.h"

namespace {

using namespace apoyo_juego;

class PODER : public EN_CARPETA {};

TEST_F(PODER, FiftyPassesOfPowerThenTheTouchCostsALife) {
  // The start (16, 12), a power dot right of it, and a way up to ghost 1's
  // home (17, 10), which has no other way out: from there the ghost always
  // comes down. The player, once home, stands on it facing the wall above.
  NIVEL n = nivel_cerrado();
  n.pon(15, 12, '.').pon(17, 12, 'o').pon(17, 11, ' ').pon(17, 10, ' ');
  escribe_niveles({n, nivel_de_un_coco()});
  escribe_tabla({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  arranca(9, true);

  // How the scared ghost looks, drawn where the test can read it.
  zumbel::VECT_BITMAP bitmaps;
  zumbel::carga_fantasmas(bitmaps);
  zumbel::dibuja_fantasma(0, 0, bitmaps[4]);
  std::vector<int> asustado;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) asustado.push_back(pc::prueba::pixel16(x, y));
  zumbel::limpia_pantalla();
  pc::srand(7);

  pc::prueba::tecla_extendida(pc::TECLA_DERECHA);  // pass 1: onto the power dot
  pc::prueba::tecla_extendida(pc::TECLA_ARRIBA);   // pass 2 on: up to the ghost's home

  // Ghost 1 coming down from its home is last drawn at (342, 222); which
  // picture it shows there, pass by pass.
  std::map<int, bool> se_ve_asustado;
  int pasada = 1, cuadro = 0;
  bool parpadeo = false;
  mira_esperas([&](std::int64_t ns) {
    unsigned sonando = tono_sonando();
    if (ns == 1000 * MS) {  // the wait after a lost life: then the blink
      parpadeo = true;
      pc::prueba::tecla_extendida(pc::TECLA_IZQUIERDA);  // to the last dot
      return;
    }
    if (ns == 8000 * MS) {  // the level-complete screen
      pc::prueba::tecla(27);
      return;
    }
    if (sonando == HZ_PASO || sonando == HZ_MURO) {
      ++pasada;
      cuadro = 0;
      return;
    }
    if (sonando != 0) {
      parpadeo = false;
      return;
    }
    if (parpadeo || ns != 9 * MS) return;
    if (++cuadro != 4) return;
    bool igual = true;
    for (int y = 0; y < 18 && igual; ++y)
      for (int x = 0; x < 18 && igual; ++x) igual = pc::prueba::pixel16(342 + x, 222 + y) == asustado[y * 18 + x];
    se_ve_asustado[pasada] = igual;
  });
  zumbel::jugar(zumbel::JUGAR);

  const auto p = pasadas();
  ASSERT_EQ(p.size(), 52u) << "51 passes to the lost life, one more to the last dot";
  // Pass 1 eats the power dot: the step, then its cue.
  EXPECT_EQ(p[0], (std::vector<unsigned>{HZ_PASO, HZ_SUPER}));
  // From pass 3 the ghost is caught every pass and sent home.
  int comidos = 0;
  for (std::size_t k = 0; k < p.size(); ++k) comidos += contiene(p[k], COME);
  for (int k = 3; k <= 50; ++k) EXPECT_TRUE(contiene(p[k - 1], COME)) << "pass " << k;
  // The alarm, twice in a row as one tone, in pass 45 alone.
  for (int k = 1; k <= 52; ++k) {
    bool alarma = p[k - 1].size() > 1 && p[k - 1][1] == HZ_ALARMA;
    EXPECT_EQ(alarma, k == 45) << "pass " << k;
  }
  EXPECT_TRUE(contiene(p[44], {HZ_MURO, HZ_ALARMA, HZ_ALARMA}));
  std::int64_t alarma_us = 0;
  const auto& tonos = pc::prueba::tonos();
  for (std::size_t i = 1; i < tonos.size(); ++i)
    if (tonos[i].hercios == HZ_ALARMA && tonos[i - 1].hercios != 1800) alarma_us += tonos[i].duracion_us;
  EXPECT_NEAR(alarma_us, 2 * 3 * (9 / 3) * 1000, 100) << "two alarms of three thirds of retraso each";
  // Pass 51 counts the power out before the touch is judged: a life goes.
  EXPECT_EQ(p[50], (std::vector<unsigned>{HZ_MURO, 600, 200}));
  EXPECT_EQ(p[51], (std::vector<unsigned>{HZ_PASO}));
  // The score crossed 50000 with two lives in reserve: one more, once.
  int extras = 0;
  for (const auto& k : p) extras += contiene(k, EXTRA);
  EXPECT_EQ(extras, 1);

  // Every move from pass 1 to pass 51 was powered; pass 52's was not.
  for (int k = 1; k <= 52; ++k) {
    if (k == 2) continue;  // the ghost went its own way in pass 2
    ASSERT_TRUE(se_ve_asustado.count(k)) << "pass " << k;
    EXPECT_EQ(se_ve_asustado[k], k <= 51) << "pass " << k;
  }

  // Level 1 shows what was carried: the power dot, every ghost, the last dot
  // and the bonus; three reserve lives less the one lost.
  EXPECT_EQ(nivel_en_panel(), "01");
  char esperado[24];
  std::snprintf(esperado, sizeof esperado, "%012ld", 500L + 2000L * comidos + 50 + 5000);
  EXPECT_EQ(puntos_en_panel(), esperado);
  EXPECT_EQ(vidas_en_panel(), 2);
}

TEST_F(PODER, AFunctionKeyStopsEveryFigureButThePowerStillRunsOut) {
  escribe_niveles({nivel_cerrado().pon(15, 12, 'o').pon(14, 12, '.')});
  escribe_tabla({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  arranca(9, true);
  pc::prueba::tecla_extendida(pc::TECLA_F1);  // read in pass 1: no direction at all
  pc::prueba::tecla_en(5000, 27);
  zumbel::jugar(zumbel::JUGAR);
  EXPECT_TRUE(frecuencias().empty()) << "nothing moved, nothing sounded";

  // Now the same with the power dot eaten first: the counter runs on
  // through the passes in which nothing moves.
  escribe_niveles({nivel_cerrado().pon(15, 12, 'o').pon(14, 12, '.')});
  arranca(9, true);
  pc::prueba::tecla_en(5000, 27);
  // The figure's colour: the one painting most of the cells it stands on.
  auto color_zum = [] {
    int verdes = 0, amarillos = 0;
    for (int y = 240; y < 260; ++y)
      for (int x = 290; x < 340; ++x) {
        verdes += pc::prueba::pixel16(x, y) == 10;
        amarillos += pc::prueba::pixel16(x, y) == 14;
      }
    return verdes > amarillos ? 10 : amarillos > verdes ? 14 : 0;
  };
  int color_en_alarma = -1;
  mira_esperas([&](std::int64_t) {
    if (tono_sonando() == HZ_PASO) pc::prueba::tecla_extendida(pc::TECLA_F1);  // pass 2 on: standing still
    if (tono_sonando() == HZ_ALARMA && color_en_alarma < 0) color_en_alarma = color_zum();
  });
  zumbel::jugar(zumbel::JUGAR);
  const auto p = pasadas();
  ASSERT_EQ(p.size(), 1u) << "one step: onto the power dot";
  EXPECT_EQ(p[0], (std::vector<unsigned>{HZ_PASO, HZ_SUPER, HZ_ALARMA, HZ_ALARMA}));
  EXPECT_EQ(color_en_alarma, 10) << "still powered at the alarm: green";
  EXPECT_EQ(color_zum(), 14) << "the power ran out: yellow again";
}

}  // namespace
