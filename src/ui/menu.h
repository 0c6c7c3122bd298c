// The main menu: four buttons, the maker button, keys and the mouse.
#pragma once

#include "tipos.h"

namespace zumbel {

// Called by the shell loop with 4: waits for a choice, clears the screen.
OPCION menu(int botones);
// The choice code for a pointer position; '6' when it chooses nothing.
char mouse_pulsado(int x, int y);

}  // namespace zumbel
