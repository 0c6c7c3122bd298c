// The status panel below the maze: score, level, lives, logo, speed messages.
#pragma once

#include "tipos.h"

namespace zumbel {

// All called by the play loop.
void presenta_marcador();
long presenta_puntos(long ptos, long incr);  // shows ptos + incr, returns it
void presenta_fase(int fase);
void presenta_vidas(int vidas);
void pierde_vida(int vida);
void vida_extra(int vidas);
void velocidad(LOGICO modo);  // CIERTO faster (retraso - 2), FALSO slower

}  // namespace zumbel
