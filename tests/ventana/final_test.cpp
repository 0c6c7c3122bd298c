// The ending's raster bars in a real window: a screenshot taken by another
// process while the bars run must show one whole frame of them, every scan
// line in its row's colour (at a third of its brightness with [pantalla]
// contraste = alto), and a key typed in the window ends them with the key
// left waiting.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/reloj.h"
#include "platform/video.h"
#include "show/final.h"
#include "ventana.h"

namespace {

using namespace prueba_ventana;

// What scan line y shows in the frame whose bars start at rows cima[]:
// row l from line l + 1 on; line 0 and the lines past row 299 keep row
// 299's colour, which no bar reaches.
std::uint32_t esperado(const int cima[3], int y) {
  const int fila = y >= 1 && y <= 300 ? y - 1 : 299;
  int c[3];
  for (int n = 0; n < 3; ++n) {
    const int i = fila - cima[n];
    c[n] = i < 0 || i >= 128 ? 0 : (i < 64 ? i : 127 - i);
  }
  return rgb8(c[0], c[1], c[2]);
}

// The same colour dimmed as high contrast shows the text screen's
// background.
std::uint32_t apagado(std::uint32_t c) {
  return (c >> 16 & 0xFF) / 3 << 16 | (c >> 8 & 0xFF) / 3 << 8 | (c & 0xFF) / 3;
}

}  // namespace

TEST_F(CON_VENTANA, TheEndingsBarsShowOnTheirLinesInTheWindow) {
  const char* antes = std::getenv("ZUMBEL_AJUSTES");
  const std::string ajustes_antes = antes ? antes : "", ajustes = fichero_temporal("contraste.ini");
  for (bool alto : {false, true}) {
    SCOPED_TRACE(alto ? "contraste = alto" : "contraste = normal");
    std::ofstream(ajustes) << "[pc]\nsin_foco = sigue\n[pantalla]\nrecordar = no\ncontraste = "
                           << (alto ? "alto" : "normal") << "\n";
    setenv("ZUMBEL_AJUSTES", ajustes.c_str(), 1);
    pc::arrancar(pc::SALIDA::VENTANA);
    setenv("ZUMBEL_AJUSTES", ajustes_antes.c_str(), 1);
    const auto en_pantalla = [alto](const int cima[3], int y) {
      return alto ? apagado(esperado(cima, y)) : esperado(cima, y);
    };
    pc::closegraph();
    pc::clrscr();
    pc::printf("fin");
    std::string fichero = fichero_temporal("final.ppm");

    // Another thread lets the bars run a while, has the X screen taken
    // while they go on, then presses a key in the window.
    int estado = -1;
    std::thread ayudante([&] {
      SDL_Delay(1500);
      const pid_t hijo = empieza_captura(fichero);
      if (hijo > 0) waitpid(hijo, &estado, 0);
      pulsa(SDL_SCANCODE_F, SDLK_f);
      escribe("f");
      suelta(SDL_SCANCODE_F);
    });
    zumbel::barras_raster();
    ayudante.join();
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "no screenshot";

    // The key is still waiting for the next screen.
    pc::delay(50);
    const std::vector<int> teclas = lee_teclas();
    ASSERT_FALSE(teclas.empty());
    EXPECT_EQ(teclas[0], 'f');

    ASSERT_NE(ventana(), nullptr);
    const SDL_Rect v = donde_ventana();
    const CAPTURA c = lee_ppm(fichero);
    ASSERT_GT(c.ancho, 0);
    // The 400 scan lines stretched over the window's 4:3 box; a column the
    // text does not reach.
    const SDL_Rect a = caja_4_3(v);
    std::uint32_t visto[400];
    for (int y = 0; y < 400; ++y) visto[y] = c.en(a.x + a.w * 3 / 4, a.y + static_cast<int>((y + 0.5) * a.h / 400));

    // Which frame was caught: the phases of the three bars move on together,
    // 0, 25 and 50 in the first frame, then each through 1 to 255.
    int stab[256];
    for (int j = 0; j < 256; ++j) stab[j] = static_cast<int>(std::floor(std::sin(j * 6.283185308 / 255) * 86)) + 86;
    int fase[3] = {0, 25, 50};
    int mejor = -1, mejor_cuadro = -1, mejor_cima[3] = {0, 0, 0};
    for (int cuadro = 1; cuadro <= 256; ++cuadro) {
      const int cima[3] = {stab[fase[0]], stab[fase[1]], stab[fase[2]]};
      int bien = 0;
      for (int y = 0; y < 400; ++y) bien += visto[y] == en_pantalla(cima, y);
      if (bien > mejor) {
        mejor = bien;
        mejor_cuadro = cuadro;
        for (int n = 0; n < 3; ++n) mejor_cima[n] = cima[n];
      }
      for (int& f : fase) f = f % 255 + 1;
    }
    std::string mal;
    for (int y = 0; y < 400; ++y)
      if (visto[y] != en_pantalla(mejor_cima, y)) mal += std::to_string(y) + " ";
    EXPECT_EQ(mal, "") << "closest frame " << mejor_cuadro << " (bars at " << mejor_cima[0] << ", " << mejor_cima[1]
                       << ", " << mejor_cima[2] << "): scan lines showing another row's colour";
    // Bars were there to be seen: every frame holds all three whole bars, so
    // red, green and blue each light some scan line.
    int rojas = 0, verdes = 0, azules = 0;
    for (int y = 0; y < 400; ++y) {
      rojas += (visto[y] >> 16 & 0xFF) != 0;
      verdes += (visto[y] >> 8 & 0xFF) != 0;
      azules += (visto[y] & 0xFF) != 0;
    }
    EXPECT_GT(rojas, 0);
    EXPECT_GT(verdes, 0);
    EXPECT_GT(azules, 0);
  }
  std::remove(ajustes.c_str());
}
