// What the whole-game tests share: a folder of data files made in the
// test (tiny mazes, the hall of fame), the machine set up as the shell
// leaves it, the screen read back through the font, the tone log cut into
// cues, and a look at the screen at every wait.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "apoyo/fichero.h"
#include "apoyo/pantalla_leida.h"
#include "comun/globales.h"
#include "comun/modos.h"
#include "platform/azar.h"
#include "platform/graficos.h"
#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "tipos.h"
#include "ui/hiscore.h"

namespace apoyo_juego {

namespace fs = std::filesystem;

// ---- Data files -----------------------------------------------------------

// A level as 19 rows of 32 characters: '#' wall, '.' dot, 'o' power dot,
// anything else empty. Starts as all wall.
struct NIVEL {
  std::array<std::string, zumbel::FILAS_MAPA> filas;
  NIVEL() { filas.fill(std::string(zumbel::COLUMNAS_MAPA, '#')); }
  NIVEL& pon(int columna, int fila, char c) {
    filas[fila][columna] = c;
    return *this;
  }
};

// The ghosts' start cells, each shut in by walls, so a ghost there never
// moves; the player's start cell open.
inline NIVEL nivel_cerrado() {
  NIVEL n;
  n.pon(16, 12, ' ');
  for (auto [c, f] : {std::pair{14, 10}, {17, 10}, {14, 8}, {17, 8}}) n.pon(c, f, ' ');
  return n;
}

// A level whose only dot lies left of the start: the first pass clears it.
inline NIVEL nivel_de_un_coco() { return nivel_cerrado().pon(15, 12, '.'); }

inline void escribe_niveles(const std::vector<NIVEL>& niveles, const char* nombre = "zumbel0.dat") {
  std::ofstream f(nombre, std::ios::binary | std::ios::trunc);
  for (const NIVEL& n : niveles)
    for (const std::string& fila : n.filas)
      for (char c : fila) {
        std::uint16_t celda = c == '#'   ? zumbel::MURO
                              : c == '.' ? zumbel::COCO
                              : c == 'o' ? zumbel::SUPERCOCO
                                         : zumbel::NADA;
        char b[2] = {static_cast<char>(celda & 0xFF), static_cast<char>(celda >> 8)};
        f.write(b, 2);
      }
}

inline std::string fuente(const std::string& relativo) { return std::string(ZUMBEL_FUENTE) + "/" + relativo; }

inline void copia_dato(int n) {
  std::string nombre = "zumbel" + std::to_string(n) + ".dat";
  fs::copy_file(fuente("data/" + nombre), nombre, fs::copy_options::overwrite_existing);
}

// zumbel3.dat: ten entries of a five-letter name, its terminator and a
// little-endian 32-bit score.
inline void escribe_tabla(const std::array<std::int32_t, 10>& puntos, const char* nombre = "REGIS") {
  std::ofstream f("zumbel3.dat", std::ios::binary | std::ios::trunc);
  for (std::int32_t p : puntos) {
    f.write(nombre, 6);
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((static_cast<std::uint32_t>(p) >> (8 * i)) & 0xFF));
  }
}

struct ENTRADA {
  std::string nombre;
  std::int32_t puntos;
};
inline std::vector<ENTRADA> lee_tabla(const fs::path& fichero = "zumbel3.dat") {
  std::vector<unsigned char> b = lee_bytes(fichero);
  std::vector<ENTRADA> t;
  for (std::size_t i = 0; i + 10 <= b.size(); i += 10) {
    std::uint32_t p = b[i + 6] | (b[i + 7] << 8) | (b[i + 8] << 16) | (static_cast<std::uint32_t>(b[i + 9]) << 24);
    t.push_back({std::string(reinterpret_cast<const char*>(&b[i]), strnlen(reinterpret_cast<const char*>(&b[i]), 6)),
                 static_cast<std::int32_t>(p)});
  }
  return t;
}

