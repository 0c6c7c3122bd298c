/*
 * Renders the world table as one complete HTML string, its style inline, for the caller to send.
 * Rows are shown in the order given and numbered from 1, so the caller must pass them best first.
 * An empty list still yields a full page, with one row saying so.
 */
#include <string>

#include "nombres.h"
#include "servidor.h"

namespace salon {

std::string pagina_salon(const std::vector<FILA>& filas) {
  std::string h =
      "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>ZUM-BEL: sal\u00f3n de la fama mundial</title>\n<link rel=\"icon\" href=\"data:,\">\n"
      "<style>body{background:#000;color:#ff0;font-family:monospace}table{border-collapse:collapse}"
      "td,th{padding:2px 12px;text-align:right}td.nombre{text-align:left}a{color:#0ff}</style>\n"
      "</head>\n<body>\n<h1>ZUM-BEL: sal\u00f3n de la fama mundial</h1>\n"
      "<p>Every score here was earned: the server played each game back before keeping it.</p>\n"
      "<table id=\"salon\">\n<tr><th>Puesto</th><th>Nombre</th><th>Puntos</th><th>Nivel</th><th>Fecha</th>"
      "<th>Repetici\u00f3n</th></tr>\n";
  int puesto = 0;
  for (const FILA& f : filas) {
    const std::string id = std::to_string(f.id);
    char nivel[8];
    // At least two digits: level 7 reads 07 and 12 stays 12.
    std::snprintf(nivel, sizeof nivel, "%02d", f.nivel);
    // The name is decoded before it is escaped, as escapa_html works on UTF-8 and not on the
    // game's bytes.
    h += "<tr><td>" + std::to_string(++puesto) + "</td><td class=\"nombre\">" + escapa_html(cp437_a_utf8(f.nombre)) +
         "</td><td>" + std::to_string(f.puntos) + "</td><td>" + nivel + "</td><td>" + escapa_html(f.fecha) +
         "</td><td><a href=\"/jugar/index.html?repeticion=/api/partidas/" + id + ".zrec\">ver</a></td></tr>\n";
  }
  if (filas.empty()) h += "<tr><td colspan=\"6\">No game has been verified yet.</td></tr>\n";
  h += "</table>\n</body>\n</html>\n";
  return h;
}

}  // namespace salon
