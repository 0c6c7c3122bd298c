// An interrupt or termination signal turned into the window's close action.
#pragma once

namespace pc::interno {

// From now on SIGINT and SIGTERM raise the flag below (the services'
// cierre_por_senales).
void vigila_senales();

// Called by the backends where they poll or wait: true once per signal
// received since the last call.
bool senal_de_cierre();

// Whether what the program prints reaches anyone: always on POSIX (a
// terminal, a file, a pipe, or the journal); on Windows only with a
// console or its output sent somewhere.
bool salida_a_la_vista();

// Shows a message where the program has no window yet and its output
// reaches nobody: a message box on Windows; nothing on POSIX, where
// salida_a_la_vista() always holds.
void avisa_en_una_caja(const char* texto);

}  // namespace pc::interno
