// Starting the machine gives the same PC every time: whatever a run left in
// any service, the next start shows power-on, so no test depends on the one
// before it and none needs to put things back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "platform/altavoz.h"
#include "platform/azar.h"
#include "platform/consola.h"
#include "platform/coste.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/raton.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "platform/teclado.h"
#include "platform/video.h"

namespace {

int veces_al_esperar = 0;

pc::REGS_RATON raton(int ax, int cx = 0, int dx = 0) {
  pc::REGS_RATON r{ax, 0, cx, dx};
  pc::int33(r);
  return r;
}

void envia_color(int indice, int r, int g, int b) {
  pc::outportb(pc::PUERTO_DAC_ESCRIBIR, static_cast<unsigned char>(indice));
  for (int v : {r, g, b}) pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(v));
}

// Leaves something other than power-on in every service.
void ensucia_todo() {
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  pc::setcolor(3);
  pc::setfillstyle(pc::SOLID_FILL, 5);
  pc::putpixel(10, 10, 12);
  pc::srand(4321);
  pc::rand();
  pc::printf("left over");
  pc::prueba::tecla('a');
  pc::prueba::tecla_extendida(pc::TECLA_ARRIBA);
  pc::prueba::tecla('b');
  EXPECT_EQ(pc::getch(), 'a');
  EXPECT_EQ(pc::getch(), 0);  // its scan code left pending
  pc::prueba::tecla_en(500, 'x');
  raton(4, 17, 19);
  raton(1);
  pc::prueba::raton(30, 40, 3);
  pc::prueba::raton_presente(false);
  pc::sound(440);
  pc::prueba::vuelta_calibracion_ns(1);
  pc::prueba::al_esperar([](std::int64_t) { ++veces_al_esperar; });
  pc::delay(1000);
  pc::modo_video(pc::MODO_VGA256);
  pc::pokeb(0xA000, 5, 9);
  envia_color(0, 63, 0, 0);  // colour 0 red on the beam's records
  pc::outportb(pc::PUERTO_DAC_ESCRIBIR, 7);
  pc::outportb(pc::PUERTO_DAC_DATOS, 1);  // a triple left half sent
  pc::modo_video(pc::MODO_TEXTO);
  envia_color(0, 63, 0, 0);
  pc::textcolor(12);
  pc::cprintf("red");
  pc::_setcursortype(pc::_NOCURSOR);
  pc::disable();  // keys now wait for the interrupts
  pc::prueba::limite_reloj_ms(pc::prueba::reloj_us() / 1000 + 1);
}

