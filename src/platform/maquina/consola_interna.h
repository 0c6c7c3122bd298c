// What the machine and the in-memory backend need of the console beyond
// the services game code calls: its log of standard output, and putting it
// back to power-on when the machine starts.
#pragma once

#include <string>

namespace pc::interno {

// What was written through the console since the machine started: all of
// it up to half a megabyte, then the latest 256 KB at least.
std::string& registro_consola();
// Power-on: the log empty, and a cursor hidden on the terminal shown again
// (the machine starts with its cursor normal).
void reinicia_consola();

}  // namespace pc::interno
