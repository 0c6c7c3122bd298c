// What the keyboard, the mouse driver and the machine tell the recorder
// and ask of the playback. Every input poll (kbhit, getch, emptying the
// key buffer, a mouse call) begins with sondeo().
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::interno {

// Power-on: nothing recorded or played back, the poll count at 0.
void repeticion_reinicia();

// Is a recording being played back?
bool repeticion_en_curso();
// The start of an input poll: a playback puts in what the recording saw
// arrive by now; the count moves on.
void sondeo();
// getch found the key buffer empty. True when the playback dealt with the
// wait (a key is in the buffer now); false when the machine must wait.
bool repeticion_espera_tecla();
// A key from the player, a script or the keyboard's repeat. False when it
// is not to enter the buffer: a playback takes no keys but its own, and
// Esc ends it.
bool repeticion_admite_tecla(std::uint8_t ascii, std::uint8_t scan);
// The mouse from the player or a script: false while a playback runs.
bool repeticion_admite_raton();
// The driver is about to report the mouse (function 3) / the program put
// the pointer somewhere (functions 0 and 4).
void raton_leido();
void raton_puesto();
// Called at every poll's start, after a playback's inputs went in: a
// test or a player program may look and put its own input in.
void repeticion_al_sondear(void (*accion)());
// The window was closed or a closing signal taken.
void repeticion_cierre();
// Bytes the program read from outside while it ran, such as the hall of
// fame read back at a save to merge it with another copy's: an input
// like a key. A recording notes them under `clase`; a playback puts back
// in `datos` (and `hay`: was there a file at all) what the recording saw
// at this point, whatever is on disk now.
void repeticion_bloque_leido(const char* clase, unsigned char* datos, std::size_t n, bool& hay);

}  // namespace pc::interno
