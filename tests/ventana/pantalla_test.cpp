// What the window shows, read back from the X server's screen: no window
// until there is something to show, each mode's picture at the shape of a
// 4:3 monitor, black bars when the window has another shape, the default
// size, fullscreen, the close button and the F12 screenshot.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iterator>

#include "apoyo/png_leido.h"
#include "platform/altavoz.h"
#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"
#include "programa.h"
#include "ventana.h"

namespace {

using namespace prueba_ventana;

// The screen pixel (x, y) of a picture `ancho` x `alto` stretched over `a`.
void punto(const SDL_Rect& a, int ancho, int alto, double x, double y, int& px, int& py) {
  px = a.x + static_cast<int>((x + 0.5) * a.w / ancho);
  py = a.y + static_cast<int>((y + 0.5) * a.h / alto);
}

// The extent of everything not black on row `y` and column `x`.
void extension(const CAPTURA& c, int x, int y, int& izq, int& der, int& arr, int& aba) {
  izq = der = arr = aba = -1;
  for (int i = 0; i < c.ancho; ++i)
    if (c.en(i, y) != 0) {
      if (izq < 0) izq = i;
      der = i;
    }
  for (int j = 0; j < c.alto; ++j)
    if (c.en(x, j) != 0) {
      if (arr < 0) arr = j;
      aba = j;
    }
}

std::uint32_t rgb8(int r, int g, int b) {
  auto ocho = [](int v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
  return (ocho(r) << 16) | (ocho(g) << 8) | ocho(b);
}

const int PALETA[8][3] = {{63, 0, 0},  {0, 63, 0},  {0, 0, 63},   {63, 63, 0},
                          {0, 63, 63}, {63, 0, 63}, {63, 63, 63}, {32, 32, 32}};

// Mode 13h: eight vertical stripes of 40 pixels in colours 1-8 on the top
// half, the same stripes in reverse order on the bottom half.
void dibuja_franjas() {
  pc::modo_video(pc::MODO_VGA256);
  pc::outportb(pc::PUERTO_DAC_ESCRIBIR, 1);
  for (const auto& c : PALETA)
    for (int v : c) pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(v));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      int franja = x / 40;
      pc::pokeb(0xA000, static_cast<unsigned>(y * 320 + x),
                static_cast<unsigned char>(y < 100 ? 1 + franja : 8 - franja));
    }
}

// Checks the stripes on the X screen for the window as it stands now: as
// SDL has it, or as the X server has it when `segun_x`.
void comprueba_franjas(const char* como, bool segun_x = false) {
  SCOPED_TRACE(como);
  pc::delay(150);
  SDL_Rect v = segun_x ? prueba_programa::donde_esta(prueba_programa::busca_ventana(5)) : donde_ventana();
  SDL_Rect a = caja_4_3(v);
  CAPTURA c = captura_pantalla();
  ASSERT_GT(c.ancho, 0) << "no screenshot";
  for (int franja = 0; franja < 8; ++franja) {
    int x, y;
    punto(a, 320, 200, franja * 40 + 20, 50, x, y);
    const int* arriba = PALETA[franja];
    EXPECT_EQ(c.en(x, y), rgb8(arriba[0], arriba[1], arriba[2])) << "top stripe " << franja;
    punto(a, 320, 200, franja * 40 + 20, 150, x, y);
    const int* abajo = PALETA[7 - franja];
    EXPECT_EQ(c.en(x, y), rgb8(abajo[0], abajo[1], abajo[2])) << "bottom stripe " << franja;
  }
  // Row 100 starts half way down the 4:3 area: 200 rows stretched to it.
  int x, y;
  punto(a, 320, 200, 20, 99, x, y);
  EXPECT_EQ(c.en(x, a.y + a.h / 2 - 3), rgb8(63, 0, 0));
  EXPECT_EQ(c.en(x, a.y + a.h / 2 + 3), rgb8(32, 32, 32));
  // The picture fills exactly the 4:3 area; the rest of the window is black.
  int izq, der, arr, aba;
  extension(c, a.x + a.w / 2, a.y + a.h / 4, izq, der, arr, aba);
  EXPECT_NEAR(izq, a.x, 1);
  EXPECT_NEAR(der, a.x + a.w - 1, 1);
  EXPECT_NEAR(arr, a.y, 1);
  EXPECT_NEAR(aba, a.y + a.h - 1, 1);
  EXPECT_NEAR(static_cast<double>(der - izq + 1) / (aba - arr + 1), 4.0 / 3.0, 0.01);
  if (a.x > v.x) {
    EXPECT_EQ(c.en(v.x + (a.x - v.x) / 2, v.y + v.h / 2), 0u) << "left bar";
    EXPECT_EQ(c.en(v.x + v.w - 1 - (a.x - v.x) / 2, v.y + v.h / 2), 0u) << "right bar";
  }
  if (a.y > v.y) {
    EXPECT_EQ(c.en(v.x + v.w / 2, v.y + (a.y - v.y) / 2), 0u) << "top bar";
    EXPECT_EQ(c.en(v.x + v.w / 2, v.y + v.h - 1 - (a.y - v.y) / 2), 0u) << "bottom bar";
  }
}

