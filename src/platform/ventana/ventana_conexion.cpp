// The window's connection to the X server going away (the server ended,
// the desktop session logged out) is a way out like the close button.
//
// Xlib reports it to its I/O error handler from inside whatever call found
// the connection dead, and ends the process if the handler returns; every
// later call on that connection fails, blocks or spins. So the handler
// never returns: it marks the display lost (from then on the window's code
// touches neither SDL's video nor the window) and runs the close action
// there and then: the exit screen, on the text screen and standard output
// only, the hall of fame saved, and the end of the process. A dead
// connection found again, or found while the process is already ending,
// ends it at once with the status it was ending with.
//
// The window destroyed by another program (xdotool windowclose, a client
// that kills windows) leaves the connection alive but makes the next call
// on the window fail with BadWindow, which Xlib's default handler answers
// by ending the process, with SDL midway through a call. It is taken the
// same way: the window is gone, so nothing touches it again, and the close
// action runs.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "maquina.h"
#include "ventana_interna.h"

namespace pc::interno::ventana {

namespace {

bool perdida = false;
bool terminando = false;
int estado_final = 0;

int al_perder_conexion(Display*) {
  std::fflush(stdout);
  if (terminando) _exit(estado_final);
  if (perdida) _exit(ESTADO_SIN_PANTALLA);
  perdida = true;
  std::fputs("ZUM-BEL: the display went away; leaving through the exit screen.\n", stderr);
  ventana_cerrada();
  // The close action did not end the process (a message waiting for its
  // key, say): with no display the program cannot go on.
  std::exit(ESTADO_SIN_PANTALLA);
}

// Only the errors of a window or a drawable no longer there; any other
// goes to the handler that was in place.
int (*error_anterior)(Display*, XErrorEvent*) = nullptr;
int al_error_x(Display* d, XErrorEvent* e) {
  if (e->error_code != BadWindow && e->error_code != BadDrawable) return error_anterior ? error_anterior(d, e) : 0;
  if (perdida || terminando) return 0;  // already on its way out: nothing more to do
  std::fflush(stdout);
  perdida = true;
  std::fputs("ZUM-BEL: the window was destroyed by another program; leaving through the exit screen.\n", stderr);
  ventana_cerrada();
  std::exit(ESTADO_SIN_PANTALLA);
}

}  // namespace

bool pantalla_perdida() { return perdida; }

void vigila_conexion() {
  // Only when SDL's video runs on X, which has loaded libX11 by now: the
  // handler is one for the whole process.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using MANEJADOR = int (*)(Display*);
  auto pon = reinterpret_cast<MANEJADOR (*)(MANEJADOR)>(dlsym(x11, "XSetIOErrorHandler"));
  if (pon) pon(al_perder_conexion);
  using MANEJADOR_ERROR = int (*)(Display*, XErrorEvent*);
  auto pon_error = reinterpret_cast<MANEJADOR_ERROR (*)(MANEJADOR_ERROR)>(dlsym(x11, "XSetErrorHandler"));
  if (pon_error) {
    MANEJADOR_ERROR anterior = pon_error(al_error_x);
    if (anterior != al_error_x) error_anterior = anterior;
  }
  dlclose(x11);
}

void fin_del_proceso(int estado) {
  terminando = true;
  estado_final = estado;
}

}  // namespace pc::interno::ventana
