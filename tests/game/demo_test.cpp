// The attract run as the player sees it: at the end of every step the
// figure and the four ghosts where the run puts them, chased leftwards
// and then chasing the scared ghosts back, and nothing else on the screen.
#include "game/demo.h"

#include <string>

#include "comun/globales.h"
#include "platform/graficos.h"
#include "show/apoyo_escena.h"

using namespace apoyo;

namespace {

constexpr int PASO_MS = 13;  // the delay in force; the run waits twice it after a step

struct CAJA {
  int x0, y0, x1, y1;  // both corners included
  bool en(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool visible() const { return x0 >= 0 && x1 <= 639; }
};

// Where step k (0-79) leaves the figures: the player's last frame, 18
// pixels on from its cell's centre, and each ghost's picture on its new cell.
CAJA caja_jugador(int k) {
  const int cx = k < 40 ? (659 - 20 * k) + 10 - 18 : (-141 + 20 * (k - 40)) + 10 + 18;
  return {cx - 8, 250 - 8, cx + 8, 250 + 8};
}
CAJA caja_fantasma(int k, int i) {
  const int x = k < 40 ? 700 + 40 * i - 20 * (k + 1) : -100 + 40 * i + 20 * (k - 40 + 1);
  return {x + 2, 242, x + 19, 259};
}

using DIBUJO = int[18][18];

}  // namespace

class DEMO : public ESCENA {};

TEST_F(DEMO, TheRunThereAndBackDrawsOnlyTheFigures) {
  copia_dato("zumbel2.dat");
  const BYTES fantasmas = lee_bytes(carpeta / "zumbel2.dat");
  ASSERT_EQ(fantasmas.size(), 10u * 648u);
  static DIBUJO dibujo[10];
  for (int n = 0; n < 10; ++n)
    for (int f = 0; f < 18; ++f)
      for (int c = 0; c < 18; ++c) {
        const std::size_t p =
            static_cast<std::size_t>(n) * 648 + (static_cast<std::size_t>(f) * 18 + static_cast<std::size_t>(c)) * 2;
        dibujo[n][f][c] = static_cast<std::int16_t>(fantasmas[p] | (fantasmas[p + 1] << 8));
      }

  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  // Something on the screen before: the run starts on a cleared one.
  pc::setcolor(9);
  for (int y = 0; y < 480; y += 37) pc::line(0, y, 639, 479 - y);
  zumbel::retraso = PASO_MS;
  pantalla_desde_ns() = 2LL * PASO_MS * 1000000;
  zumbel::intro_demo();

  std::vector<const ESPERA*> pasos;
  for (const ESPERA& e : esperas())
    if (e.ns == 2LL * PASO_MS * 1000000) pasos.push_back(&e);
  ASSERT_EQ(pasos.size(), 80u);
  for (int k = 0; k < 80; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    const std::vector<int>& p = pasos[static_cast<std::size_t>(k)]->pantalla;
    const auto px = [&](int x, int y) { return p[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)]; };
    const CAJA jugador = caja_jugador(k);
    CAJA fantasma[4];
    for (int i = 0; i < 4; ++i) fantasma[i] = caja_fantasma(k, i);
    // Nothing outside the five figures.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (px(x, y) == 0 || jugador.en(x, y)) continue;
        bool de_fantasma = false;
        for (const CAJA& f : fantasma) de_fantasma = de_fantasma || f.en(x, y);
        ASSERT_TRUE(de_fantasma) << "colour " << px(x, y) << " at " << x << "," << y;
      }
    // Each ghost on the screen shows its own picture whole; on the way
    // back, the scared one.
    for (int i = 0; i < 4; ++i) {
      if (!fantasma[i].visible()) continue;
      bool es_alguno = false;
      for (int n = (k < 40 ? 0 : 9); n < (k < 40 ? 9 : 10) && !es_alguno; ++n) {
        bool igual = true;
        for (int f = 0; f < 18 && igual; ++f)
          for (int c = 0; c < 18 && igual; ++c) igual = px(fantasma[i].x0 + c, fantasma[i].y0 + f) == dibujo[n][f][c];
        es_alguno = igual;
      }
      EXPECT_TRUE(es_alguno) << "ghost " << i << " at " << fantasma[i].x0;
    }
    // The figure: yellow leftwards, light green when it turns on them.
    if (jugador.visible()) {
      int amarillos = 0, verdes = 0;
      for (int y = jugador.y0; y <= jugador.y1; ++y)
        for (int x = jugador.x0; x <= jugador.x1; ++x) {
          amarillos += px(x, y) == 14;
          verdes += px(x, y) == 10;
        }
      EXPECT_GT(k < 40 ? amarillos : verdes, 20);
      EXPECT_EQ(k < 40 ? verdes : amarillos, 0);
    }
  }
  // Black at the end.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(pc::prueba::pixel16(x, y), 0) << x << "," << y;
}
