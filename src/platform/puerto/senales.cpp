// SIGINT, SIGTERM and SIGHUP end the program as closing the window does.
// The handler only raises a flag; the backends look at it where they already
// take the window's events, so the close action runs at a safe point.
#include "senales.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace pc {

namespace {

volatile std::sig_atomic_t senal_recibida = 0;

void al_recibir(int) { senal_recibida = 1; }

}  // namespace

namespace interno {

void vigila_senales() {
  struct sigaction accion {};
  accion.sa_handler = al_recibir;
  sigemptyset(&accion.sa_mask);
  accion.sa_flags = SA_RESTART;
  sigset_t nuestras;
  sigemptyset(&nuestras);
  for (int senal : {SIGINT, SIGTERM, SIGHUP}) {
    // One ignored since the program was started (nohup, a background job)
    // stays ignored, as the one who started it asked.
    struct sigaction antes {};
    if (sigaction(senal, nullptr, &antes) == 0 && antes.sa_handler == SIG_IGN) continue;
    sigaction(senal, &accion, nullptr);
    sigaddset(&nuestras, senal);
  }
  // One blocked by whoever started the program would never reach it; one
  // already pending is taken now, at the program's first poll.
  sigprocmask(SIG_UNBLOCK, &nuestras, nullptr);
  // A reader gone from a pipe on standard output, or a display's socket
  // closed by its server: the write fails and the program goes on to its
  // way out, rather than dying before the hall of fame is saved.
  std::signal(SIGPIPE, SIG_IGN);
}

bool senal_de_cierre() {
  if (senal_recibida == 0) return false;
  senal_recibida = 0;
  return true;
}

bool salida_a_la_vista() { return true; }

void avisa_en_una_caja(const char*) {}

}  // namespace interno
}  // namespace pc
