// The window's remembered state, estado.ini in the settings folder: read
// as the settings are (never blocking, only a small regular file), saved
// as the hall of fame is.
#include <ini.h>
#include <strings.h>

#include <cstdio>
#include <string>
#include <utility>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "estado_ventana.h"
#include "ficheros.h"

namespace pc::interno {

std::string fichero_estado() { return ajustes().carpeta.empty() ? "" : ajustes().carpeta + "/estado.ini"; }

ESTADO lee_estado() {
  ESTADO e;
  std::string fichero = fichero_estado();
  if (fichero.empty()) return e;
  struct LEIDO {
    ESTADO* e;
    int campos = 0;
  } leido{&e};
  auto toma_estado = [](void* u, const char* seccion, const char* clave, const char* valor) -> int {
    LEIDO& l = *static_cast<LEIDO*>(u);
    int n;
    bool b;
    if (strcasecmp(seccion, "sonido") == 0 && strcasecmp(clave, "silencio") == 0 && lee_logico(valor, b))
      l.e->silencio = b;
    if (strcasecmp(seccion, "ventana") != 0 || !lee_entero(valor, -100000, 100000, n)) return 1;
    // No display is wider or taller than the largest window a setting asks for.
    if ((strcasecmp(clave, "ancho") == 0 || strcasecmp(clave, "alto") == 0) && (n < 100 || n > 16384)) return 1;
    for (auto [nombre, campo] : {std::pair{"x", &l.e->x}, {"y", &l.e->y}, {"ancho", &l.e->ancho}, {"alto", &l.e->alto}})
      if (strcasecmp(clave, nombre) == 0) {
        *campo = n;
        ++l.campos;
      }
    return 1;
  };
  // Read as the settings are: never blocking, only a small regular file.
  std::string texto, por_que;
  bool no_esta;
  if (!lee_entero_el_fichero(fichero, texto, por_que, no_esta) || texto.find('\0') != std::string::npos ||
      ini_parse_string(texto.c_str(), toma_estado, &leido) < 0)
    return e;
  e.hay_ventana = leido.campos == 4;
  return e;
}

void guarda_estado(const ESTADO& e) {
  std::string fichero = fichero_estado();
  if (fichero.empty()) return;
  crea_carpetas(ajustes().carpeta);
  char texto[512];
  int n = std::snprintf(texto, sizeof texto, "; Left by ZUM-BEL as it closed: the window's place and size%s.\n",
                        ajustes().recordar_silencio ? " and the mute" : "");
  if (e.hay_ventana)
    n += std::snprintf(texto + n, sizeof texto - n, "[ventana]\nx = %d\ny = %d\nancho = %d\nalto = %d\n", e.x, e.y,
                       e.ancho, e.alto);
  n += std::snprintf(texto + n, sizeof texto - n, "[sonido]\nsilencio = %s\n", e.silencio ? "si" : "no");
  // Saved as the hall of fame is: a new file of its own, put in place once
  // on disk; a linked estado.ini stays a link, a read-only one is kept.
  guarda_archivo(fichero.c_str(), texto, static_cast<std::size_t>(n));
}

}  // namespace pc::interno
