// The player's log: the start-up (pc::arrancar) keeps everything written to
// standard error also in a file the player can find, and the window asks
// how many lines went there and where.
#pragma once

#include <string>

namespace pc::interno {

// Reads ZUMBEL_REGISTRO (unset: $XDG_STATE_HOME/zumbel/zumbel.log, by
// default ~/.local/state/zumbel/; empty: no log; else the file it names)
// and from here on copies standard error into that file, made with the
// first line written, kept under a bounded size.
void abre_registro();
// The log in use, "" when there is none.
const std::string& fichero_registro();
// Lines written to standard error since the process began (none counted
// where no log can be kept).
long lineas_de_error();
// The lines the settings' faults took at the last start, for the window.
void cuenta_lineas_de_ajustes(long n);
long lineas_de_ajustes();
// While on, what reaches standard error is not kept (a library's noise
// the program silences).
void registro_callado(bool callado);

}  // namespace pc::interno