// A folder of its own for one test, made the current folder; the data
// files a game always needs (the ghosts) are laid in it.
class EN_CARPETA : public ::testing::Test {
 protected:
  void SetUp() override {
    antes_ = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    carpeta_ =
        fs::temp_directory_path() / ("zumbel_juego_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    fs::current_path(carpeta_);
    copia_dato(2);
  }
  void TearDown() override {
    fs::current_path(antes_);
    std::error_code e;
    fs::remove_all(carpeta_, e);
  }
  fs::path antes_, carpeta_;
};

// The machine as the shell hands it to a game: timing set, the 640 x 480
// mode open, the hall of fame read from the folder, rand seeded.
inline void arranca(int retraso_base, bool con_delay, unsigned semilla = 7) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  zumbel::retraso_base = retraso_base;
  zumbel::DELAY_LOGICO = con_delay ? zumbel::CIERTO : zumbel::FALSO;
  zumbel::retraso = 0;
  zumbel::modo_vga();
  zumbel::carga_hiscore(zumbel::vector_hiscores);
  pc::srand(semilla);
}

// ---- Looking at the screen at every wait ----------------------------------

inline std::function<void(std::int64_t)>& en_cada_espera() {
  static std::function<void(std::int64_t)> f;
  return f;
}
inline void trampolin(std::int64_t ns) {
  if (en_cada_espera()) en_cada_espera()(ns);
}
inline void mira_esperas(std::function<void(std::int64_t)> f) {
  en_cada_espera() = std::move(f);
  pc::prueba::al_esperar(trampolin);
}

constexpr std::int64_t MS = 1000000;

// ---- Reading the screen ---------------------------------------------------

// Reads n characters written in a colour from (x, y) back through the font;
// '?' for a cell that is no printable glyph.
inline std::string lee_texto(int x, int y, int n, int color) {
  return prueba_pantalla::lee_texto(pc::prueba::pixel16, x, y, n, color);
}

// The panel as the player reads it.
inline std::string puntos_en_panel() { return lee_texto(23, 410, 12, 15); }
inline std::string nivel_en_panel() { return lee_texto(583, 409, 2, 10); }
// Reserve-life icons showing: yellow at each icon's centre.
inline int vidas_en_panel() {
  int n = 0;
  for (int i = 0; i < 4; ++i) n += pc::prueba::pixel16(55 + 15 * i, 448) == 14;
  return n;
}

// ---- The tone log as cues -------------------------------------------------

inline std::vector<unsigned> frecuencias() {
  std::vector<unsigned> f;
  for (const auto& t : pc::prueba::tonos()) f.push_back(t.hercios);
  return f;
}

// Is a tone sounding now, and which?
inline unsigned tono_sonando() {
  const auto& t = pc::prueba::tonos();
  return !t.empty() && t.back().duracion_us < 0 ? t.back().hercios : 0;
}

constexpr unsigned HZ_PASO = 1000, HZ_MURO = 300, HZ_SUPER = 1500, HZ_ALARMA = 2000;

// The log cut at every step cue (a moving step, or the player against a
// wall): pass k holds its step cue and every tone after it up to the next.
// Tones before the first step cue are dropped.
inline std::vector<std::vector<unsigned>> pasadas() {
  std::vector<std::vector<unsigned>> r;
  for (unsigned f : frecuencias()) {
    if (f == HZ_PASO || f == HZ_MURO) r.push_back({});
    if (!r.empty()) r.back().push_back(f);
  }
  return r;
}

inline bool contiene(const std::vector<unsigned>& v, std::vector<unsigned> trozo) {
  return std::search(v.begin(), v.end(), trozo.begin(), trozo.end()) != v.end();
}
inline const std::vector<unsigned> COME = {1200, 1500, 1800};
inline const std::vector<unsigned> MUERE = {600, 200};
inline const std::vector<unsigned> EXTRA = {1800, 2000};

}  // namespace apoyo_juego
