// The level maps of zumbel0.dat and the wall grid derived from them.
#pragma once

#include "tipos.h"

namespace zumbel {

constexpr int BYTES_MAPA = FILAS_MAPA * COLUMNAS_MAPA * 2;  // 1216 per level

// Called by the play loop at the start of every level: reads level `fase`
// (0-19) into `map`. A missing file, or one too short or damaged for the
// record asked, leaves the graphics mode, prints the load error and ends
// the program with status 1.
void cargar_mapa(MAPA& map, int fase);

// Called right after cargar_mapa: WALL exactly where the map holds MURO.
void crea_laberinto(const MAPA& map, LABERINTO& lab);

}  // namespace zumbel
