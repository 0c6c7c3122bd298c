// The data tool's readers of the readable sources under data/ and the
// writers of the ten zumbelN.dat files and their previews.
//
// Every reader stops the tool at the first fault with one line on the
// standard error, "fichero:línea: what is wrong", and exit status 1.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tipos.h"

namespace datos {

using BYTES = std::vector<unsigned char>;

// ---- common -------------------------------------------------------------

// One line of a source file, as written, with its number (from 1).
struct LINEA_FUENTE {
  int numero;
  std::string texto;
};

// Every line of the file, the end-of-line bytes taken off ("\n" or "\r\n").
// A missing or unreadable file stops the tool.
std::vector<LINEA_FUENTE> lee_lineas(const std::string& fichero);

// Ends the tool: "fichero:linea: que" (or "fichero: que" when linea is 0).
[[noreturn]] void falla(const std::string& fichero, int linea, const std::string& que);

// A 16-bit little-endian value, as the game reads its records.
void pon16(BYTES& destino, int valor);
void pon32(BYTES& destino, long valor);

// Grids of cells or pixels as the game's records: one after another, row
// by row, each value 16-bit little-endian.
template <class CUADRICULA>
BYTES registros_dat(const std::vector<CUADRICULA>& cuadriculas) {
  BYTES bytes;
  for (const CUADRICULA& c : cuadriculas)
    for (const auto& fila : c)
      for (int valor : fila) pon16(bytes, valor);
  return bytes;
}

// Writes the bytes as the whole file; stops the tool when it cannot.
void escribe_fichero(const std::string& fichero, const BYTES& bytes);

// ---- levels: data/niveles/nivel00.txt ... nivel19.txt -------------------

constexpr int FILAS = zumbel::FILAS_MAPA;
constexpr int COLUMNAS = zumbel::COLUMNAS_MAPA;
constexpr int NIVELES = zumbel::NUM_FASES;

// Cell values as stored: 0 dot, 1 wall, 2 empty, 3 power dot.
using NIVEL = std::array<std::array<int, COLUMNAS>, FILAS>;

std::vector<NIVEL> lee_niveles(const std::string& carpeta);

// ---- pictures in text: textures (19 x 19) and ghosts (18 x 18) -----------

// Palette indices 0-15, [row][column].
using DIBUJO = std::vector<std::vector<int>>;

constexpr int LADO_TEXTURA = 19;
constexpr int LADO_FANTASMA = 18;
constexpr int FANTASMAS = 10;  // nine ghosts, the scared one last

std::vector<DIBUJO> lee_texturas(const std::string& carpeta);
std::vector<DIBUJO> lee_fantasmas(const std::string& carpeta);

// ---- hall of fame: data/hiscore.txt -------------------------------------

BYTES hiscore_dat(const std::string& carpeta);  // zumbel3.dat

// ---- ending text: data/final.txt ----------------------------------------

// The text's lines in code page 437, checked: 10 to 20 lines of at most 79
// characters, only characters the PC's text screen has.
std::vector<std::string> lee_final(const std::string& carpeta);
BYTES final_dat(const std::vector<std::string>& lineas, const std::string& fichero);  // zumbel8.dat

// ---- previews -----------------------------------------------------------

// Writes an RGB picture of palette indices in the 16 standard colours.
bool escribe_png16(const std::string& fichero, int ancho, int alto, const std::vector<unsigned char>& indices);

// A level as the game shows it at its start: 640 x 480, black, textured
// walls, white dots, the player facing left on its cell and four ghosts
// (pictures elegidos[0..3]) in the pen. The status panel's rows stay black.
std::vector<unsigned char> dibuja_nivel(const NIVEL& nivel, const DIBUJO& textura, const std::vector<DIBUJO>& fantasmas,
                                        const int elegidos[4]);

// menu.png, partida.png, fase_superada.png and tabla.png in salida: the
// game's own screens, made from the zumbelN.dat files in fuentes.
void haz_pantallas(const std::string& fuentes, const std::string& salida);

// ---- the desktop's icons ------------------------------------------------

// The sizes, in pixels a side, of the icons the installed game brings.
inline constexpr int LADOS_ICONO[] = {16, 32, 48, 64, 128, 256};

// icono-<lado>.png in salida for every size: the player's disc on a
// transparent square. Stops the tool when a file cannot be written.
void haz_iconos(const std::string& salida);

// The documents that list the settings, rewritten under the project's root
// (datos_ajustes.cpp).
void haz_ajustes(const std::string& raiz);

}  // namespace datos
