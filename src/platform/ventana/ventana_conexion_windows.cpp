// On Windows the desktop does not go away under a running program as an X
// server can: the end of the session reaches it as an event instead
// (senales_windows.cpp), and the display is never lost.
#include "ventana_interna.h"

namespace pc::interno::ventana {

bool pantalla_perdida() { return false; }

void vigila_conexion() {}

void fin_del_proceso(int) {}

}  // namespace pc::interno::ventana
