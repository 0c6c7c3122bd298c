// The HTTP service: its options, and serving until a signal ends it.
// Called by principal.cpp.
#pragma once

#include <string>
#include <vector>

#include "almacen.h"
#include "verificacion.h"

namespace salon {

struct OPCIONES {
  std::string base;
  std::string direccion = "127.0.0.1";
  int puerto = 8080;
  std::string datos;  // the released data files replays run over
  std::string web;    // the page's folder served on /jugar/, when given
  LIMITES limites;
  int verificaciones = 2;      // replays at once
  int envios_por_minuto = 30;  // per address; 0 for no bound
  bool tras_proxy = false;     // the address is the proxy's X-Forwarded-For
};

int sirve(const OPCIONES& o, ALMACEN& almacen);

// The world table as a page: rank, name, score, level, date, and a link
// that plays each game back in the page.
std::string pagina_salon(const std::vector<FILA>& filas);

}  // namespace salon
