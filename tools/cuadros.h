// The five full-screen 256-colour pictures of the game, made by code:
// 4 game over, 5, 6 and 7 the intro pictures, 9 the makers' screen.
#pragma once

#include <string>
#include <vector>

// The whole PCX file of picture numero (4, 5, 6, 7 or 9), the same bytes
// on every run. Empty for any other number.
std::vector<unsigned char> cuadro_pcx(int numero);

// Writes a PNG preview of picture numero as the game shows it (decoded
// from its PCX bytes, palette widened to 8 bits). False when numero is not
// one of the five pictures or the file cannot be written.
bool vista_cuadro_png(int numero, const std::string& fichero);
