// Keyboard and mouse through the window, driven by synthetic SDL events:
// what each key puts in the BIOS buffer, the buffer's limit, the typematic
// repeat of a held key, and the mouse position under scaling and bars.
#include <algorithm>

#include "platform/graficos.h"
#include "platform/maquina.h"
#include "platform/raton.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "ventana.h"

namespace {

using namespace prueba_ventana;

// One row of the key table: the event fields to send and the codes the program must then read. An
// extended key reads as a 0 followed by its code, an ordinary key as one character, and an empty
// list means that nothing may reach the buffer.
struct CASO_TECLA {
  const char* nombre;
  SDL_Scancode codigo;
  SDL_Keycode sym;
  Uint16 mod;
  const char* texto;  // what the desktop's text input gives, or nullptr
  std::vector<int> esperado;
};

// Each row is compared for exact equality, so the codes of one row must have been read out before
// the next begins. Keys that make a character have a text beside the press, and that text decides
// the code: the same A key gives 'a' or 'A', and the UTF-8 pair C3 B1 gives 0xA4, its place in
// code page 437. Control C has no text and still gives 3.
TEST_F(CON_VENTANA, EachKeyGivesItsBiosCodes) {
  const CASO_TECLA casos[] = {
      {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, nullptr, {0, 72}},
      {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr, {0, 75}},
      {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, nullptr, {0, 77}},
      {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, nullptr, {0, 80}},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, {0, 59}},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr, {0, 68}},
      {"home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, nullptr, {0, 71}},
      {"page up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, nullptr, {0, 73}},
      {"end", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, nullptr, {0, 79}},
      {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, nullptr, {0, 81}},
      {"insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, nullptr, {0, 82}},
      {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, nullptr, {0, 83}},
      {"keypad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, nullptr, {0, 72}},
      {"keypad 4, NumLock off", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, nullptr, {0, 75}},
      {"keypad 6, NumLock off", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE, nullptr, {0, 77}},
      {"keypad 2, NumLock off", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, nullptr, {0, 80}},
      {"keypad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8", {'8'}},
      {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, "+", {'+'}},
      {"keypad minus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, "-", {'-'}},
      {"plus on a Spanish layout", SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, KMOD_NONE, "+", {'+'}},
      {"minus on a Spanish layout", SDL_SCANCODE_SLASH, SDLK_MINUS, KMOD_NONE, "-", {'-'}},
      {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, {13}},
      {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, nullptr, {13}},
      {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, {27}},
      {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, {8}},
      {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, nullptr, {9}},
      {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", {'a'}},
      {"shifted A", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", {'A'}},
      {"ene", SDL_SCANCODE_SEMICOLON, 0xF1, KMOD_NONE, "\xC3\xB1", {0xA4}},
      {"capital ene", SDL_SCANCODE_SEMICOLON, 0xF1, KMOD_LSHIFT, "\xC3\x91", {0xA5}},
      {"u with diaeresis", SDL_SCANCODE_APOSTROPHE, 0xFC, KMOD_NONE, "\xC3\xBC", {0x81}},
      {"euro sign: not in code page 437", SDL_SCANCODE_E, SDLK_e, KMOD_RALT, "\xE2\x82\xAC", {}},
      {"control C", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, nullptr, {3}},
      {"shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}},
      {"alt enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, nullptr, {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    pulsa(caso.codigo, caso.sym, caso.mod);
    if (caso.texto) escribe(caso.texto);
    suelta(caso.codigo);
    // The events only wait in a queue until now; this pause lets the machine take them before the
    // buffer is read.
    pc::delay(20);
    EXPECT_EQ(lee_teclas(), caso.esperado);
    // The flag constant holds more than one bit, so a non-zero result covers either kind of full
    // screen. Left that way, the window would carry the state into later rows.
    if (ventana() && (SDL_GetWindowFlags(ventana()) & SDL_WINDOW_FULLSCREEN_DESKTOP))
      SDL_SetWindowFullscreen(ventana(), 0);  // undo the alt enter
  }
}

// The scan code names the physical key, while the character comes from a separate text event, so
// the two have to be joined into one keystroke. The buffer's entries are examined directly to see
// both halves.
TEST_F(CON_VENTANA, OrdinaryKeysCarryTheirScanCode) {
  pulsa(SDL_SCANCODE_SEMICOLON, 0xF1);
  escribe("\xC3\xB1");
  suelta(SDL_SCANCODE_SEMICOLON);
  pulsa(SDL_SCANCODE_Q, SDLK_q);
  escribe("q");
  suelta(SDL_SCANCODE_Q);
  // It comes after Q has been released, so it must get scan code 0 and not inherit Q's 0x10.
  escribe("z");  // text with no key, as an input method gives it
  pc::delay(20);
  const auto& m = pc::interno::maquina();
  // Stops here on a wrong count, before entries that were never filled are compared.
  ASSERT_EQ(m.teclas_cuantas, 3);
  EXPECT_EQ(m.teclas[0].ascii, 0xA4);
  EXPECT_EQ(m.teclas[0].scan, 0x27);
  EXPECT_EQ(m.teclas[1].ascii, 'q');
  EXPECT_EQ(m.teclas[1].scan, 0x10);
  EXPECT_EQ(m.teclas[2].ascii, 'z');
  EXPECT_EQ(m.teclas[2].scan, 0);
}

// Everything is sent before the first wait, so no keystroke is read while the buffer fills.
TEST_F(CON_VENTANA, TheBufferHoldsFifteenKeystrokes) {
  for (int i = 0; i < 20; ++i) {
    pulsa(SDL_SCANCODE_X, SDLK_x);
    escribe("x");
    suelta(SDL_SCANCODE_X);
  }
  // A different key at the end shows which keystrokes are lost: if new ones pushed out the oldest,
  // the result would end in 0, 80 instead of holding only the first fifteen x's.
  pulsa(SDL_SCANCODE_DOWN, SDLK_DOWN);
  suelta(SDL_SCANCODE_DOWN);
  pc::delay(20);
  EXPECT_EQ(lee_teclas(), std::vector<int>(15, 'x'));
}

// A key held in the real window repeats while it is held and stops at its
// release. The repeat's times are checked on given times elsewhere; here
// the window's own clock and event pump drive it, so the codes are counted
// against the time the window's clock says the key was held (on a busy
// host that is not the host's time): the press, a repeat half a second
// after it, then ten a second, give or take one.
TEST_F(CON_VENTANA, AHeldKeyRepeatsUntilItIsReleased) {
  struct CASO {
    const char* que;
    SDL_Scancode codigo;
    SDL_Keycode sym;
    const char* texto;  // what the text input gives, or nullptr
    int codigo_esperado;
  };
  const CASO casos[] = {
      {"arrow key", SDL_SCANCODE_UP, SDLK_UP, nullptr, 72},
      {"letter key", SDL_SCANCODE_A, SDLK_a, "a", 'a'},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.que);
    const std::int64_t desde_us = pc::prueba::reloj_us();
    pulsa(c.codigo, c.sym);
    if (c.texto) escribe(c.texto);
    std::vector<int> leidas;
    for (int i = 0; i < 60; ++i) {  // 1.2 s held, read as a game polls
      pc::delay(20);
      for (int k : lee_teclas())
        if (k != 0) leidas.push_back(k);
    }
    const std::int64_t sostenida_ms = (pc::prueba::reloj_us() - desde_us) / 1000;
    suelta(c.codigo);
    const std::int64_t debidas = 1 + (sostenida_ms >= 500 ? 1 + (sostenida_ms - 500) / 100 : 0);
    EXPECT_NEAR(static_cast<double>(leidas.size()), static_cast<double>(debidas), 1)
        << "held " << sostenida_ms << " ms by the window's clock";
    EXPECT_EQ(std::count(leidas.begin(), leidas.end(), c.codigo_esperado), static_cast<std::ptrdiff_t>(leidas.size()))
        << "every code is the held key's";
    // The release is taken at the next wait; a repeat due before it may
    // still be in the buffer, none may come after it.
    pc::delay(20);
    lee_teclas();
    for (int i = 0; i < 25; ++i) pc::delay(20);
    EXPECT_TRUE(lee_teclas().empty()) << "released: no more repeats";
  }
}

// Shift puts nothing in the buffer by itself, yet its press must end the repeat of the arrow, even
// though the arrow is never released before the check.
TEST_F(CON_VENTANA, PressingAnotherKeyEndsTheRepeat) {
  pulsa(SDL_SCANCODE_LEFT, SDLK_LEFT);
  // Long enough for the arrow to be taken as the held key, but short enough that its first repeat
  // is not yet due; the check below allows one keystroke only.
  pc::delay(100);
  pulsa(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);  // left still held
  pc::delay(800);
  EXPECT_EQ(lee_teclas(), (std::vector<int>{0, 75}));
  suelta(SDL_SCANCODE_LSHIFT);
  suelta(SDL_SCANCODE_LEFT);
}

// Queues a motion in window coordinates, not screen pixels. It takes effect at the next wait, and
// the window must already be open to have an ID.
void mueve(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(ventana());
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

// A button event carries a position too, so callers pass the point where the pointer should be.
void boton(Uint8 cual, bool abajo, int x, int y) {
  SDL_Event e{};
  e.type = abajo ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(ventana());
  e.button.button = cual;
  e.button.state = abajo ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

// Function 3 of the mouse interrupt: buttons come back as bits in bx, the position in cx and dx.
pc::REGS_RATON raton() {
  pc::REGS_RATON r{3, 0, 0, 0};
  pc::int33(r);
  return r;
}

TEST_F(CON_VENTANA, TheMouseIsInScreenPixelsWhateverTheWindowsSize) {
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  pc::putpixel(0, 0, 15);
  pc::delay(50);
  ASSERT_NE(ventana(), nullptr);
  SDL_SetWindowSize(ventana(), 1000, 600);  // picture 800 x 600, bars of 100 at each side
  pc::delay(100);
  int ancho = 0, alto = 0;
  SDL_GetWindowSize(ventana(), &ancho, &alto);
  ASSERT_EQ(ancho, 1000);
  ASSERT_EQ(alto, 600);

  struct {
    int wx, wy, x, y;
  } const casos[] = {
      {500, 300, 320, 240}, {100, 0, 0, 0},    {899, 599, 639, 479}, {300, 150, 160, 120},
      {50, 300, 0, 240},    {950, 10, 639, 8}, {101, 1, 0, 0},       {102, 2, 1, 1},
  };
  for (const auto& caso : casos) {
    mueve(caso.wx, caso.wy);
    pc::delay(5);
    pc::REGS_RATON r = raton();
    EXPECT_EQ(r.cx, caso.x) << "window " << caso.wx << "," << caso.wy;
    EXPECT_EQ(r.dx, caso.y) << "window " << caso.wx << "," << caso.wy;
  }

  boton(SDL_BUTTON_LEFT, true, 500, 300);
  pc::delay(5);
  EXPECT_EQ(raton().bx, 1);
  boton(SDL_BUTTON_RIGHT, true, 500, 300);
  pc::delay(5);
  EXPECT_EQ(raton().bx, 3);
  // Two changes between reads: each is reported, in turn.
  boton(SDL_BUTTON_MIDDLE, true, 500, 300);
  boton(SDL_BUTTON_LEFT, false, 500, 300);
  pc::delay(5);
  EXPECT_EQ(raton().bx, 7);
  EXPECT_EQ(raton().bx, 6);
  boton(SDL_BUTTON_RIGHT, false, 500, 300);
  boton(SDL_BUTTON_MIDDLE, false, 500, 300);
  pc::delay(5);
  EXPECT_EQ(raton().bx, 4);
  EXPECT_EQ(raton().bx, 0);
  // A click of no length, with no move.
  boton(SDL_BUTTON_LEFT, true, 500, 300);
  boton(SDL_BUTTON_LEFT, false, 500, 300);
  pc::delay(5);
  EXPECT_EQ(raton().bx, 1);
  EXPECT_EQ(raton().bx, 0);
}

TEST_F(CON_VENTANA, TheProgramMovesAndShowsTheRealPointer) {
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  pc::putpixel(0, 0, 15);
  pc::delay(50);
  ASSERT_NE(ventana(), nullptr);
  SDL_SetWindowSize(ventana(), 1000, 600);
  pc::delay(100);
  // Read after the resize, since the window's place on the desktop is the origin for the pointer
  // check below.
  SDL_Rect v = donde_ventana();

  // Function 4 places the pointer at cx, dx, given in screen pixels.
  pc::REGS_RATON r{4, 0, 320, 255};
  pc::int33(r);
  pc::delay(50);
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  // The reverse of the mouse scaling: 320 lands 100 + 400 = 500 into the window. The height, 255 *
  // 600 / 480, is 318.75, cut to 318 here, hence the tolerance of one pixel.
  EXPECT_NEAR(gx, v.x + 100 + 320 * 800 / 640, 1);
  EXPECT_NEAR(gy, v.y + 255 * 600 / 480, 1);
  r = raton();
  EXPECT_EQ(r.cx, 320);
  // The program must read back exactly what it set, although the real pointer sits on whole window
  // pixels: row 318 scaled back and rounded down would give 254.
  EXPECT_EQ(r.dx, 255);

  pc::REGS_RATON mostrar{1, 0, 0, 0};
  pc::int33(mostrar);
  // SDL_QUERY reads the cursor's state without changing it. There is no wait before either check,
  // so functions 1 and 2 must act at once.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  pc::REGS_RATON ocultar{2, 0, 0, 0};
  pc::int33(ocultar);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

}  // namespace
