// Ghost steering: chase (or flee) along the longer axis, now and then wander.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the play loop once per pass: all four directions rewritten.
void busca_zum(const LABERINTO& l, ESTADO e, const VECT_COOR& cor, int px, int py, VECT_CURSOR& direccion);
CURSOR direccion_aleatoria(const LABERINTO& l, const VECT_COOR& cor, int j);
INTELIGENCIA genera_inteligencia_aleatoria();

}  // namespace zumbel
