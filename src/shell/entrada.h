// The program's start: the command line and the delay calibration.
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

// Busy loop of a million iterations timed by the tick clock: the base
// delay in ms, 52 minus the ticks it took, at least 12.
int calcula_delay();

// Start-up as main runs it: judges the command line, sets the timing
// globals and returns whether the intro is wanted; a rejected command
// line prints the usage message and ends the process with status 1.
LOGICO arranque(int argc, const char* const* argv);

}  // namespace zumbel
