// 256-colour PCX pictures in mode 13h with palette fades, and the small
// services of that mode the intro reuses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tipos.h"

namespace zumbel {

void pon_punto(int x, int y, int color);  // clipped to 320 x 200
void limpia_pantalla_grafica();
void activar_paleta(const PALETA& p);
void guardar_paleta(PALETA& p);
void fundido_ascendente(const PALETA& p);
void fundido_descendente(const PALETA& p);

// Called by the intro, the game over and the maker screen: t FALSO holds
// 3 s, CIERTO until a key. Leaves mode 13h.
void pcx(const char* nombpcx, LOGICO t);
// The maker screen, then back to 640 x 480.
void keldo();

}  // namespace zumbel
