// What the screen tests share: a machine in the 640 x 480 mode, copies of
// the screen, text read back through the 8 x 8 font, and the screen as it
// stood at each wait.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graficos.h"
#include "platform/maquina.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"

namespace apoyo {

constexpr int ANCHO = 640, ALTO = 480;

using PUNTO = std::pair<int, int>;  // (x, y)
using PUNTOS = std::set<PUNTO>;

struct COPIA {
  std::vector<std::uint8_t> p = std::vector<std::uint8_t>(ANCHO * ALTO);
  int en(int x, int y) const { return p[y * ANCHO + x]; }
  bool operator==(const COPIA&) const = default;
};

inline COPIA copia_pantalla() {
  COPIA c;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) c.p[y * ANCHO + x] = static_cast<std::uint8_t>(pc::prueba::pixel16(x, y));
  return c;
}

// The pixels of a colour inside a rectangle, both corners included.
inline PUNTOS de_color(const COPIA& c, int color, int x1 = 0, int y1 = 0, int x2 = ANCHO - 1, int y2 = ALTO - 1) {
  PUNTOS s;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (c.en(x, y) == color) s.insert({x, y});
  return s;
}
inline PUNTOS de_color(int color, int x1 = 0, int y1 = 0, int x2 = ANCHO - 1, int y2 = ALTO - 1) {
  return de_color(copia_pantalla(), color, x1, y1, x2, y2);
}

// The whole screen black, as a cleared screen is.
inline bool pantalla_negra() {
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      if (pc::prueba::pixel16(x, y) != 0) return false;
  return true;
}

// Pixels that differ between two copies.
inline PUNTOS cambios(const COPIA& a, const COPIA& b) {
  PUNTOS s;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      if (a.en(x, y) != b.en(x, y)) s.insert({x, y});
  return s;
}

inline PUNTOS desplaza(const PUNTOS& s, int dx, int dy) {
  PUNTOS r;
  for (auto [x, y] : s) r.insert({x + dx, y + dy});
  return r;
}

inline PUNTOS menos(const PUNTOS& a, const PUNTOS& b) {
  PUNTOS r;
  for (const auto& p : a)
    if (!b.count(p)) r.insert(p);
  return r;
}

// The glyph pixels outtextxy paints for a text whose top-left is (x, y).
inline PUNTOS glifos(int x, int y, const std::string& s) {
  PUNTOS r;
  for (std::size_t i = 0; i < s.size(); ++i)
    for (int fila = 0; fila < 8; ++fila)
      for (int col = 0; col < 8; ++col)
        if (pc::interno::FUENTE8X8[static_cast<unsigned char>(s[i])][fila] & (0x80 >> col))
          r.insert({x + 8 * static_cast<int>(i) + col, y + fila});
  return r;
}

// True when the text stands at (x, y) in the colour: its glyph pixels in
// that colour and no other pixel of its cells in it.
inline ::testing::AssertionResult texto_en(const COPIA& c, int x, int y, const std::string& s, int color) {
  PUNTOS g = glifos(x, y, s);
  for (int py = y; py < y + 8; ++py)
    for (int px = x; px < x + 8 * static_cast<int>(s.size()); ++px) {
      if (px < 0 || py < 0 || px >= ANCHO || py >= ALTO) continue;
      bool es_glifo = g.count({px, py}) > 0;
      if (es_glifo != (c.en(px, py) == color))
        return ::testing::AssertionFailure() << "\"" << s << "\" at (" << x << ", " << y << ") in colour " << color
                                             << ": pixel (" << px << ", " << py << ") is " << c.en(px, py);
    }
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult texto_en(int x, int y, const std::string& s, int color) {
  return texto_en(copia_pantalla(), x, y, s, color);
}

// Reads n characters written in a colour from (x, y) back through the font:
// each cell is matched against the printable ASCII glyphs, '?' when none.
inline std::string lee_texto(const COPIA& c, int x, int y, int n, int color) {
  std::string r;
  for (int i = 0; i < n; ++i) {
    char hallado = '?';
    for (int k = 32; k < 127 && hallado == '?'; ++k) {
      bool igual = true;
      for (int fila = 0; fila < 8 && igual; ++fila)
        for (int col = 0; col < 8 && igual; ++col) {
          bool bit = pc::interno::FUENTE8X8[k][fila] & (0x80 >> col);
          igual = bit == (c.en(x + 8 * i + col, y + fila) == color);
        }
      if (igual) hallado = static_cast<char>(k);
    }
    r += hallado;
  }
  return r;
}

// The screen at the start of every wait, and when the wait began.
struct ESPERA {
  std::int64_t desde_us;
  std::int64_t ms;
  COPIA pantalla;
};
inline std::vector<ESPERA>& esperas() {
  static std::vector<ESPERA> v;
  return v;
}
inline void apunta_espera(std::int64_t ns) {
  esperas().push_back({pc::prueba::reloj_us(), ns / 1000000, copia_pantalla()});
}
// Reading the whole screen is charged no time: the callback only looks.
inline void mira_esperas() {
  esperas().clear();
  pc::prueba::al_esperar(apunta_espera);
}

// A machine just started in the 640 x 480 mode, in a folder of its own.
class PANTALLA : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    carpeta_ = fs::temp_directory_path() / ("zumbel-pantallas-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(carpeta_);
    anterior_ = fs::current_path();
    fs::current_path(carpeta_);
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    int controlador = pc::VGA, modo = pc::VGAHI;
    pc::initgraph(&controlador, &modo, "");
    esperas().clear();
  }
  void TearDown() override {
    std::filesystem::current_path(anterior_);
    std::filesystem::remove_all(carpeta_);
  }

 private:
  std::filesystem::path carpeta_, anterior_;
};

}  // namespace apoyo
