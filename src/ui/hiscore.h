// The hall of fame: ten names and scores, kept in zumbel3.dat.
#pragma once

#include "tipos.h"

namespace zumbel {

extern VECT_HISCORE vector_hiscores;

// Called by the shell once before the first menu; exits with 1 on failure.
void carga_hiscore(VECT_HISCORE& vector);
// Called by the exit screen: the names entered since the table was read
// are ranked into the table on disk (another copy of the game may have
// saved its own meanwhile). The old file stays whole when the save fails,
// and the program ends with status 1 and its message.
void salva_hiscore(const VECT_HISCORE& vector);
// Called by the play loop after a game: CIERTO when the score entered,
// the name has been read and the table saved; `vector` is then the table
// saved, with whatever other copies saved meanwhile.
LOGICO actualiza_hiscore(VECT_HISCORE& vector, long puntos);
// Called by actualiza_hiscore: five key codes into cadena (6 bytes or more).
void lee_nombre(char* cadena);
// Shows the table for 6 s, then clears the screen.
void visualiza_hiscore(const VECT_HISCORE& v);

}  // namespace zumbel
