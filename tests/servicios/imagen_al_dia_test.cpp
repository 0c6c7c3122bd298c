// The window's picture kept up to date by what changed, against the whole
// picture composed afresh: the text cursor moving, changing shape and
// blinking; single pixels on the edges of the screen and of the chunks
// changes are found in; mode switches, colour registers, a window
// uncovered and one resized between.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "apoyo/imagen_comparada.h"
#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"

namespace {

struct PANTALLA_AL_DIA : ::testing::Test {
  void SetUp() override { pc::arrancar(pc::SALIDA::SIN_PANTALLA); }

  // A window with bars that stretches by an odd factor, one smaller than
  // the picture (text there loses its ninth columns), and one that shows
  // each pixel twice or four times over.
  apoyo_imagen::VENTANA_COMPARADA ventanas[3] = {
      {1000, 600, {100, 0, 800, 600}}, {600, 450, {0, 0, 600, 450}}, {1280, 960, {0, 0, 1280, 960}}};

  // Each step, then a look every 20 ms for a while, so that the cursor
  // blinks on and off between looks.
  void comprueba(const std::vector<std::function<void()>>& pasos) {
    for (auto& v : ventanas) v.mira("start");
    for (const auto& paso : pasos) {
      paso();
      for (int i = 0; i < 8; ++i) {
        for (auto& v : ventanas) v.mira("a step");
        pc::delay(20);
      }
    }
    for (auto& v : ventanas) {
      EXPECT_EQ(v.diferentes, 0) << v.primera_diferencia;
      EXPECT_GT(v.parciales, static_cast<long>(pasos.size()) / 2) << "hardly anything was drawn in part";
    }
  }
};

TEST_F(PANTALLA_AL_DIA, TheTextCursorIsDrawnWhereItIsAndAsItBlinks) {
  pc::modo_video(pc::MODO_TEXTO);
  comprueba({
      [] { pc::cprintf("ZUM-BEL"); },
      [] { pc::_setcursortype(pc::_SOLIDCURSOR); },
      [] { pc::cprintf("\r\n\n   abajo"); },
      [] { pc::cprintf("%78s", "al final de la fila"); },  // wraps onto the next row
      [] { pc::_setcursortype(pc::_NOCURSOR); },
      [] { pc::cprintf("\r"); },
      [] { pc::_setcursortype(pc::_NORMALCURSOR); },
      [] {
        for (int i = 0; i < 30; ++i) pc::cprintf("%d\r\n", i);  // scrolls the whole screen
      },
  });
}

TEST_F(PANTALLA_AL_DIA, PixelsOnTheEdgesOfTheScreenAndOfItsChunksShow) {
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  comprueba({
      [] { pc::putpixel(0, 0, 15); },
      [] { pc::putpixel(639, 479, 14); },
      [] { pc::putpixel(31, 15, 12); },
      [] { pc::putpixel(32, 16, 11); },
      [] {
        pc::putpixel(639, 0, 10);
        pc::putpixel(0, 479, 9);
      },
      [] { pc::line(0, 240, 639, 240); },
      [] {  // a colour register: everything again
        pc::outportb(pc::PUERTO_DAC_ESCRIBIR, 62);
        for (unsigned char v : {63, 20, 0}) pc::outportb(pc::PUERTO_DAC_DATOS, v);
      },
      [] { pc::putpixel(320, 100, 14); },
      [this] {  // uncovered: what the windows held is lost
        for (auto& v : ventanas) v.expuesta();
        pc::putpixel(321, 100, 13);
      },
      [this] {
        ventanas[0].redimensiona(900, 700, {0, 12, 900, 675});
      },
      [] { pc::modo_video(pc::MODO_VGA256); },
      [] { pc::pokeb(0xA000, 0, 40); },
      [] { pc::pokeb(0xA000, 63999, 41); },
      [] { pc::pokeb(0xA000, 319 + 320 * 7, 42); },
      [] { pc::pokeb(0xA000, 320 * 8, 43); },
      [] { pc::modo_video(pc::MODO_TEXTO); },
      [] { pc::cprintf("fin"); },
  });
}

}  // namespace
