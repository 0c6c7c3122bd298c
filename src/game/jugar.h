// One whole game, from the first (or code-chosen) level to its end.
#pragma once

#include "tipos.h"

namespace zumbel {

// What a pass of play shows, for programs that watch a game (a player
// program, a long soak run): read only, and valid during the call.
struct VISTA_PASADA {
  int fase;
  const MAPA* mapa;  // what is left on the board
  int zumx, zumy;    // the player's cell, its top-left pixel
  CURSOR direccion;  // the way it went last pass
  ESTADO estado_zum;
  int pasadas_super;  // powered passes so far
  const VECT_COOR* fantasmas;
  const VECT_CURSOR* dir_fan;
  int vidas;  // in reserve
  long puntos;
  int cocos;    // dots and power dots still to eat
  long pasada;  // passes of this game before this one: 0 at a game's first
};
// Called at the start of every pass, before its key is read; nullptr
// stops it.
void al_empezar_pasada(void (*observa)(const VISTA_PASADA&));

// Called by the shell loop with JUGAR or CLAVE.
void jugar(OPCION opcion);

}  // namespace zumbel
