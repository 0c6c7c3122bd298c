// What the picture, intro, attract-run and ending tests share: a machine
// started fresh in a temporary folder of its own, small PCX files made to
// measure, and what the screen held at every wait.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoyo/carpeta_propia.h"
#include "comun/globales.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "tipos.h"

namespace apoyo {

namespace fs = std::filesystem;
using BYTES = std::vector<unsigned char>;

constexpr std::size_t CABECERA = 128;
constexpr std::size_t PALETA = 768;

inline void escribe(const std::string& nombre, const BYTES& b) { escribe_bytes(nombre, b); }

// A picture file's fields, as a paint program might leave them.
struct PCX {
  int fabricante = 10, codificado = 1, bpp = 8;
  int xm = 0, ym = 0, xM = 319, yM = 199;
  int marca = 12;
  BYTES datos;
  BYTES paleta = BYTES(PALETA, 0);
};

inline BYTES bytes_pcx(const PCX& c) {
  // Sized once and filled in place: GCC 12 misjudges inserts into a
  // vector this short.
  BYTES f(CABECERA + c.datos.size() + 1 + c.paleta.size(), 0);
  f[0] = static_cast<unsigned char>(c.fabricante);
  f[1] = 5;
  f[2] = static_cast<unsigned char>(c.codificado);
  f[3] = static_cast<unsigned char>(c.bpp);
  const int campos[4] = {c.xm, c.ym, c.xM, c.yM};
  for (std::size_t i = 0; i < 4; ++i) {
    f[4 + 2 * i] = static_cast<unsigned char>(campos[i] & 0xFF);
    f[5 + 2 * i] = static_cast<unsigned char>((campos[i] >> 8) & 0xFF);
  }
  std::size_t pos = CABECERA;
  for (unsigned char b : c.datos) f[pos++] = b;
  f[pos++] = static_cast<unsigned char>(c.marca);
  for (unsigned char b : c.paleta) f[pos++] = b;
  return f;
}

// A palette whose entry i is (i mod 64, i / 4, 63 - i mod 64), as stored
// in a file: eight bits a component.
inline BYTES paleta_de_prueba() {
  BYTES p(PALETA);
  for (std::size_t i = 0; i < 256; ++i) {
    p[3 * i] = static_cast<unsigned char>((i % 64) * 4);
    p[3 * i + 1] = static_cast<unsigned char>((i / 4) * 4);
    p[3 * i + 2] = static_cast<unsigned char>((63 - i % 64) * 4);
  }
  return p;
}

// The 320 x 200 screen as it stands.
inline std::vector<int> pantalla256() {
  std::vector<int> p(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      p[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)] = pc::prueba::pixel256(x, y);
  return p;
}

// What the player saw at the start of one wait.
struct ESPERA {
  std::int64_t inicio_us;
  std::int64_t ns;
  int modo;
  std::vector<int> pantalla;  // the screen of the mode in force
  int dac[256][3];
};

// The shortest wait whose screen is kept (0, every wait, by default); the
// colour registers are kept at every wait.
inline std::int64_t& pantalla_desde_ns() {
  static std::int64_t ns = 0;
  return ns;
}

inline std::vector<ESPERA>& esperas() {
  static std::vector<ESPERA> e;
  return e;
}

inline void al_esperar(std::int64_t ns) {
  ESPERA e;
  e.inicio_us = pc::prueba::reloj_us();
  e.ns = ns;
  e.modo = pc::prueba::modo();
  if (ns >= pantalla_desde_ns()) {
    if (e.modo == 0x13) {
      e.pantalla = pantalla256();
    } else if (e.modo == 0x12) {
      e.pantalla.resize(640 * 480);
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
          e.pantalla[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] = pc::prueba::pixel16(x, y);
    }
  }
  for (int i = 0; i < 256; ++i) pc::prueba::dac(i, e.dac[i][0], e.dac[i][1], e.dac[i][2]);
  esperas().push_back(std::move(e));
}

// A machine just started, timing off, in a folder of its own, recording
// every wait.
class ESCENA : public ::testing::Test {
 protected:
  void SetUp() override {
    propia.entra("escena");
    carpeta = propia.ruta;
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    zumbel::retraso = 0;
    zumbel::retraso_base = 0;
    zumbel::DELAY_LOGICO = zumbel::FALSO;
    esperas().clear();
    pantalla_desde_ns() = 0;
    pc::prueba::al_esperar(al_esperar);
  }
  void TearDown() override {
    esperas().clear();
    propia.sal();
  }
  // One of the game's own data files, copied in.
  void copia_dato(const std::string& nombre) {
    fs::copy_file(fs::path(ZUMBEL_FUENTE) / "data" / nombre, carpeta / nombre, fs::copy_options::overwrite_existing);
  }
  CARPETA_PROPIA propia;
  fs::path carpeta;
};

}  // namespace apoyo
