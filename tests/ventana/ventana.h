// Shared by the window's tests: a real machine on the virtual X server,
// screenshots of the X screen, and synthetic SDL input.
#pragma once

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/plataforma.h"
#include "platform/teclado.h"
#include "platform/ventana_prueba.h"

extern char** environ;

namespace prueba_ventana {

inline SDL_Window* ventana() { return static_cast<SDL_Window*>(pc::interno::prueba_ventana::ventana()); }

// Mesa's GL driver, loaded once a window has asked GL about the display,
// kept mapped until the process ends. Unloaded with the display, what it
// keeps for the process would reach the leak check with no library to
// name it by, out of reach of the third-party suppressions.
inline void retiene_gl_de_mesa() {
  std::vector<std::string> conductores;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* lista) {
        const char* n = info->dlpi_name;
        if (n && (std::strstr(n, "_dri.so") || std::strstr(n, "libgallium")))
          static_cast<std::vector<std::string>*>(lista)->push_back(n);
        return 0;
      },
      &conductores);
  for (const std::string& c : conductores) dlopen(c.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// A machine with a real window. Needs an X display.
class CON_VENTANA : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pantalla = std::getenv("DISPLAY");
    if (!pantalla || !*pantalla)
      GTEST_SKIP() << "DISPLAY is not set: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"";
    unsetenv("ZUMBEL_SIN_PANTALLA");
    pc::arrancar(pc::SALIDA::VENTANA);
  }
  void TearDown() override {
    retiene_gl_de_mesa();
    pc::parar();
  }
};

// The whole X screen, as the player would see it.
struct CAPTURA {
  int ancho = 0, alto = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t en(int x, int y) const {
    if (x < 0 || y < 0 || x >= ancho || y >= alto) return 0xFFFFFFFFu;
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * ancho + x) * 3];
    return (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
  }
};

// A colour of the 6-bit DAC as the screen shows it, 0xRRGGBB.
inline std::uint32_t rgb8(int r, int g, int b) {
  auto ocho = [](int v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
  return (ocho(r) << 16) | (ocho(g) << 8) | ocho(b);
}

inline std::string fichero_temporal(const char* nombre) {
  return "/tmp/zumbel-ventana-" + std::to_string(getpid()) + "-" + nombre;
}

// A screenshot saved as binary PPM, read and then removed; empty when it
// is not one.
inline CAPTURA lee_ppm(const std::string& fichero) {
  CAPTURA c;
  std::ifstream f(fichero, std::ios::binary);
  std::string magia;
  int maximo = 0;
  f >> magia >> c.ancho >> c.alto >> maximo;
  f.get();
  if (magia != "P6" || maximo != 255) return {};
  c.rgb.resize(static_cast<std::size_t>(c.ancho) * c.alto * 3);
  f.read(reinterpret_cast<char*>(c.rgb.data()), static_cast<std::streamsize>(c.rgb.size()));
  std::remove(fichero.c_str());
  return c;
}

inline CAPTURA captura_pantalla() {
  std::string fichero = fichero_temporal("raiz.ppm");
  std::string orden = "import -window root -depth 8 ppm:" + fichero + " 2>/dev/null";
  if (std::system(orden.c_str()) != 0) return {};
  return lee_ppm(fichero);
}

// Another process starts taking the X screen into a PPM file; its id, or
// -1 when it could not be started.
inline pid_t empieza_captura(const std::string& fichero) {
  std::string destino = "ppm:" + fichero;
  const char* argumentos[] = {"import", "-window", "root", "-depth", "8", destino.c_str(), nullptr};
  pid_t hijo;
  if (posix_spawnp(&hijo, "import", nullptr, nullptr, const_cast<char**>(argumentos), environ) != 0) return -1;
  return hijo;
}

// Where the window stands on the X screen.
inline SDL_Rect donde_ventana() {
  SDL_Rect r{0, 0, 0, 0};
  if (ventana()) {
    SDL_GetWindowPosition(ventana(), &r.x, &r.y);
    SDL_GetWindowSize(ventana(), &r.w, &r.h);
  }
  return r;
}

// The largest 4:3 box centred in the window's area, in screen coordinates:
// where the picture is stretched.
inline SDL_Rect caja_4_3(const SDL_Rect& v) {
  SDL_Rect a = v;
  if (v.w * 3 > v.h * 4) a.w = v.h * 4 / 3;
  else a.h = v.w * 3 / 4;
  a.x = v.x + (v.w - a.w) / 2;
  a.y = v.y + (v.h - a.h) / 2;
  return a;
}

inline void pulsa(SDL_Scancode codigo, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE, bool repetida = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repetida ? 1 : 0;
  e.key.keysym.scancode = codigo;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

inline void suelta(SDL_Scancode codigo) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.scancode = codigo;
  SDL_PushEvent(&e);
}

inline void escribe(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  SDL_PushEvent(&e);
}

// Every code waiting in the key buffer, extended keys as 0 and the scan.
inline std::vector<int> lee_teclas() {
  std::vector<int> codigos;
  while (pc::kbhit()) codigos.push_back(pc::getch());
  return codigos;
}

}  // namespace prueba_ventana
