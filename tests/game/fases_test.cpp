// Levels from start to end: a cleared level with its bonus and the
// level-complete screen, the level a game starts at, Esc, the speed
// schedule, and the last level leading to the ending.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apoyo/apoyo_juego.h"
#include "game/jugar.h"
#include "platform/azar.h"
#include "platform/teclado.h"
#include "ui/claves.h"

namespace {

using namespace apoyo_juego;

constexpr std::array<std::int32_t, 10> TABLA_DE_UNOS = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

class FASES : public EN_CARPETA {};

TEST_F(FASES, AClearedLevelScoresItsBonusShowsItsScreenAndTheNextLevelCarriesTheScore) {
  // Level 0: two dots left of the start; level 1 ends the game with Esc.
  escribe_niveles({nivel_cerrado().pon(15, 12, '.').pon(14, 12, '.'), nivel_de_un_coco()});
  escribe_tabla(TABLA_DE_UNOS);
  arranca(10, true);

  std::string linea1, linea2, puntos_al_felicitar;
  int pantallas = 0;
  mira_esperas([&](std::int64_t ns) {
    if (ns != 8000 * MS) return;
    ++pantallas;
    linea1 = lee_texto(108, 239, 39, 4);
    linea2 = lee_texto(110, 259, 34, 4);
    pc::prueba::tecla(27);  // waits for the next level's first pass
  });
  zumbel::jugar(zumbel::JUGAR);

  EXPECT_EQ(pantallas, 1);
  EXPECT_EQ(linea1, "ENHORABUENA, HAS COMPLETADO EL NIVEL 00");
  EXPECT_EQ(linea2, std::string("EL CODIGO DE LA FASE 01 ES   ") + zumbel::CLAVES[1]);
  // Level 1 as Esc left it: the score carried over with the bonus.
  EXPECT_EQ(nivel_en_panel(), "01");
  EXPECT_EQ(puntos_en_panel(), "000000005100");
  EXPECT_EQ(vidas_en_panel(), 2);
  // Two steps, each with its cue, before the level was cleared.
  EXPECT_EQ(pasadas().size(), 2u);
  // Esc scores nothing: a 0 does not enter a table of ones.
  for (const auto& e : zumbel::vector_hiscores) EXPECT_EQ(e.puntos, 1);
}

TEST_F(FASES, WithNoKeyTheFigureGoesLeftToTheGridsEdgeAndStopsThere) {
  // Row 12 open from the start to column 0, at the screen's edge: beyond
  // it there is no cell, which counts as a wall.
  NIVEL n = nivel_cerrado();
  for (int columna = 0; columna < 16; ++columna) n.pon(columna, 12, ' ');
  n.pon(18, 1, '.');  // out of reach: the level goes on
  escribe_niveles({n});
  escribe_tabla(TABLA_DE_UNOS);
  arranca(10, true);
  int cues = 0;
  mira_esperas([&](std::int64_t) {
    unsigned t = tono_sonando();
    if ((t == HZ_PASO || t == HZ_MURO) && ++cues == 20) pc::prueba::tecla(27);
  });
  zumbel::jugar(zumbel::JUGAR);

  const auto p = pasadas();
  ASSERT_EQ(p.size(), 20u);
  for (std::size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p[k][0], k < 16 ? HZ_PASO : HZ_MURO) << "pass " << k + 1;
  int en_borde = 0, fuera = 0;
  for (int y = 240; y < 260; ++y)
    for (int x = 0; x < 640; ++x)
      if (pc::prueba::pixel16(x, y) == 14) ++(x < 20 ? en_borde : fuera);
  EXPECT_GT(en_borde, 0) << "the figure stands in column 0";
  EXPECT_EQ(fuera, 0);
}

// A game by code starts where the code says, and its first level takes
// only its own band's reduction of the speed.
struct INICIO {
  const char* tecleado;
  int fase;
  int retraso;  // with retraso_base 30
};

class INICIO_POR_CLAVE : public EN_CARPETA, public ::testing::WithParamInterface<INICIO> {};

TEST_P(INICIO_POR_CLAVE, TheCodeChoosesTheLevelAndItsSpeed) {
  const INICIO c = GetParam();
  NIVEL pasillo = nivel_cerrado();
  for (int columna = 10; columna < 16; ++columna) pasillo.pon(columna, 12, '.');
  escribe_niveles(std::vector<NIVEL>(20, pasillo));
  escribe_tabla(TABLA_DE_UNOS);
  arranca(30, true);

  pc::prueba::teclea(c.tecleado);
  pc::prueba::tecla_en(20000, 13);  // dismisses the wrong-code message, if shown
  std::string nivel;
  std::vector<std::int64_t> pasos;
  mira_esperas([&](std::int64_t ns) {
    if (tono_sonando() == HZ_PASO) {
      pasos.push_back(ns / MS);
      if (pasos.size() == 1) nivel = nivel_en_panel();
      if (pasos.size() == 3) pc::prueba::tecla(27);
    }
  });
  zumbel::jugar(zumbel::CLAVE);

  ASSERT_GE(pasos.size(), 3u);
  char esperado[16];
  std::snprintf(esperado, sizeof esperado, "%02d", c.fase);
  EXPECT_EQ(nivel, esperado);
  for (std::int64_t ms : pasos) EXPECT_EQ(ms, c.retraso) << "the step cue lasts retraso";
}

INSTANTIATE_TEST_SUITE_P(CLAVES, INICIO_POR_CLAVE,
                         ::testing::Values(INICIO{"brujo", 12, 23},  // band 10-14: 7 ms off once
                                           INICIO{"ojito", 4, 30},   // band 0-4: none
                                           INICIO{"zumbo", 6, 25},   // band 5-9: 5 ms off once
                                           INICIO{"BRUJO", 0, 30},   // case matters: level 0
                                           INICIO{"xxxxx", 0, 30}),  // wrong code: level 0
                         [](const ::testing::TestParamInfo<INICIO>& i) {
                           return std::string(i.param.tecleado) + "GivesLevel" + std::to_string(i.param.fase);
                         });

}  // namespace
