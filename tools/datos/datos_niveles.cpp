// The twenty level maps: text rows to the 1216-byte records of zumbel0.dat,
// with the checks the game relies on without making them itself.
#include <cstdio>

#include "datos_fuentes.h"
#include "rejilla.h"
#include "tipos.h"

namespace datos {

namespace {
std::string fichero_nivel(const std::string& carpeta, int n);
NIVEL lee_nivel(const std::string& fichero);
}  // namespace

namespace {

// Where the figures stand when a level starts, (column, row), from the
// game's own start cells.
constexpr int COLUMNA_JUGADOR = zumbel::ZUMX_INICIO / zumbel::LADO_CASILLA;
constexpr int FILA_JUGADOR = zumbel::ZUMY_INICIO / zumbel::LADO_CASILLA;
constexpr int salida_fantasma(int f, int eje) {
  return ((eje == 0 ? zumbel::ZUMX_INICIO : zumbel::ZUMY_INICIO) + zumbel::DESPLAZAMIENTO_FANTASMA[f][eje]) /
         zumbel::LADO_CASILLA;
}
constexpr int SALIDAS_FANTASMAS[4][2] = {{salida_fantasma(0, 0), salida_fantasma(0, 1)},
                                         {salida_fantasma(1, 0), salida_fantasma(1, 1)},
                                         {salida_fantasma(2, 0), salida_fantasma(2, 1)},
                                         {salida_fantasma(3, 0), salida_fantasma(3, 1)}};

std::string celda(int c, int r) {
  char texto[48];
  std::snprintf(texto, sizeof texto, "columna %d, fila %d", c, r);
  return texto;
}

}  // namespace

namespace {

std::string fichero_nivel(const std::string& carpeta, int n) {
  char nombre[32];
  std::snprintf(nombre, sizeof nombre, "/niveles/nivel%02d.txt", n);
  return carpeta + nombre;
}

}  // namespace

namespace {

// Reads and checks one level file: 19 rows of 32 characters
// ('#' wall, '.' dot, 'o' power dot, ' ' empty; lines starting with ';'
// are comments), closed, the start cells open, every dot reachable.
NIVEL lee_nivel(const std::string& fichero) {
  NIVEL nivel{};
  int linea_de_fila[FILAS] = {};
  int filas = 0;
  const std::vector<LINEA_FUENTE> lineas = lee_lineas(fichero);
  std::size_t ultima = lineas.size();
  while (ultima > 0 && lineas[ultima - 1].texto.empty()) --ultima;  // blank lines at the end
  for (std::size_t k = 0; k < ultima; ++k) {
    const LINEA_FUENTE& l = lineas[k];
    if (!l.texto.empty() && l.texto[0] == ';') continue;
    if (filas == FILAS) falla(fichero, l.numero, "sobran filas: un nivel tiene 19");
    if (l.texto.size() != COLUMNAS)
      falla(fichero, l.numero, "la fila tiene " + std::to_string(l.texto.size()) + " caracteres, deben ser 32");
    for (int c = 0; c < COLUMNAS; ++c) {
      int valor;
      switch (l.texto[c]) {
        case '#': valor = zumbel::MURO; break;
        case '.': valor = zumbel::COCO; break;
        case 'o': valor = zumbel::SUPERCOCO; break;
        case ' ': valor = zumbel::NADA; break;
        default:
          falla(fichero, l.numero,
                std::string("carácter '") + l.texto[c] + "' en la columna " + std::to_string(c) +
                    ": valen '#' muro, '.' coco, 'o' supercoco, ' ' vacío");
      }
      nivel[filas][c] = valor;
    }
    linea_de_fila[filas] = l.numero;
    ++filas;
  }
  if (filas < FILAS)
    falla(fichero, lineas.empty() ? 0 : lineas.back().numero,
          "faltan filas: hay " + std::to_string(filas) + ", un nivel tiene 19");

  // The player's cell must be empty: the figure erases its cell when it
  // first moves, so a dot there would vanish from the screen but still
  // have to be eaten.
  if (nivel[FILA_JUGADOR][COLUMNA_JUGADOR] != zumbel::NADA)
    falla(fichero, linea_de_fila[FILA_JUGADOR],
          "la salida del jugador (" + celda(COLUMNA_JUGADOR, FILA_JUGADOR) + ") debe estar vacía");
  for (const auto& s : SALIDAS_FANTASMAS)
    if (nivel[s[1]][s[0]] == zumbel::MURO)
      falla(fichero, linea_de_fila[s[1]], "la salida de un fantasma (" + celda(s[0], s[1]) + ") es muro");

  // Everything a figure can reach from the player's start, 4-connected.
  rejilla::RECORRIDO alcance;
  const rejilla::CELDA salida{FILA_JUGADOR, COLUMNA_JUGADOR};
  rejilla::recorre(
      alcance, &salida, 1, [&](int r, int c) { return nivel[r][c] != zumbel::MURO; },
      [&](int r, int c) {
        // The game looks at neighbours without bounds tests: nothing
        // reachable may lie on the edge of the grid.
        if (r == 0 || r == FILAS - 1 || c == 0 || c == COLUMNAS - 1)
          falla(fichero, linea_de_fila[r], "el nivel no está cerrado: se llega al borde en " + celda(c, r));
        return true;
      });
  auto alcanzada = [&](int r, int c) { return alcance.distancia[r][c] >= 0; };
  for (const auto& s : SALIDAS_FANTASMAS)
    if (!alcanzada(s[1], s[0]))
      falla(fichero, linea_de_fila[s[1]],
            "la salida de un fantasma (" + celda(s[0], s[1]) + ") no comunica con el jugador");
  int cocos = 0;
  for (int r = 0; r < FILAS; ++r)
    for (int c = 0; c < COLUMNAS; ++c)
      if (nivel[r][c] == zumbel::COCO || nivel[r][c] == zumbel::SUPERCOCO) {
        if (!alcanzada(r, c)) falla(fichero, linea_de_fila[r], "coco inalcanzable en " + celda(c, r));
        ++cocos;
      }
  if (cocos == 0) falla(fichero, 0, "el nivel no tiene ningún coco");
  return nivel;
}

}  // namespace

std::vector<NIVEL> lee_niveles(const std::string& carpeta) {
  std::vector<NIVEL> niveles;
  for (int n = 0; n < NIVELES; ++n) niveles.push_back(lee_nivel(fichero_nivel(carpeta, n)));
  return niveles;
}

}  // namespace datos
