// Lives: the extra life every 50000 points while fewer than three are in
// reserve, and the last life lost leading to the game-over picture and the
// hall of fame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apoyo/apoyo_juego.h"
#include "game/jugar.h"
#include "platform/teclado.h"
#include "ui/claves.h"

namespace {

using namespace apoyo_juego;

class VIDAS : public EN_CARPETA {};

TEST_F(VIDAS, ALifeAtFiftyThousandWithTwoInReserveNoneAtAHundredThousandWithThree) {
  escribe_niveles(std::vector<NIVEL>(20, nivel_de_un_coco()));
  escribe_tabla({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  arranca(30, true);

  // Level 9 by code; its bonus takes the score to 50050, level 10's to
  // 105100, level 11's to 165150. Each level's only pass comes after.
  pc::prueba::teclea(zumbel::CLAVES[9]);
  std::vector<int> vidas_al_empezar;
  int felicitaciones = 0;
  mira_esperas([&](std::int64_t ns) {
    if (ns == 8000 * MS && ++felicitaciones == 3) pc::prueba::tecla(27);
    if (tono_sonando() == HZ_PASO) vidas_al_empezar.push_back(vidas_en_panel());
  });
  zumbel::jugar(zumbel::CLAVE);

  const auto p = pasadas();
  ASSERT_EQ(p.size(), 3u) << "one pass each for levels 9, 10 and 11";
  EXPECT_EQ(p[0], (std::vector<unsigned>{HZ_PASO}));
  EXPECT_EQ(p[1], (std::vector<unsigned>{HZ_PASO, 1800, 2000})) << "the extra life's cue in level 10";
  EXPECT_EQ(p[2], (std::vector<unsigned>{HZ_PASO})) << "100000 passed with three lives: no cue";
  EXPECT_EQ(vidas_al_empezar, (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(nivel_en_panel(), "12");
  EXPECT_EQ(puntos_en_panel(), "000000165150");
  EXPECT_EQ(vidas_en_panel(), 3);
}

TEST_F(VIDAS, TheLastLifeBlinksThenTheGameOverPictureThenTheHallOfFame) {
  // Ghost 1's home (17, 10) opens only downwards, onto the way the player
  // takes from the start: right, then up. The ghost meets it on the way.
  NIVEL n = nivel_cerrado();
  n.pon(15, 12, '.').pon(17, 12, ' ').pon(17, 11, ' ').pon(17, 10, ' ');
  escribe_niveles({n});
  escribe_tabla({100, 100, 100, 100, 100, 100, 100, 100, 100, 0});
  copia_dato(4);
  arranca(9, true);

  auto ve_al_fantasma = [] {
    pc::prueba::tecla_extendida(pc::TECLA_DERECHA);
    pc::prueba::tecla_extendida(pc::TECLA_ARRIBA);
  };
  ve_al_fantasma();
  pc::prueba::tecla_en(30 * 60 * 1000, ' ');  // ends the picture's hold
  for (int i = 0; i < 5; ++i) pc::prueba::tecla_en(40 * 60 * 1000 + i, "ZUMBA"[i]);

  int muertes = 0;
  std::set<int> colores_en_salida;  // the start cell during the last blink
  bool parpadeando = false;
  std::string nombre_en_tabla, puntos_en_tabla;
  mira_esperas([&](std::int64_t ns) {
    if (ns == 1000 * MS) {
      ++muertes;
      parpadeando = muertes == 3;
      ve_al_fantasma();
      return;
    }
    if (tono_sonando() != 0) parpadeando = false;
    if (parpadeando) colores_en_salida.insert(pc::prueba::pixel16(330, 244));
    if (ns == 6000 * MS) {
      nombre_en_tabla = lee_texto(210, 170 + 16 * 9, 5, 10);
      puntos_en_tabla = lee_texto(334, 170 + 16 * 9, 12, 10);
    }
  });
  zumbel::jugar(zumbel::JUGAR);

  int cues_muere = 0;
  for (const auto& k : pasadas()) cues_muere += contiene(k, MUERE);
  EXPECT_EQ(muertes, 3);
  EXPECT_EQ(cues_muere, 3);
  EXPECT_EQ(colores_en_salida, (std::set<int>{1, 14})) << "the last life blinks blue and yellow";
  int pintados = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pintados += pc::prueba::pixel256(x, y) != 0;
  EXPECT_GT(pintados, 320 * 200 / 4) << "then the game-over picture, in the 256-colour screen";
  EXPECT_EQ(nombre_en_tabla, "ZUMBA");
  EXPECT_EQ(puntos_en_tabla, "000000000000");
  EXPECT_STREQ(zumbel::vector_hiscores[9].nombre, "ZUMBA");
  EXPECT_EQ(zumbel::vector_hiscores[9].puntos, 0);
  EXPECT_EQ(pc::prueba::modo(), 0x12) << "back in 640 x 480";
}

}  // namespace
