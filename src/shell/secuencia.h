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

// Called by the shell once the hall of fame is read: from then on the exit
// screen writes it back.
void records_cargados();
// The close action the shell installs: the exit screen, unless it is
// already running.
void cierre_pedido();
// Called by the start-up and the shell: closing the window and SIGINT or
// SIGTERM lead to cierre_pedido from then on.
void salida_por_la_despedida();

}  // namespace zumbel
