// One whole game, from the first (or code-chosen) level to its end.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the shell loop with JUGAR or CLAVE.
void jugar(OPCION opcion);
// Arrow second codes 72, 77, 80, 75 to a direction; NO_DEFINIDO otherwise.
CURSOR define_movimiento(char k);

// A read-only look at a game's state, for a program that watches the play
// loop (the soak in tools/): given after every pass and after every
// level's end, the pointers valid only during the call.
struct VISTA_PARTIDA {
  bool fin_de_fase;  // false after a pass, true after a level's end
  int fase;
  const MAPA* mapa;
  const VECT_COOR* fantasmas;
  int zumx, zumy;  // the player's top-left pixel
  int vidas;       // in reserve
  long puntos;
  int cocos;  // dots and power dots left
  char tecla;
  LOGICO vivo;
};
using OBSERVADOR_PARTIDA = void (*)(const VISTA_PARTIDA&);
// nullptr (the default) watches nothing.
void observa_partida(OBSERVADOR_PARTIDA observador);

}  // namespace zumbel
