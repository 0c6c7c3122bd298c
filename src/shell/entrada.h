// The program's start: the command line, the delay calibration and the
// two screen services every screen uses.
#pragma once

#include "tipos.h"

namespace zumbel {

// What an accepted command line asks for.
struct ORDEN {
  LOGICO aceptada;
  LOGICO calibrar;  // no /NODELAY: calibrate, timing and sound on
  LOGICO intro;     // no /NOINTRO: play the intro first
};

// Judges `ZUMBEL [/NOINTRO] [/NODELAY]`: whole arguments, any case, each
// switch at most once.
ORDEN juzga_argumentos(int argc, const char* const* argv);

// The message for a rejected command line, through standard output.
void uso_incorrecto();

// Busy loop of a million iterations timed by the tick clock: the base
// delay in ms, 52 minus the ticks it took, at least 12.
int calcula_delay();

// Called by every screen before or after it draws: clears the screen.
void limpia_pantalla();
// Called at start-up and after every stay in another mode: 640 x 480 x 16
// with every drawing setting at its default.
void modo_vga();

// Start-up as main runs it: judges the command line, sets the timing
// globals and returns whether the intro is wanted; a rejected command
// line prints the usage message and ends the process with status 1.
LOGICO arranque(int argc, const char* const* argv);

}  // namespace zumbel
