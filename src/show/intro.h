// The intro: the small bitmap font, fading credit cards and the pictures.
#pragma once

namespace zumbel {

void pon_cadena(int xx, int yy, int color, const char* cadena);
void fade_cadena(int x, int y, const char* cadena);
void intro();
// Called by the shell: plays the intro, returns in text mode.
void presentacion();

}  // namespace zumbel
