// The pieces of the browser backend that are not the clock: the DOM's
// key names turned into the PC's BIOS codes, and the mouse pointer the
// page draws over the picture itself.
#pragma once

#include <cstdint>

namespace pc::interno::web {

// What a key typed on the PC: ASCII (0 for an extended key) and scan code.
struct CODIGO_BIOS {
  std::uint8_t ascii, scan;
};

// A key's place on the PC keyboard as the settings name it (the set-1
// scan code, plus 0x100 for the keys that send E0 first), from the DOM's
// `code`; 0 for none.
int posicion_pc(const char* code);

// A keydown's `key` and `code` names as the BIOS delivered that key.
// False for keys the PC had no code for (modifiers, dead keys, F11 ...)
// unless the settings bind them to one of the game's keys.
bool traduce_tecla(const char* key, const char* code, bool ctrl, bool alt, CODIGO_BIOS& sale);

// Draws the arrow pointer with its tip at (x, y) into an RGBA picture of
// ancho x alto pixels, clipped at the edges.
void dibuja_puntero(std::uint8_t* rgba, int ancho, int alto, int x, int y);

}  // namespace pc::interno::web
