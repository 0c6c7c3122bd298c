// Mouse driver, speaker, clock and random generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/altavoz.h"
#include "platform/azar.h"
#include "platform/plataforma.h"
#include "platform/raton.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"

namespace {

// Restarts the windowless machine before each test, so the pointer counter, clock and tone log
// begin fresh. raton() makes one mouse driver call: ax picks the function, and the registers come
// back as int33 left them.
struct DISPOSITIVOS : ::testing::Test {
  void SetUp() override { pc::arrancar(pc::SALIDA::SIN_PANTALLA); }
  static pc::REGS_RATON raton(int ax, int cx = 0, int dx = 0) {
    pc::REGS_RATON r{ax, 0, cx, dx};
    pc::int33(r);
    return r;
  }
};

// The counter starts at -1 and stops at 0, so a second show is not saved up: two hides after it
// reach -2, and one show then brings back only -1.
TEST_F(DISPOSITIVOS, PointerShowsAndHidesAsTheDriverCounts) {
  EXPECT_EQ(pc::prueba::contador_puntero(), -1);
  raton(1);
  EXPECT_EQ(pc::prueba::contador_puntero(), 0);
  raton(1);  // never above 0
  EXPECT_EQ(pc::prueba::contador_puntero(), 0);
  raton(2);
  raton(2);
  EXPECT_EQ(pc::prueba::contador_puntero(), -2);
  raton(1);
  EXPECT_EQ(pc::prueba::contador_puntero(), -1);
}

TEST_F(DISPOSITIVOS, FunctionThreeReportsButtonsAndPositionClampedToTheScreen) {
  raton(4, 320, 255);
  pc::REGS_RATON r = raton(3);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 255);
  pc::prueba::raton(700, -5, 1);
  r = raton(3);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 639);
  EXPECT_EQ(r.dx, 0);
}

// What arrives between two reads of the buttons, and what the next reads
// report: each change of the buttons is reported once, in order.
TEST_F(DISPOSITIVOS, EveryChangeOfTheButtonsIsReportedAtLeastOnce) {
  struct LLEGADA {
    int x, y, botones;
  };
  struct CASO {
    const char* caso;
    int antes;  // buttons held and read before
    std::vector<LLEGADA> llegan;
    std::vector<LLEGADA> leidos;
  };
  // From no buttons, the states 1, 0, 1, 0 arriving before a read come out as 1, 0, 0: the first
  // change waits for its own read and later ones fold into the latest state. A move with the same
  // buttons only updates the place, so a press at 10,10 dragged to 40,40 is read at 40,40.
  const CASO casos[] = {
      {"press and release", 0, {{10, 10, 1}, {10, 10, 0}}, {{10, 10, 1}, {10, 10, 0}, {10, 10, 0}}},
      {"release and press", 1, {{10, 10, 0}, {10, 10, 1}}, {{10, 10, 0}, {10, 10, 1}, {10, 10, 1}}},
      {"the press keeps its place", 0, {{10, 10, 1}, {10, 10, 0}, {90, 80, 0}}, {{10, 10, 1}, {90, 80, 0}}},
      {"moves alone go through", 0, {{10, 10, 0}, {20, 30, 0}}, {{20, 30, 0}, {20, 30, 0}}},
      {"a press held", 0, {{10, 10, 1}, {40, 40, 1}}, {{40, 40, 1}, {40, 40, 1}}},
      {"right button tapped while the left is held", 1, {{10, 10, 3}, {10, 10, 1}}, {{10, 10, 3}, {10, 10, 1}}},
      {"two clicks before a read: the last state waits",
       0,
       {{10, 10, 1}, {10, 10, 0}, {10, 10, 1}, {10, 10, 0}},
       {{10, 10, 1}, {10, 10, 0}, {10, 10, 0}}},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    // The machine is not restarted between cases, so this state and the read after it use up
    // whatever change the previous case's last buttons would make.
    pc::prueba::raton(0, 0, k.antes);
    EXPECT_EQ(raton(3).bx, k.antes);
    for (const LLEGADA& l : k.llegan) pc::prueba::raton(l.x, l.y, l.botones);
    for (const LLEGADA& l : k.leidos) {
      pc::REGS_RATON r = raton(3);
      EXPECT_EQ(r.bx, l.botones);
      EXPECT_EQ(r.cx, l.x);
      EXPECT_EQ(r.dx, l.y);
    }
  }
}

