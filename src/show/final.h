// The ending: the scrambled text of zumbel8.dat over raster bars.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the play loop after the last level; returns in 640 x 480.
void final();
void decodifica(int clave);
void inicializa_linea(LINEA& l);
void decodifica_linea(LINEA& l, int cl);
void barras_raster();

}  // namespace zumbel
