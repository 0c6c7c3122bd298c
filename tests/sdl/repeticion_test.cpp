// The typematic repeat of a held key, on the times given to the window's
// keyboard: the first repeat half a second after the press, then ten a
// second, none after the release, none from the desktop's own repeats. No
// window is opened and no wall clock is read.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "platform/teclado.h"
#include "platform/ventana_interna.h"
#include "ventana/ventana.h"

namespace {

using pc::interno::ventana::TECLADO;

constexpr std::int64_t MS = 1000000;

SDL_Event tecla(Uint32 tipo, SDL_Scancode codigo, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repetida = false) {
  SDL_Event e{};
  e.type = tipo;
  e.key.keysym.scancode = codigo;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repetida ? 1 : 0;
  return e;
}

SDL_Event texto(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

using prueba_ventana::lee_teclas;

struct REPETICION : ::testing::Test {
  void SetUp() override { pc::arrancar(pc::SALIDA::SIN_PANTALLA); }
  TECLADO teclado;
};

TEST_F(REPETICION, AHeldKeyRepeatsAfterHalfASecondThenTenTimesASecond) {
  struct CASO {
    const char* que;
    SDL_Scancode codigo;
    SDL_Keycode sym;
    const char* texto;  // what the text input gives, or nullptr
    std::vector<int> codigos;
  };
  const CASO casos[] = {
      {"arrow key", SDL_SCANCODE_UP, SDLK_UP, nullptr, {0, 72}},
      {"letter key", SDL_SCANCODE_A, SDLK_a, "a", {'a'}},
      {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr, {13}},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.que);
    const std::int64_t t0 = 3000 * MS;  // any moment of the machine's time
    teclado.maneja(tecla(SDL_KEYDOWN, c.codigo, c.sym), t0);
    if (c.texto) teclado.maneja(texto(c.texto), t0);
    EXPECT_EQ(lee_teclas(), c.codigos) << "the press itself";
    EXPECT_EQ(teclado.proxima_repeticion(), t0 + 500 * MS);

    struct MOMENTO {
      std::int64_t ms;
      int repeticiones;
    };
    // Each moment's repeats; the desktop's own repeat at 250 ms gives none.
    for (MOMENTO m : {MOMENTO{250, 0}, MOMENTO{499, 0}, MOMENTO{500, 1}, MOMENTO{599, 0}, MOMENTO{600, 1},
                      MOMENTO{650, 0}, MOMENTO{900, 3}}) {
      if (m.ms == 250) {
        teclado.maneja(tecla(SDL_KEYDOWN, c.codigo, c.sym, KMOD_NONE, true), t0 + m.ms * MS);
        if (c.texto) teclado.maneja(texto(c.texto), t0 + m.ms * MS);
      }
      teclado.repite(t0 + m.ms * MS);
      std::vector<int> esperado;
      for (int i = 0; i < m.repeticiones; ++i) esperado.insert(esperado.end(), c.codigos.begin(), c.codigos.end());
      EXPECT_EQ(lee_teclas(), esperado) << "at " << m.ms << " ms";
    }
    EXPECT_EQ(teclado.proxima_repeticion(), t0 + 1000 * MS);

    teclado.maneja(tecla(SDL_KEYUP, c.codigo, c.sym), t0 + 950 * MS);
    teclado.repite(t0 + 5000 * MS);
    EXPECT_TRUE(lee_teclas().empty()) << "released: no more repeats";
    EXPECT_EQ(teclado.proxima_repeticion(), INT64_MAX);
  }
}

TEST_F(REPETICION, AnotherKeyPressedEndsTheRepeatAndAnotherKeyReleasedDoesNot) {
  teclado.maneja(tecla(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT), 0);
  teclado.maneja(tecla(SDL_KEYUP, SDL_SCANCODE_RIGHT, SDLK_RIGHT), 100 * MS);
  teclado.repite(500 * MS);
  EXPECT_EQ(lee_teclas(), (std::vector<int>{0, 75, 0, 75}));

  teclado.maneja(tecla(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), 550 * MS);  // left still held
  teclado.repite(2000 * MS);
  EXPECT_TRUE(lee_teclas().empty());
  EXPECT_EQ(teclado.proxima_repeticion(), INT64_MAX);
}

TEST_F(REPETICION, AfterAStallTheRepeatsCatchUpOnlyAsFarAsTheBufferAndThenKeepTheirPace) {
  teclado.maneja(tecla(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN), 0);
  lee_teclas();
  // Ten seconds with no look at the keyboard: 96 repeats were due; the
  // buffer takes 15 keystrokes, and the next comes a tenth of a second on.
  teclado.repite(10000 * MS);
  std::vector<int> lleno;
  for (int i = 0; i < pc::interno::TECLAS_BUFFER; ++i) lleno.insert(lleno.end(), {0, 80});
  EXPECT_EQ(lee_teclas(), lleno);
  EXPECT_EQ(teclado.proxima_repeticion(), 10100 * MS);
  teclado.repite(10099 * MS);
  EXPECT_TRUE(lee_teclas().empty());
  teclado.repite(10100 * MS);
  EXPECT_EQ(lee_teclas(), (std::vector<int>{0, 80}));
}

}  // namespace