TEST(ARRANQUE, EveryServiceIsAtPowerOnAfterAStart) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  ensucia_todo();
  veces_al_esperar = 0;
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);

  // Clock, script, waits: time 0, the scheduled key and the wait's
  // watcher and the clock's limit gone with the last run.
  EXPECT_EQ(pc::prueba::reloj_us(), 0);
  pc::delay(2000);
  EXPECT_EQ(veces_al_esperar, 0);
  EXPECT_EQ(pc::prueba::reloj_us(), 2000000);
  EXPECT_FALSE(pc::kbhit()) << "no key left in the buffer, pending or scheduled";

  // Interrupts on: a key goes straight into the buffer.
  pc::prueba::tecla('k');
  ASSERT_TRUE(pc::kbhit());
  EXPECT_EQ(pc::getch(), 'k');

  // The calibration loop's turn costs the 486DX/33's time again.
  const std::int64_t antes_ns = pc::prueba::reloj_us() * 1000;
  for (int i = 0; i < 1000; ++i) pc::vuelta_calibracion();
  EXPECT_EQ(pc::prueba::reloj_us() * 1000 - antes_ns, 1000 * pc::interno::costes().vuelta_calibracion);

  // The text screen: blank, grey on black, cursor home and shown; the
  // console's log holds nothing of the last run.
  EXPECT_EQ(pc::prueba::modo(), pc::MODO_TEXTO);
  EXPECT_EQ(pc::prueba::celda_texto(0, 0).caracter, ' ');
  EXPECT_EQ(pc::prueba::celda_texto(0, 0).atributo, 0x07);
  EXPECT_EQ(pc::prueba::cursor_columna(), 0);
  EXPECT_EQ(pc::prueba::cursor_fila(), 0);
  EXPECT_TRUE(pc::prueba::cursor_visible());
  EXPECT_EQ(pc::prueba::salida_consola(), "");
  pc::cprintf("A");
  EXPECT_EQ(pc::prueba::celda_texto(0, 0).atributo, 0x07) << "the text colour back to grey";
  EXPECT_EQ(pc::prueba::salida_consola(), "A");

  // Colour registers: the text mode's palette, the write index at 0 and
  // no triple half sent; the beam shows black on every line.
  int r, g, b;
  pc::prueba::dac(0, r, g, b);
  EXPECT_EQ(r + g + b, 0);
  pc::prueba::dac(1, r, g, b);
  EXPECT_EQ(b, 42);
  pc::prueba::color0_en_linea(100, r, g, b);
  EXPECT_EQ(r + g + b, 0);
  const pc::prueba::IMAGEN im = pc::prueba::imagen();
  ASSERT_EQ(im.ancho, 720);
  EXPECT_EQ(im.rgb[100 * 720 + 700], 0u) << "a blank cell's background is black";
  for (int v : {11, 22, 33}) pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(v));
  pc::prueba::dac(0, r, g, b);
  EXPECT_EQ(r, 11);
  EXPECT_EQ(g, 22);
  EXPECT_EQ(b, 33);

  // The screens of the other modes are blank in memory.
  EXPECT_EQ(pc::prueba::pixel256(5, 0), 0);
  EXPECT_EQ(pc::prueba::pixel16(10, 10), 0);

  // Drawing settings: colour 15, solid fill in 15, before initgraph too.
  EXPECT_EQ(pc::getcolor(), 15);
  pc::rectangle(100, 100, 110, 110);
  pc::floodfill(105, 105, 15);
  EXPECT_EQ(pc::prueba::pixel16(100, 100), 15);
  EXPECT_EQ(pc::prueba::pixel16(105, 105), 15);

  // The random generator starts from seed 1: the linear congruential step
  // x = 22695477 x + 1 modulo 2^32, bits 16-30 given.
  std::uint32_t x = 1;
  for (int i = 0; i < 3; ++i) {
    x = x * 22695477u + 1u;
    EXPECT_EQ(pc::rand(), static_cast<int>((x >> 16) & 0x7FFF)) << "draw " << i + 1;
  }

  // The mouse: present, centred, no buttons, pointer hidden at -1.
  EXPECT_EQ(pc::prueba::contador_puntero(), -1);
  pc::REGS_RATON estado = raton(3);
  EXPECT_EQ(estado.bx, 0);
  EXPECT_EQ(estado.cx, 320);
  EXPECT_EQ(estado.dx, 240);
  EXPECT_EQ(raton(0).ax, 0xFFFF) << "the driver is installed";

  // The speaker: silent, the log empty, so the same tone sounds anew.
  EXPECT_TRUE(pc::prueba::tonos().empty());
  pc::sound(440);
  ASSERT_EQ(pc::prueba::tonos().size(), 1u);
  EXPECT_EQ(pc::prueba::tonos()[0].hercios, 440u);
  pc::nosound();
}

// The close action and a signal taken before a start belong to the run
// that set them: after it, closing ends the program normally and an old
// interrupt ends nothing. Each case runs in a child that exits with 7 if
// the old action ran.
TEST(ARRANQUE, TheCloseActionAndAPendingSignalDoNotOutliveAStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pc::arrancar(pc::SALIDA::SIN_PANTALLA);
        pc::al_cerrar_ventana([] { std::_Exit(7); });
        pc::arrancar(pc::SALIDA::SIN_PANTALLA);
        pc::prueba::cierra_ventana();
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        pc::arrancar(pc::SALIDA::SIN_PANTALLA);
        pc::cierre_por_senales();
        std::raise(SIGINT);
        pc::arrancar(pc::SALIDA::SIN_PANTALLA);
        pc::al_cerrar_ventana([] { std::_Exit(7); });
        pc::delay(10);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
