// The BIOS key buffer as getch and kbhit see it.
#include <gtest/gtest.h>

#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "platform/teclado.h"

namespace {

// Each test starts the in-memory machine anew, so key counts and clock readings assume nothing is
// left from the test before.
struct TECLADO : ::testing::Test {
  void SetUp() override { pc::arrancar(pc::SALIDA::SIN_PANTALLA); }
};

TEST_F(TECLADO, KeysComeOutInOrderAndExtendedKeysAsZeroThenScanCode) {
  pc::prueba::tecla('a');
  pc::prueba::tecla_extendida(pc::TECLA_ARRIBA);
  pc::prueba::tecla(13, 28);
  // The up arrow gives two codes, 0 then 72, while Enter gives only 13: its scan code 28 never
  // comes out.
  const int esperado[] = {'a', 0, 72, 13};
  for (int codigo : esperado) {
    ASSERT_TRUE(pc::kbhit());
    EXPECT_EQ(pc::getch(), codigo);
  }
  EXPECT_FALSE(pc::kbhit());
}

TEST_F(TECLADO, KbhitTakesNothing) {
  pc::prueba::tecla('x');
  EXPECT_TRUE(pc::kbhit());
  EXPECT_TRUE(pc::kbhit());
  EXPECT_EQ(pc::getch(), 'x');
}

TEST_F(TECLADO, TheBufferHoldsFifteenKeystrokesAndDropsTheRest) {
  for (int i = 0; i < 20; ++i) pc::prueba::tecla('a' + i);
  // The oldest keys survive, 'a' to 'o'; the last five, 'p' to 't', are lost.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(pc::getch(), 'a' + i);
  EXPECT_FALSE(pc::kbhit());
}

TEST_F(TECLADO, AnExtendedKeyTakesOneSlot) {
  for (int i = 0; i < 15; ++i) pc::prueba::tecla_extendida(pc::TECLA_IZQUIERDA);
  pc::prueba::tecla('z');  // dropped: 15 keystrokes already wait
  int leidos = 0;
  while (pc::kbhit()) {
    pc::getch();
    ++leidos;
  }
  // Fifteen keystrokes of two codes each; a 'z' let in would make 31.
  EXPECT_EQ(leidos, 30);
}

TEST_F(TECLADO, DiscardingTakesThePendingScanCodeToo) {
  pc::prueba::tecla_extendida(pc::TECLA_ABAJO);
  pc::prueba::tecla('q');
  // This leaves the arrow half read, so a discard that emptied only whole keystrokes would leave
  // 80 to come out before 'w'.
  EXPECT_EQ(pc::getch(), 0);
  pc::vacia_teclado();
  EXPECT_FALSE(pc::kbhit());
  pc::prueba::tecla('w');
  EXPECT_EQ(pc::getch(), 'w');
}

TEST_F(TECLADO, GetchWaitsForAKeyThatArrivesLater) {
  pc::prueba::tecla_en(2500, 'k');
  EXPECT_EQ(pc::getch(), 'k');
  // Keys are scheduled in milliseconds but the clock reads microseconds; the wait may overshoot by
  // less than 10 ms.
  EXPECT_GE(pc::prueba::reloj_us(), 2500000);
  EXPECT_LT(pc::prueba::reloj_us(), 2510000);
}

TEST_F(TECLADO, KeysArrivingDuringADelayAreBufferedInOrder) {
  pc::prueba::tecla_en(10, '1');
  pc::prueba::tecla_en(20, '2');
  pc::prueba::tecla_en(500, '3');
  pc::delay(100);
  EXPECT_EQ(pc::getch(), '1');
  EXPECT_EQ(pc::getch(), '2');
  // '3' is due at 500 ms, beyond the 100 ms delay, and kbhit must not wait for it.
  EXPECT_FALSE(pc::kbhit());
}

TEST(TECLADO_SIN_GUION, AWaitNoScriptCanSatisfyEndsTheProcess) {
  // The statement runs in a child process, so its exit does not end the test run.
  EXPECT_EXIT(
      {
        pc::arrancar(pc::SALIDA::SIN_PANTALLA);
        pc::getch();
      },
      ::testing::ExitedWithCode(3), "script has none left");
}

}  // namespace
