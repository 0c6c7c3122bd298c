// The one breadth-first walk over a level's 19 x 32 cells, for the data
// tool's checks (what a figure can reach, a touring player's way to the
// nearest dot) and the player program (its way to a goal, the distances to
// the dots and to the ghosts): from every source at once, through the cells
// the caller calls open, the ways tried in the game's order of directions.
#pragma once

#include <array>

#include "tipos.h"

namespace rejilla {

constexpr int FILAS = zumbel::FILAS_MAPA, COLUMNAS = zumbel::COLUMNAS_MAPA;

// One cell's step along each way, as (row, column), indexed by CURSOR:
// up, right, down, left.
constexpr int PASO[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};

using CELDA = std::array<int, 2>;  // row, column

struct RECORRIDO {
  int distancia[FILAS][COLUMNAS];  // steps from the nearest source; -1 where never reached
  int llegada[FILAS][COLUMNAS];    // the way of the step that reached the cell; -1 at a source
};

// Walks from the `cuantas` sources through the cells `abierta(fila,
// columna)` accepts (asked only inside the grid; sources are reached
// whatever they hold). Every cell reached, sources first, then by
// distance, is handed to `visita(fila, columna)` as it is taken from the
// queue, its distance and way already set; when that returns false the
// walk stops there, the cells not yet taken left as they stand.
template <class ABIERTA, class VISITA>
void recorre(RECORRIDO& r, const CELDA* fuentes, int cuantas, ABIERTA abierta, VISITA visita) {
  for (int f = 0; f < FILAS; ++f)
    for (int c = 0; c < COLUMNAS; ++c) r.distancia[f][c] = r.llegada[f][c] = -1;
  CELDA cola[FILAS * COLUMNAS];
  int cabeza = 0, final = 0;
  for (int i = 0; i < cuantas; ++i) {
    const auto [f, c] = fuentes[i];
    if (f < 0 || f >= FILAS || c < 0 || c >= COLUMNAS || r.distancia[f][c] == 0) continue;
    r.distancia[f][c] = 0;
    cola[final++] = fuentes[i];
  }
  while (cabeza < final) {
    const auto [f, c] = cola[cabeza++];
    if (!visita(f, c)) return;
    for (int d = 0; d < 4; ++d) {
      const int f2 = f + PASO[d][0], c2 = c + PASO[d][1];
      if (f2 < 0 || f2 >= FILAS || c2 < 0 || c2 >= COLUMNAS || r.distancia[f2][c2] != -1 || !abierta(f2, c2)) continue;
      r.distancia[f2][c2] = r.distancia[f][c] + 1;
      r.llegada[f2][c2] = d;
      cola[final++] = {f2, c2};
    }
  }
}

// The way to a reached cell from its source, handed to `paso(way)` one
// step at a time from the cell's end backwards: the last call is the
// first step.
template <class PASO_ATRAS>
void hacia_atras(const RECORRIDO& r, int f, int c, PASO_ATRAS paso) {
  while (r.llegada[f][c] >= 0) {
    const int d = r.llegada[f][c];
    paso(d);
    f -= PASO[d][0];
    c -= PASO[d][1];
  }
}

}  // namespace rejilla