TEST_F(DISPOSITIVOS, AnUnreadPressSurvivesTheProgramPuttingThePointer) {
  raton(3);
  pc::prueba::raton(10, 10, 1);
  pc::prueba::raton(10, 10, 0);
  // Function 4 moves the place of the waiting press but does not drop it: the read gives button 1
  // at x 320 instead of 10.
  raton(4, 320, 255);
  pc::REGS_RATON r = raton(3);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(raton(3).bx, 0);
  raton(0);
  pc::prueba::raton(10, 10, 1);
  pc::prueba::raton(10, 10, 0);
  raton(0);
  r = raton(3);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 240);
  EXPECT_EQ(raton(3).bx, 0);
}

TEST_F(DISPOSITIVOS, WithNoMouseThereAreNoButtons) {
  pc::prueba::raton_presente(false);
  raton(4, 100, 100);
  pc::prueba::raton(10, 10, 1);
  EXPECT_EQ(raton(3).bx, 0);
  EXPECT_EQ(raton(0).ax, 0);
}

TEST_F(DISPOSITIVOS, ToneLogHoldsFrequencyStartAndLength) {
  pc::prueba::adelanta_reloj_us(1000);
  pc::sound(1000);
  pc::delay(52);
  pc::sound(1000);  // the same frequency again: one continuous tone
  pc::delay(10);
  pc::sound(200);
  pc::delay(26);
  pc::nosound();
  const auto& t = pc::prueba::tonos();
  // The repeated 1000 Hz call opens no new entry, so 52 + 10 ms make one tone of 62000 us, and the
  // change to 200 Hz ends it at the exact microsecond the next begins.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].hercios, 1000u);
  EXPECT_NEAR(static_cast<double>(t[0].inicio_us), 1000, 10);
  EXPECT_NEAR(static_cast<double>(t[0].duracion_us), 62000, 20);
  EXPECT_EQ(t[1].hercios, 200u);
  EXPECT_NEAR(static_cast<double>(t[1].duracion_us), 26000, 20);
  EXPECT_EQ(t[1].inicio_us, t[0].inicio_us + t[0].duracion_us);
}

TEST_F(DISPOSITIVOS, ClockCountsTicksOfOneEighteenPointTwoSecond) {
  struct CASO {
    long long us;
    long ticks;
  };
  // One tick is 1000000 / 18.2 = 54945.05 us, so 54944 us still counts 0 and 54946 counts 1;
  // thirty ticks are 1648351.6 us, just under the fourth value.
  for (CASO c : {CASO{0, 0}, CASO{54944, 0}, CASO{54946, 1}, CASO{1648352, 30}, CASO{10000000, 182}}) {
    // Starting again puts the clock back to 0; without it the advances would add up across cases.
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    pc::prueba::adelanta_reloj_us(c.us);
    EXPECT_EQ(pc::clock(), c.ticks) << c.us;
  }
}

TEST_F(DISPOSITIVOS, DelayAndSleepMoveTheClockByExactlyTheirLength) {
  std::int64_t t0 = pc::prueba::reloj_us();
  pc::delay(17);
  EXPECT_EQ(pc::prueba::reloj_us() - t0, 17000);
  pc::sleep(2);
  EXPECT_EQ(pc::prueba::reloj_us() - t0, 2017000);
}

// The generator's own formula: x = 22695477 x + 1 modulo 2^32 from the
// seed, each draw bits 16-30 of the new x.
int tirada_de_la_formula(std::uint32_t& x) {
  x = x * 22695477u + 1u;
  return static_cast<int>((x >> 16) & 0x7FFF);
}

TEST_F(DISPOSITIVOS, RandomSequenceIsFixedForASeed) {
  for (unsigned semilla : {0u, 1u, 12345u, 0xFFFFu, 0xFFFFFFFFu}) {
    pc::srand(semilla);
    std::uint32_t x = semilla;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(pc::rand(), tirada_de_la_formula(x)) << "seed " << semilla << " draw " << i;
  }
  pc::srand(12345);
  std::vector<int> a, b;
  for (int i = 0; i < 1000; ++i) a.push_back(pc::rand());
  pc::srand(12345);
  for (int i = 0; i < 1000; ++i) b.push_back(pc::rand());
  EXPECT_EQ(a, b);
  int minimo = 32767, maximo = 0;
  // The draws go on from seed 12345, so the run is the same each time and reaching both ends of 0
  // to 32767 does not depend on luck.
  for (int i = 0; i < 100000; ++i) {
    int v = pc::rand();
    minimo = std::min(minimo, v);
    maximo = std::max(maximo, v);
  }
  EXPECT_EQ(minimo, 0);
  EXPECT_EQ(maximo, 32767);
}

}  // namespace
