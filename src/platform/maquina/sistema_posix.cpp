// The host system's part on POSIX.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "sistema.h"

namespace pc::interno {

std::string carpeta_de_ajustes() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative path is passed over, as the XDG rules ask, and HOME tried.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zumbel";
  const char* casa = std::getenv("HOME");
  if (casa && casa[0] == '/') return std::string(casa) + "/.config/zumbel";
  return "";
}

std::string carpeta_del_jugador() { return "."; }

void prepara_sistema() {}

void primera_tabla(const std::string&) {}

// errno counts only once mkdir has failed, so an older error cannot mislead.
bool crea_carpeta(const std::string& carpeta) { return mkdir(carpeta.c_str(), 0755) == 0 || errno == EEXIST; }

bool reemplaza_fichero(const std::string& temporal, const std::string& destino) {
  // rename cannot cross file systems: with the two names on different ones this is false.
  return std::rename(temporal.c_str(), destino.c_str()) == 0;
}

// access follows links, so a dangling one counts as absent.
bool existe(const std::string& fichero) { return access(fichero.c_str(), F_OK) == 0; }

}  // namespace pc::interno
