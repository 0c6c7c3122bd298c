// Colour register 0 rewritten on every scan line in the window, the way the
// ending's bars do it: every row must land on its own line in every frame,
// both in the picture the machine composes and on the X server's screen.
#include <sys/wait.h>

#include <string>

#include "platform/consola.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"
#include "ventana.h"

namespace {

using namespace prueba_ventana;

constexpr int FILAS_BARRA = 300;

// Row l's colour: each row different from its neighbours in every component.
void color_fila(int l, int& r, int& g, int& b) {
  r = l & 63;
  g = (l * 5 + 17) & 63;
  b = 63 - (l & 63);
}

// What scan line y shows: the colour completed after line l shows from
// line l + 1; line 0 and the lines after the last row keep the last row's.
std::uint32_t esperado_en_linea(int y) {
  int l = y >= 1 && y <= FILAS_BARRA ? y - 1 : FILAS_BARRA - 1;
  int r, g, b;
  color_fila(l, r, g, b);
  return rgb8(r, g, b);
}

// One frame of the bars: wait for the retrace, then each row's red and
// green, the wait for the next line's blanking, and its blue.
void cuadro_de_barras() {
  pc::disable();
  while (pc::inportb(pc::PUERTO_ESTADO) & 8) {}
  while (!(pc::inportb(pc::PUERTO_ESTADO) & 8)) {}
  for (int l = 0; l < FILAS_BARRA; ++l) {
    int r, g, b;
    color_fila(l, r, g, b);
    pc::outportb(pc::PUERTO_DAC_ESCRIBIR, 0);
    pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(r));
    pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(g));
    while (pc::inportb(pc::PUERTO_ESTADO) & 1) {}
    while (!(pc::inportb(pc::PUERTO_ESTADO) & 1)) {}
    pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(b));
  }
  pc::enable();
  pc::kbhit();
}

// The lines of a 720 x 400 picture, left column, that do not show their row.
std::string lineas_mal(const pc::prueba::IMAGEN& im) {
  std::string mal;
  for (int y = 0; y < im.alto; ++y)
    if (im.rgb[static_cast<std::size_t>(y) * im.ancho + 4] != esperado_en_linea(y)) mal += std::to_string(y) + " ";
  return mal;
}

// Every frame, as the machine composes it when its 300 rows are done: the
// rows above the beam are this frame's, the lines below the last frame's.
TEST_F(CON_VENTANA, RasterBarsLandOnTheirLinesInEveryFrame) {
  pc::modo_video(pc::MODO_TEXTO);
  pc::_setcursortype(0);
  pc::delay(50);
  cuadro_de_barras();  // the lines below the beam show the frame before: one with bars
  int malos = 0;
  std::string primero;
  for (int cuadro = 0; cuadro < 150; ++cuadro) {
    cuadro_de_barras();
    pc::prueba::IMAGEN im = pc::prueba::imagen();
    ASSERT_EQ(im.alto, 400);
    std::string mal = lineas_mal(im);
    if (!mal.empty() && malos++ == 0) primero = "frame " + std::to_string(cuadro) + ": lines " + mal;
  }
  EXPECT_EQ(malos, 0) << primero;
  ASSERT_NE(ventana(), nullptr);
}

// The screen as the player sees it while the bars run: a screenshot taken
// by another process while the program goes on polling the beam.
TEST_F(CON_VENTANA, RasterBarsShowOnTheirLinesOnTheScreen) {
  pc::modo_video(pc::MODO_TEXTO);
  pc::_setcursortype(0);
  for (int cuadro = 0; cuadro < 10; ++cuadro) cuadro_de_barras();
  ASSERT_NE(ventana(), nullptr);
  SDL_Rect v = donde_ventana();

  std::string fichero = fichero_temporal("barras.ppm");
  const pid_t hijo = empieza_captura(fichero);
  ASSERT_GT(hijo, 0);
  int estado = 0;
  while (waitpid(hijo, &estado, WNOHANG) == 0) cuadro_de_barras();
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "no screenshot";
  CAPTURA c = lee_ppm(fichero);
  ASSERT_GT(c.ancho, 0);

  // The 720 x 400 picture stretched over the window's 4:3 box.
  const SDL_Rect a = caja_4_3(v);
  std::string mal;
  for (int y = 0; y < 400; ++y) {
    int py = a.y + static_cast<int>((y + 0.5) * a.h / 400);
    int px = a.x + a.w / 2;
    if (c.en(px, py) != esperado_en_linea(y)) mal += std::to_string(y) + " ";
  }
  EXPECT_EQ(mal, "") << "scan lines showing another row's colour";
}

}  // namespace
