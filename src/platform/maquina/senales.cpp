// SIGINT and SIGTERM end the program as closing the window does. The
// handler only raises a flag; the backends look at it where they already
// take the window's events, so the close action runs at a safe point.
#include "senales.h"

#include <signal.h>

#include <csignal>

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
  sigaction(SIGINT, &accion, nullptr);
  sigaction(SIGTERM, &accion, nullptr);
}

bool senal_de_cierre() {
  if (senal_recibida == 0) return false;
  senal_recibida = 0;
  return true;
}

}  // namespace interno
}  // namespace pc