TEST_F(CON_VENTANA, NoWindowOpensUntilSomethingIsShown) {
  pc::delay(100);
  // Waiting for a key as the menus wait: a busy poll, which the window
  // soon sleeps through as idle, until 100 ms of the machine's time pass.
  for (const std::int64_t desde = pc::prueba::reloj_us(); pc::prueba::reloj_us() - desde < 100000;) pc::kbhit();
  EXPECT_EQ(ventana(), nullptr);
  CAPTURA antes = captura_pantalla();
  ASSERT_GT(antes.ancho, 0) << "no screenshot";
  EXPECT_EQ(std::count(antes.rgb.begin(), antes.rgb.end(), 0), static_cast<long>(antes.rgb.size()))
      << "something shows on the X screen";

  pc::printf("ZUM-BEL");
  pc::delay(100);
  ASSERT_NE(ventana(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(ventana()), "ZUM-BEL");
  // The text shows in light grey on the first row, nowhere lower down.
  SDL_Rect a = caja_4_3(donde_ventana());
  CAPTURA c = captura_pantalla();
  auto grises = [&](int fila) {
    int n = 0;
    for (int y = a.y + fila * a.h / 25; y < a.y + (fila + 1) * a.h / 25; ++y)
      for (int x = a.x; x < a.x + a.w * 7 / 80; ++x) n += c.en(x, y) == 0xAAAAAA;
    return n;
  };
  EXPECT_GT(grises(0), 100);
  EXPECT_EQ(grises(5), 0);
}

TEST_F(CON_VENTANA, Mode13hIsStretchedTo43AndLetterboxed) {
  dibuja_franjas();
  comprueba_franjas("default window");
  ASSERT_NE(ventana(), nullptr);
  SDL_SetWindowSize(ventana(), 1000, 600);
  comprueba_franjas("wide window");
  SDL_Rect v = donde_ventana();
  EXPECT_EQ(v.w, 1000);
  EXPECT_EQ(v.h, 600);
  SDL_SetWindowSize(ventana(), 600, 800);
  comprueba_franjas("tall window");
}

// A small block drawn over the stripes and taken off again shows and goes
// as the whole screen would, before and after a resize: drawing straight
// into the window's image, and through a renderer the player names.
class DIBUJO : public CON_VENTANA, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (*GetParam()) setenv("SDL_RENDER_DRIVER", GetParam(), 1);
    CON_VENTANA::SetUp();
  }
  void TearDown() override {
    CON_VENTANA::TearDown();
    unsetenv("SDL_RENDER_DRIVER");
  }
};

void bloque(unsigned char color) {
  for (int y = 60; y < 80; ++y)
    for (int x = 104; x < 116; ++x) pc::pokeb(0xA000, static_cast<unsigned>(y * 320 + x), color);
}

