// Our own 256-colour PCX writer for the full-screen pictures, and the
// game's own decoder seen in the tool's types.
//
// The writer makes what the game's picture loader takes: version 5,
// run-length encoded, 8 bits per pixel, one plane, a 128-byte header, the
// rows packed one after the other, then byte 12 and a 768-byte palette.
// Runs never cross from one row to the next.
//
// Reading is the game's decoder itself (src/show/pcx.h): the same header
// checks, palette marker, palette and run decoding the player's screen
// gets. Tests and the PNG previews use it, so they see what a player sees.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace cuadros {

constexpr int ANCHO_PANTALLA = 320;
constexpr int ALTO_PANTALLA = 200;

// One colour register as the VGA takes it: each component 0 to 63.
struct COLOR_VGA {
  unsigned char r;
  unsigned char g;
  unsigned char b;
};
using PALETA_VGA = std::array<COLOR_VGA, 256>;

// A picture to write: ancho x alto palette indices, row by row.
struct IMAGEN_PCX {
  int ancho = ANCHO_PANTALLA;
  int alto = ALTO_PANTALLA;
  std::vector<unsigned char> pixeles;  // ancho * alto bytes
  PALETA_VGA paleta{};                 // 0-63 per component
};

// The whole file bytes. Returns an empty vector when the picture does not
// fit the screen (ancho 1-320, alto 1-200) or pixeles has the wrong size.
std::vector<unsigned char> codifica_pcx(const IMAGEN_PCX& imagen);

// How a palette component 0-63 is stored in the file: eight bits that give
// the same value back when divided by 4, and full white (255) for 63.
inline unsigned char componente_en_fichero(unsigned char v) {
  return static_cast<unsigned char>(((v & 63) << 2) | ((v & 63) >> 4));
}

// What the game's decoder makes of a file.
struct PCX_LEIDO {
  bool aceptado = false;  // header checks and palette marker passed
  int fabricante = 0;
  int codificado = 0;
  int bpp = 0;
  int xm = 0, ym = 0, xM = 0, yM = 0;  // window, 16-bit signed as stored
  PALETA_VGA paleta{};                 // file bytes divided by 4
  // The 320 x 200 screen after decoding, starting all colour 0. Pixels the
  // decoder would put outside the screen are dropped.
  std::array<unsigned char, ANCHO_PANTALLA * ALTO_PANTALLA> pantalla{};
  bool completo = false;      // decoding reached the end of the window
  std::size_t fin_datos = 0;  // offset of the first byte not consumed
  long pixeles_puestos = 0;   // pixels put
  // Some pixel fell outside 320 x 200: the decoder refuses every window
  // that could do it, so this stays false for every accepted file.
  bool fuera_de_pantalla = false;
};

// Reads a file with the game's decoder. Never reads outside the given bytes.
PCX_LEIDO lee_pcx(const std::vector<unsigned char>& fichero);

}  // namespace cuadros
