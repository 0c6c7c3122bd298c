// The speaker cues: frequencies and lengths on the tone log and the clock,
// in fractions of retraso; silent and instant when timing is off.
#include <gtest/gtest.h>

#include <vector>

#include "comun/globales.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "ui/pitos.h"

namespace {

using namespace zumbel;

class PITOS : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    DELAY_LOGICO = CIERTO;
    retraso = 0;
  }
  void TearDown() override {
    DELAY_LOGICO = FALSO;
    retraso = 0;
  }
};

struct SONIDO {
  unsigned hercios;
  int ms;
};

// What the speaker plays for each cue at a given retraso: the steps of the
// cue, with steps of one frequency in a row heard as one tone.
std::vector<SONIDO> esperado(PITO p, int r) {
  switch (p) {
    case NORMAL: return {{1000, r}};
    case SUPER: return {{1500, r}};
    case ERROR: return {{300, r}};
    case ALARMA: return {{2000, 3 * (r / 3)}};
    case MUERE: return {{600, r / 2}, {200, r / 2}};
    case COME: return {{1200, r / 3}, {1500, r / 3}, {1800, r / 3}};
    case EXTRA: return {{1800, r / 2}, {2000, r / 2}};
  }
  return {};
}

// Each tone may add the few microseconds of programming the timer.
constexpr std::int64_t HOLGURA_US = 20;

TEST_F(PITOS, EachCuePlaysItsTonesForFractionsOfRetraso) {
  for (int r : {0, 2, 52, 13})
    for (PITO p : {NORMAL, SUPER, ERROR, ALARMA, MUERE, COME, EXTRA}) {
      SCOPED_TRACE(::testing::Message() << "cue " << p << " retraso " << r);
      retraso = r;
      pc::prueba::borra_tonos();
      const std::int64_t t0 = pc::prueba::reloj_us();
      pita(p);
      const std::int64_t t1 = pc::prueba::reloj_us();
      const auto& log = pc::prueba::tonos();
      const auto esperados = esperado(p, r);
      ASSERT_EQ(log.size(), esperados.size());
      std::int64_t total_ms = 0;
      for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].hercios, esperados[i].hercios) << "tone " << i;
        ASSERT_GE(log[i].duracion_us, 0) << "tone " << i << " still sounding";
        EXPECT_GE(log[i].duracion_us, esperados[i].ms * 1000LL) << "tone " << i;
        EXPECT_LE(log[i].duracion_us, esperados[i].ms * 1000LL + HOLGURA_US) << "tone " << i;
        // One tone follows the other without a gap.
        if (i > 0) { EXPECT_EQ(log[i].inicio_us, log[i - 1].inicio_us + log[i - 1].duracion_us); }
        total_ms += esperados[i].ms;
      }
      EXPECT_GE(t1 - t0, total_ms * 1000);
      EXPECT_LE(t1 - t0, total_ms * 1000 + HOLGURA_US);
    }
}

TEST_F(PITOS, TheLengthsThatMatterAtTheSlowestSpeed) {
  retraso = 52;
  struct CASO {
    PITO p;
    std::int64_t ms;
  };
  for (CASO c : {CASO{NORMAL, 52}, CASO{ALARMA, 51}, CASO{MUERE, 52}, CASO{COME, 51}, CASO{EXTRA, 52}}) {
    const std::int64_t t0 = pc::prueba::reloj_us();
    pita(c.p);
    EXPECT_NEAR(static_cast<double>(pc::prueba::reloj_us() - t0), c.ms * 1000.0, HOLGURA_US) << "cue " << c.p;
  }
}

TEST_F(PITOS, WithTimingOffOrAnUnknownCueNothingSoundsAndNoTimePasses) {
  struct CASO {
    LOGICO logico;
    int tipo;
  };
  for (CASO c : {CASO{FALSO, NORMAL}, CASO{FALSO, ALARMA}, CASO{FALSO, MUERE}, CASO{FALSO, EXTRA}, CASO{CIERTO, 7},
                 CASO{CIERTO, -1}, CASO{CIERTO, 1000}}) {
    DELAY_LOGICO = c.logico;
    retraso = 52;
    pc::prueba::borra_tonos();
    const std::int64_t t0 = pc::prueba::reloj_us();
    pita(static_cast<PITO>(c.tipo));
    EXPECT_EQ(pc::prueba::reloj_us(), t0) << c.logico << " " << c.tipo;
    EXPECT_TRUE(pc::prueba::tonos().empty()) << c.logico << " " << c.tipo;
  }
}

TEST_F(PITOS, TwoAlarmsInARowSoundAsOneToneOfTwiceTheLength) {
  retraso = 52;
  pita(ALARMA);
  pita(ALARMA);
  const auto& log = pc::prueba::tonos();
  ASSERT_EQ(log.size(), 2u);
  for (const auto& t : log) {
    EXPECT_EQ(t.hercios, 2000u);
    EXPECT_NEAR(static_cast<double>(t.duracion_us), 51000.0, HOLGURA_US);
  }
  EXPECT_LE(log[1].inicio_us - (log[0].inicio_us + log[0].duracion_us), HOLGURA_US);
}

}  // namespace
