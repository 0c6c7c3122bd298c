// Level access codes: the code-entry screen and the level-complete screen.
#pragma once

namespace zumbel {

// Entry n (1-19) is the code of level n; entry 0 is unused.
extern const char* const CLAVES[20];

// Called by the play loop for a game started by code: level 1-19, or 0.
int leer_clave();
// Called by the play loop after every cleared level (0-19); 8 s.
void pasa_fase(int fase);

}  // namespace zumbel
