// Keys during play: the speed keys at their bounds and their hold on the
// level schedule, and the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/apoyo_juego.h"
#include "game/jugar.h"
#include "platform/teclado.h"
#include "ui/claves.h"

namespace {

using namespace apoyo_juego;

// A corridor left of the start with no dot, one dot out of reach so the
// level never ends, and ghost 1 going to and fro between its home (17, 10)
// and (18, 10): four frame delays of retraso every step.
NIVEL pasillo_con_fantasma() {
  NIVEL n = nivel_cerrado();
  for (int columna = 2; columna < 16; ++columna) n.pon(columna, 12, ' ');
  n.pon(18, 10, ' ').pon(1, 1, '.');
  return n;
}

// The frame delays of a step: silent waits no longer than retraso can be.
bool es_cuadro(std::int64_t ns) { return tono_sonando() == 0 && ns <= 101 * MS; }

struct LIMITE {
  int retraso_base;
  bool con_delay;
  char tecla;
  int despues;          // retraso after the key
  const char* mensaje;  // shown for half a second, or "" for none
};

class VELOCIDAD : public EN_CARPETA, public ::testing::WithParamInterface<LIMITE> {};

TEST_P(VELOCIDAD, TheSpeedKeyStopsAtItsBound) {
  const LIMITE c = GetParam();
  escribe_niveles({pasillo_con_fantasma()});
  escribe_tabla({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  arranca(c.retraso_base, c.con_delay);

  pc::prueba::tecla_extendida(pc::TECLA_IZQUIERDA);  // pass 1
  pc::prueba::tecla(c.tecla);                        // pass 2: the move goes on
  std::vector<std::int64_t> cuadros;
  std::string mensaje;
  mira_esperas([&](std::int64_t ns) {
    if (ns == 500 * MS) mensaje = c.tecla == '+' ? lee_texto(560, 450, 7, 10) : lee_texto(557, 450, 8, 10);
    if (!es_cuadro(ns)) return;
    cuadros.push_back(ns / MS);
    if (cuadros.size() == 16) pc::prueba::tecla(27);
  });
  zumbel::jugar(zumbel::JUGAR);

  ASSERT_GE(cuadros.size(), 16u);
  for (std::size_t i = 0; i < cuadros.size(); ++i)
    EXPECT_EQ(cuadros[i], i < 4 ? c.retraso_base : c.despues) << "frame delay " << i;
  EXPECT_EQ(mensaje, c.mensaje);
}

INSTANTIATE_TEST_SUITE_P(LIMITES, VELOCIDAD,
                         ::testing::Values(LIMITE{1, true, '+', 1, ""}, LIMITE{2, true, '+', 0, "Acelera"},
                                           LIMITE{99, true, '-', 101, "Decelera"}, LIMITE{100, true, '-', 100, ""},
                                           LIMITE{0, false, '+', 0, ""}, LIMITE{98, false, '-', 100, "Decelera"}),
                         [](const ::testing::TestParamInfo<LIMITE>& i) {
                           const LIMITE& c = i.param;
                           return std::string(c.tecla == '+' ? "FasterFrom" : "SlowerFrom") +
                                  std::to_string(c.retraso_base) + (c.con_delay ? "" : "WithoutDelay");
                         });

// Once a speed key is used the levels no longer speed up by themselves.
struct PLAN {
  char tecla;  // 0: none
  int en_fase4, en_fase5;
};

class PLAN_DE_FASES : public EN_CARPETA, public ::testing::WithParamInterface<PLAN> {};

TEST_P(PLAN_DE_FASES, ASpeedKeyHoldsTheSpeedForTheRestOfTheGame) {
  const PLAN c = GetParam();
  NIVEL n = pasillo_con_fantasma();
  n.pon(1, 1, '#').pon(15, 12, '.').pon(14, 12, '.').pon(13, 12, '.');  // three passes clear it
  escribe_niveles(std::vector<NIVEL>(20, n));
  escribe_tabla({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  arranca(20, true);

  pc::prueba::teclea(zumbel::CLAVES[4]);
  pc::prueba::tecla_extendida(pc::TECLA_IZQUIERDA);
  if (c.tecla) pc::prueba::tecla(c.tecla);
  int fase = 4, pasos_fase5 = 0;
  std::vector<std::int64_t> cuadros4, cuadros5;
  mira_esperas([&](std::int64_t ns) {
    if (ns == 8000 * MS) ++fase;
    if (fase == 5 && tono_sonando() == HZ_PASO && ++pasos_fase5 == 2) pc::prueba::tecla(27);
    if (es_cuadro(ns)) (fase == 4 ? cuadros4 : cuadros5).push_back(ns / MS);
  });
  zumbel::jugar(zumbel::CLAVE);

  ASSERT_EQ(cuadros4.size(), 12u);
  EXPECT_EQ(cuadros4.back(), c.en_fase4);
  ASSERT_FALSE(cuadros5.empty());
  for (std::int64_t ms : cuadros5) EXPECT_EQ(ms, c.en_fase5);
}

INSTANTIATE_TEST_SUITE_P(FASES, PLAN_DE_FASES, ::testing::Values(PLAN{0, 20, 15}, PLAN{'-', 22, 22}, PLAN{'+', 18, 18}),
                         [](const ::testing::TestParamInfo<PLAN>& i) -> std::string {
                           return i.param.tecla == 0 ? "NoKey" : i.param.tecla == '+' ? "FasterKey" : "SlowerKey";
                         });

class PAUSA : public EN_CARPETA {};

TEST_F(PAUSA, AnyKeyPausesASpeedKeyKeepsItAndAnArrowGoesOn) {
  escribe_niveles({pasillo_con_fantasma()});
  escribe_tabla({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  arranca(10, true);

  pc::prueba::tecla_extendida(pc::TECLA_IZQUIERDA);  // pass 1 moves
  pc::prueba::tecla('p');                            // pass 2 pauses
  pc::prueba::tecla_en(5000, '+');                   // faster, still standing
  pc::prueba::tecla_en(10000, 0, pc::TECLA_IZQUIERDA);
  pc::prueba::tecla_en(12000, 27);
  std::vector<std::int64_t> mensajes_ms;
  mira_esperas([&](std::int64_t ns) {
    if (ns == 500 * MS) mensajes_ms.push_back(pc::prueba::reloj_us() / 1000);
  });
  zumbel::jugar(zumbel::JUGAR);

  std::vector<std::int64_t> pasos_ms;
  for (const auto& t : pc::prueba::tonos())
    if (t.hercios == HZ_PASO) pasos_ms.push_back(t.inicio_us / 1000);
  ASSERT_GE(pasos_ms.size(), 3u);
  EXPECT_LT(pasos_ms[0], 1000) << "one step before the pause";
  EXPECT_GE(pasos_ms[1], 10000) << "nothing moves until the arrow";
  ASSERT_EQ(mensajes_ms.size(), 1u);
  EXPECT_GE(mensajes_ms[0], 5000);
  EXPECT_LT(mensajes_ms[0], 5100) << "the speed key is taken at once while paused";
  // The figure went on left, one cell a step, the first before the pause,
  // to the corridor's end at column 2: yellow there and nowhere right of it.
  int columna = 16 - static_cast<int>(pasos_ms.size());
  EXPECT_EQ(columna, 2);
  int dentro = 0, fuera = 0;
  for (int y = 240; y < 260; ++y)
    for (int x = 0; x < 640; ++x)
      if (pc::prueba::pixel16(x, y) == 14) ++(x >= columna * 20 && x < columna * 20 + 20 ? dentro : fuera);
  EXPECT_GT(dentro, 20);
  EXPECT_EQ(fuera, 0);
}

}  // namespace
