// What the keyboard, the mouse driver, the clock and the machine tell the
// recorder and ask of the playback. Every input poll (kbhit, getch,
// emptying the key buffer, a mouse call) is one sondeo(); every charge of
// period time and every wait is one operation, so that a close can be
// placed between two polls exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::interno {

// Power-on: nothing recorded or played back, the poll count at 0.
void repeticion_reinicia();

// Is a recording being played back?
bool repeticion_en_curso();

// How many times faster than it was played a watched playback runs: 1, 2,
// 4 or 8, 0 as fast as the host can (ZUMBEL_VELOCIDAD, and the window's
// keys during playback); 1 when nothing is played back.
int velocidad_reproduccion();
// One step faster (+1) or slower (-1), as far as the steps go.
void cambia_velocidad_reproduccion(int paso);

// Operations since power-on, and the one a playback waits for to close
// the window as the recorded run did (none: UINT64_MAX).
// (Kept by the machine, since it charges time itself; the recorder sets
// `al_llegar_vigilada`.)
extern std::uint64_t operaciones;
extern std::uint64_t operacion_vigilada;
extern void (*al_llegar_vigilada)();
inline void cuenta_operacion() {
  if (++operaciones == operacion_vigilada) al_llegar_vigilada();
}

// One input poll, charged `coste`: the count moves on, the backend may
// wait for an event, and at its end (where the poll reads what it reads)
// the inputs that arrived since the last poll are stamped with this
// poll's number, or, played back, the recorded ones are put in. `raton`:
// the poll reads the mouse.
void sondeo(std::int64_t coste, bool raton);
// getch found the key buffer empty. True when the playback dealt with the
// wait (a key is in the buffer now); false when the machine must wait,
// which it then does through espera_tecla().
bool repeticion_espera_tecla();
void espera_tecla();
// A key from the player, a script, the keyboard's or the pad's repeat.
// False when it is not to enter the buffer: a playback takes no keys but
// its own, and Esc ends it.
bool repeticion_admite_tecla(std::uint8_t ascii, std::uint8_t scan);
// A key went into the buffer (now, or when interrupts came back on).
void tecla_en_buffer(std::uint8_t ascii, std::uint8_t scan);
// The mouse from the player or a script: false while a playback runs.
bool repeticion_admite_raton();
// The program put the pointer somewhere (functions 0 and 4).
void raton_puesto();
// Called at every poll's start: a test or a player program may look and
// put its own input in, seen by this poll.
void repeticion_al_sondear(void (*accion)());
// The window was closed or a closing signal taken.
void repeticion_cierre();
// Bytes the program read from outside while it ran, such as the hall of
// fame read back at a save to merge it with another copy's: an input
// like a key. A recording notes them under `clase`; a playback puts back
// in `datos` (and `hay`: was there a file at all) what the recording saw
// at this point, whatever is on disk now.
void repeticion_bloque_leido(const char* clase, unsigned char* datos, std::size_t n, bool& hay);

// Set by the world hall of fame's sender: called at the end of each game
// that entered a name while the run is recorded (and not played back),
// with the run so far closed as a cut at that game's end mark.
extern void (*al_cortar_partida)(const std::string& corte);

}  // namespace pc::interno
