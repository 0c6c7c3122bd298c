// What follows an accepted command line.
#pragma once

#include "tipos.h"

namespace zumbel {

// The shell sequence: intro when wanted, the 640 x 480 mode, the attract
// run, the hall of fame, the menu loop and the exit screen.
[[noreturn]] void secuencia_principal(LOGICO con_intro);

// The exit screen: thanks, version and makers in text mode, the hall of
// fame saved, status 0. Also what closing the window or a signal leads to.
[[noreturn]] void hasta_luego_lucas();

}  // namespace zumbel