TEST_P(DIBUJO, WhatChangedShowsAsTheWholeScreenWould) {
  dibuja_franjas();
  for (const char* tamano : {"default window", "resized"}) {
    SCOPED_TRACE(tamano);
    if (std::string(tamano) == "resized") SDL_SetWindowSize(ventana(), 1000, 600);
    comprueba_franjas("stripes");
    for (bool puesto : {true, false}) {
      bloque(puesto ? 7 : 3);
      pc::delay(150);
      const SDL_Rect a = caja_4_3(donde_ventana());
      const CAPTURA c = captura_pantalla();
      ASSERT_GT(c.ancho, 0);
      int x, y;
      punto(a, 320, 200, 110, 70, x, y);
      EXPECT_EQ(c.en(x, y), puesto ? rgb8(63, 63, 63) : rgb8(0, 0, 63)) << (puesto ? "the block" : "the block gone");
      punto(a, 320, 200, 102, 70, x, y);
      EXPECT_EQ(c.en(x, y), rgb8(0, 0, 63)) << "beside the block";
      punto(a, 320, 200, 110, 82, x, y);
      EXPECT_EQ(c.en(x, y), rgb8(0, 0, 63)) << "below the block";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(MANERAS, DIBUJO, ::testing::Values("", "software"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(*i.param ? "ThroughARenderer" : "IntoTheWindowsImage");
                         });

TEST_F(CON_VENTANA, Mode640x480FillsTheDefaultWindowWithSquarePixels) {
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pc::putpixel(x, y, x < 320 ? (y < 240 ? 4 : 14) : (y < 240 ? 1 : 15));
  for (int y = 0; y < 480; ++y) pc::putpixel(101, y, 10);  // a line one pixel wide
  pc::delay(150);

  // The largest whole multiple of 640 x 480 inside the 1280 x 1024 desktop.
  SDL_Rect v = donde_ventana();
  EXPECT_EQ(v.w, 1280);
  EXPECT_EQ(v.h, 960);
  SDL_Rect a = caja_4_3(v);
  CAPTURA c = captura_pantalla();
  ASSERT_GT(c.ancho, 0);
  struct {
    int x, y;
    std::uint32_t color;
  } const casos[] = {
      {160, 120, 0xAA0000}, {480, 120, 0x0000AA}, {160, 360, 0xFFFF55}, {480, 360, 0xFFFFFF},
      {101, 10, 0x55FF55},  {100, 10, 0xAA0000},  {102, 10, 0xAA0000},  {101, 470, 0x55FF55},
  };
  for (const auto& caso : casos) {
    int x, y;
    punto(a, 640, 480, caso.x, caso.y, x, y);
    EXPECT_EQ(c.en(x, y), caso.color) << "screen pixel " << caso.x << "," << caso.y;
  }
  // The line is two window pixels wide at this size: square pixels, scale 2.
  int ancho_linea = 0;
  for (int x = a.x; x < a.x + a.w; ++x) ancho_linea += c.en(x, a.y + 20) == 0x55FF55;
  EXPECT_EQ(ancho_linea, 2);
}

// The virtual X server has no window manager: the window itself is laid
// over the whole screen and put back, the picture in its 4:3 box each time
// as the X server shows the window.
TEST_F(CON_VENTANA, AltEnterTogglesFullscreenAndTypesNothing) {
  dibuja_franjas();
  pc::delay(100);
  ASSERT_NE(ventana(), nullptr);
  const SDL_Rect en_ventana = prueba_programa::donde_esta(prueba_programa::busca_ventana(5));
  SDL_Rect pantalla;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &pantalla), 0);
  for (bool completa : {true, false}) {
    pulsa(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    suelta(SDL_SCANCODE_RETURN);
    pc::delay(100);
    EXPECT_EQ(pc::interno::prueba_ventana::pantalla_completa(), completa);
    EXPECT_TRUE(lee_teclas().empty());
    const SDL_Rect esperada = completa ? pantalla : en_ventana;
    const SDL_Rect x = prueba_programa::donde_esta(prueba_programa::busca_ventana(5));
    EXPECT_TRUE(x.x == esperada.x && x.y == esperada.y && x.w == esperada.w && x.h == esperada.h)
        << x.w << "x" << x.h << " at " << x.x << "," << x.y;
    comprueba_franjas(completa ? "fullscreen" : "back in its window", true);
  }
  pulsa(SDL_SCANCODE_RETURN, SDLK_RETURN);  // Enter alone is a key
  suelta(SDL_SCANCODE_RETURN);
  pc::delay(20);
  EXPECT_EQ(lee_teclas(), std::vector<int>{13});
  EXPECT_FALSE(pc::interno::prueba_ventana::pantalla_completa());
}

int cierres = 0;

TEST_F(CON_VENTANA, TheCloseButtonRunsTheCloseAction) {
  cierres = 0;
  pc::al_cerrar_ventana([] { ++cierres; });
  dibuja_franjas();
  pc::delay(50);
  ASSERT_NE(ventana(), nullptr);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = SDL_GetWindowID(ventana());
  SDL_PushEvent(&e);
  pc::delay(30);
  EXPECT_EQ(cierres, 1);
}

// With no close action the program ends, status 0, SDL closed on the way
// out by the exit handler: no crash, no hang, nothing on standard error.
TEST_F(CON_VENTANA, ClosingTheWindowByDefaultEndsTheProgramCleanly) {
  pc::parar();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A sound device of SDL's own: the desktop's sound server may talk on
        // standard error about its environment, which is not ours to judge.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        pc::arrancar(pc::SALIDA::VENTANA);
        pc::al_cerrar_ventana(nullptr);
        dibuja_franjas();
        pc::sound(440);
        pc::delay(50);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
        pc::delay(1000);
        std::fprintf(stderr, "still running");
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST_F(CON_VENTANA, F12SavesTheScreenAsTheFirstFreePng) {
  char plantilla[] = "/tmp/zumbel-capturas-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  std::string carpeta = plantilla;
  char antes[4096];
  ASSERT_NE(getcwd(antes, sizeof antes), nullptr);
  ASSERT_EQ(chdir(carpeta.c_str()), 0);
  // A link to nowhere holds its name, and is never written through.
  ASSERT_EQ(symlink("nada/ninguna.png", "zumbel-0001.png"), 0);

  dibuja_franjas();
  pc::delay(50);
  pulsa(SDL_SCANCODE_F12, SDLK_F12);
  suelta(SDL_SCANCODE_F12);
  pc::delay(50);
  EXPECT_TRUE(lee_teclas().empty());
  PNG_LEIDO png = lee_png("zumbel-0002.png");
  ASSERT_TRUE(png.bien());
  EXPECT_EQ(png.ancho, 320);
  EXPECT_EQ(png.alto, 200);
  EXPECT_EQ(png.color(45, 150), rgb8(63, 63, 63)) << "bottom half, second stripe: colour 7";
  struct stat st {};
  EXPECT_NE(stat("zumbel-0003.png", &st), 0);

  pulsa(SDL_SCANCODE_F12, SDLK_F12);
  suelta(SDL_SCANCODE_F12);
  pc::delay(50);
  EXPECT_EQ(stat("zumbel-0003.png", &st), 0);
  EXPECT_NE(lstat("nada", &st), 0) << "the link was not followed";

  // The disk full (no file may grow): the shot fails and leaves nothing.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limite{};
  getrlimit(RLIMIT_FSIZE, &limite);
  rlimit lleno = limite;
  lleno.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &lleno);
  pulsa(SDL_SCANCODE_F12, SDLK_F12);
  suelta(SDL_SCANCODE_F12);
  pc::delay(50);
  setrlimit(RLIMIT_FSIZE, &limite);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 3)
      << "the link and the two shots, nothing of the failed one";

  ASSERT_EQ(chdir(antes), 0);
  for (const char* f : {"zumbel-0001.png", "zumbel-0002.png", "zumbel-0003.png"})
    std::remove((carpeta + "/" + f).c_str());
  rmdir(carpeta.c_str());
}

}  // namespace
