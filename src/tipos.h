// The types every subsystem shares: cells and grids, positions and
// directions, the player's state, pictures, sound cues and menu choices.
#pragma once

#include <cstdint>

namespace zumbel {

constexpr int FILAS_MAPA = 19;
constexpr int COLUMNAS_MAPA = 32;
constexpr int LADO_CASILLA = 20;
constexpr int NUM_FASES = 20;

// Is (fila, columna) a cell of the 32 x 19 grid? Every neighbour lookup
// asks first: a figure beyond the edge reads no memory.
constexpr bool en_la_cuadricula(int fila, int columna) {
  return fila >= 0 && fila < FILAS_MAPA && columna >= 0 && columna < COLUMNAS_MAPA;
}

// The player's start cell, the centre of the 640 x 480 screen (the game
// asks the screen, through inicio_zum, and a test holds the two equal),
// and the ghosts' start cells as offsets from it (top-left pixels).
constexpr int ZUMX_INICIO = 320, ZUMY_INICIO = 240;
constexpr int DESPLAZAMIENTO_FANTASMA[4][2] = {{-40, -40}, {20, -40}, {-40, -80}, {20, -80}};

enum CELDA : std::int16_t { COCO = 0, MURO = 1, NADA = 2, SUPERCOCO = 3 };
using MAPA = CELDA[FILAS_MAPA][COLUMNAS_MAPA];

enum CELDA2 : std::int16_t { NON = 0, WALL = 1 };
using LABERINTO = CELDA2[FILAS_MAPA][COLUMNAS_MAPA];

struct COORDENADAS {
  int x;
  int y;
};
using VECT_COOR = COORDENADAS[4];

// A direction of travel in the maze (the name is the cursor keys'), or
// none yet.
enum CURSOR : std::int16_t { ARRIBA = 0, DERECHA = 1, ABAJO = 2, IZQUIERDA = 3, NO_DEFINIDO = 4 };
using VECT_CURSOR = CURSOR[4];

// A direction as the move of one cell, in cells; (0, 0) for NO_DEFINIDO
// or any value that is no direction. Every neighbour of a cell is found
// through it.
struct VECTOR {
  int dx, dy;
};
constexpr VECTOR vector_de(CURSOR d) {
  switch (d) {
    case ARRIBA: return {0, -1};
    case DERECHA: return {1, 0};
    case ABAJO: return {0, 1};
    case IZQUIERDA: return {-1, 0};
    default: return {0, 0};
  }
}
constexpr bool es_direccion(CURSOR d) { return vector_de(d).dx != 0 || vector_de(d).dy != 0; }
// The top-left pixel of the cell next to the one at c in direction d; c
// itself when d is no direction.
constexpr COORDENADAS vecina(COORDENADAS c, CURSOR d) {
  return {c.x + LADO_CASILLA * vector_de(d).dx, c.y + LADO_CASILLA * vector_de(d).dy};
}

enum ESTADO : std::int16_t { NORM = 0, SUP = 1 };

using BITMAP_FANTASMA = std::int16_t[18][18];
using VECT_BITMAP = BITMAP_FANTASMA[5];
using BITMAP_TEX = std::int16_t[19][19];

enum INTELIGENCIA : std::int16_t { LISTO = 0, TONTO = 1 };

enum PITO : std::int16_t { NORMAL = 0, SUPER = 1, ERROR = 2, ALARMA = 3, MUERE = 4, COME = 5, EXTRA = 6 };

enum OPCION : std::int16_t { SALIR = 0, JUGAR = 1, CLAVE = 2, FAME = 3, KELDO = 4 };

enum LOGICO : std::int16_t { FALSO = 0, CIERTO = 1 };
using TECLA = LOGICO;

using CADENA = char[50];
using LINEA = char[256];

struct COLOR {
  int r;
  int g;
  int b;
};
using PALETA = COLOR[256];

// The hall of fame: a five-letter name with its terminator, then a 32-bit
// score; ten entries, the best first. On disk each entry is 10 bytes.
using CADHIS = char[6];
struct HISCORE {
  CADHIS nombre;
  std::int32_t puntos;
};
using VECT_HISCORE = HISCORE[10];

}  // namespace zumbel
