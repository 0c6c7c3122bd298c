// The five full-screen 256-colour pictures of the game, made by code:
// 4 game over, 5, 6 and 7 the intro pictures, 9 the makers' screen.
// The data tool writes them and their previews; the picture tests check them.
#pragma once

#include <string>
#include <vector>

// The whole PCX file of picture numero (4, 5, 6, 7 or 9), the same bytes
// on every run. zumbel2 is the ghost file as the game reads it (ten
// records of 18 x 18 16-bit colours 0-15): the pictures show those
// ghosts. Empty for any other number, or when zumbel2 is not such a file.
std::vector<unsigned char> cuadro_pcx(int numero, const std::vector<unsigned char>& zumbel2);

// Writes a PNG preview of picture numero as the game shows it (decoded
// from its PCX bytes, palette widened to 8 bits). False when there is no
// such picture (as cuadro_pcx) or the file cannot be written.
bool vista_cuadro_png(int numero, const std::vector<unsigned char>& zumbel2, const std::string& fichero);
