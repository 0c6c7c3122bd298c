// The player's figure: a disc of radius 7 with a mouth, in four facings and
// four mouth frames, yellow when normal and light green when powered.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the step animation: (x, y) is the figure's centre, cont the
// frame 0-3 (any other value draws nothing), e the colour's state.
void comedcha(int x, int y, int cont, ESTADO e);
void comeizda(int x, int y, int cont, ESTADO e);
void comearriba(int x, int y, int cont, ESTADO e);
void comeabajo(int x, int y, int cont, ESTADO e);

// Called by the play loop; (x, y) is the top-left pixel of the figure's cell.
void refresca_zum(int x, int y, ESTADO est, CURSOR dir);  // after a ghost is eaten
void zum_normalito(int x, int y, CURSOR dir);             // power ran out
void muere_zum(int x, int y);                             // blink after a lost life

}  // namespace zumbel
