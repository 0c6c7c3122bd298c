// Shared by the window's benchmarks: the machine opens a real window, on
// the X server when there is one, else on SDL's offscreen driver; keys and
// text reach it as SDL events, as a player's would; the game's data files
// are copied into a folder of the run's own.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graficos.h"
#include "platform/plataforma.h"

// The next start of the machine opens a window.
inline void pide_ventana() {
  const char* x = std::getenv("DISPLAY");
  if (!x || !*x) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  unsetenv("ZUMBEL_SIN_PANTALLA");
}

// The next start of the machine opens its window `veces` times 640 x 480,
// or fullscreen for 0, through a settings file in a folder of the run's
// own (the window's state is written beside it), gone at the end.
inline void ventana_de(int veces) {
  namespace fs = std::filesystem;
  static const struct CARPETA {
    fs::path ruta = fs::temp_directory_path() / ("zumbel-banco-" + std::to_string(getpid()));
    CARPETA() { fs::create_directories(ruta); }
    ~CARPETA() {
      std::error_code e;
      fs::remove_all(ruta, e);
    }
  } carpeta;
  const fs::path fichero = carpeta.ruta / "ajustes.ini";
  std::FILE* f = std::fopen(fichero.c_str(), "w");
  if (!f) return;
  if (veces > 0) std::fprintf(f, "[pantalla]\nventana = %d\nrecordar = no\n", veces);
  else std::fprintf(f, "[pantalla]\ncompleta = si\nrecordar = no\n");
  std::fclose(f);
  setenv("ZUMBEL_AJUSTES", fichero.c_str(), 1);
}

// The machine started with its window, in the 640 x 480 mode.
inline void abre_ventana_640x480() {
  pide_ventana();
  pc::arrancar(pc::SALIDA::VENTANA);
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
}

// One press and release of a key.
inline void pulsa(SDL_Scancode codigo, SDL_Keycode simbolo) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = codigo;
  e.key.keysym.sym = simbolo;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

inline void pulsa_escape() { pulsa(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }

// Text typed, as the window hands it to the game.
inline void escribe(const char* texto) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, texto, sizeof e.text.text);
  SDL_PushEvent(&e);
}

// Once a run: copies the data files (from $ZUMBEL_DATOS, else data/ of the
// project folder) into a fresh temporary folder named after `banco` and
// enters it, so the benchmark's games never touch the sources' hall of
// fame. False when the levels' file is not there.
inline bool prepara_carpeta(const char* banco) {
  namespace fs = std::filesystem;
  static bool hecho = false;
  if (!hecho) {
    hecho = true;
    const char* datos = std::getenv("ZUMBEL_DATOS");
    fs::path origen = fs::absolute(datos ? datos : "data");
    fs::path carpeta = fs::temp_directory_path() / ("zumbel-" + std::string(banco) + "-" + std::to_string(getpid()));
    fs::create_directories(carpeta);
    for (int n = 0; n < 10; ++n) {
      std::string nombre = "zumbel" + std::to_string(n) + ".dat";
      if (fs::exists(origen / nombre))
        fs::copy_file(origen / nombre, carpeta / nombre, fs::copy_options::overwrite_existing);
    }
    fs::current_path(carpeta);
  }
  return fs::exists("zumbel0.dat");
}
