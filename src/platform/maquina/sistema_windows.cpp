// The host system's part on Windows. Names are UTF-8 throughout: the
// program's manifest makes it the code page of every narrow call.
#include <windows.h>

#include <cstdlib>

#include "sistema.h"

namespace pc::interno {

namespace {

std::string con_barras(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// The program's own folder, with '/'; empty if Windows does not say.
const std::string& carpeta_del_programa() {
  static const std::string carpeta = [] {
    char ruta[MAX_PATH * 4];
    const DWORD largo = GetModuleFileNameA(nullptr, ruta, sizeof ruta);
    if (largo == 0 || largo >= sizeof ruta) return std::string();
    std::string s = con_barras(std::string(ruta, largo));
    const std::size_t barra = s.rfind('/');
    return barra == std::string::npos ? std::string() : s.substr(0, barra);
  }();
  return carpeta;
}

// The folder and those above it.
void crea_carpetas_hasta(const std::string& carpeta) {
  for (std::size_t i = 1; i <= carpeta.size(); ++i)
    if (i == carpeta.size() || carpeta[i] == '/') crea_carpeta(carpeta.substr(0, i));
}

}  // namespace

std::string carpeta_de_ajustes() {
  const char* datos = std::getenv("APPDATA");
  if (!datos || !*datos) return "";
  return con_barras(datos) + "/ZUM-BEL";
}

std::string carpeta_del_jugador() {
  const std::string carpeta = carpeta_de_ajustes();
  return carpeta.empty() ? "." : carpeta;
}

void prepara_sistema() {
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  if (!carpeta_del_programa().empty()) SetCurrentDirectoryA(carpeta_del_programa().c_str());
}

void primera_tabla(const std::string& carpeta_salon) {
  if (carpeta_salon == "." || carpeta_del_programa().empty()) return;
  const std::string enviada = carpeta_del_programa() + "/zumbel3.dat";
  const std::string tabla = carpeta_salon + "/zumbel3.dat";
  if (existe(tabla) || !existe(enviada)) return;
  crea_carpetas_hasta(carpeta_salon);
  CopyFileA(enviada.c_str(), tabla.c_str(), TRUE);  // never over a table that appeared meanwhile
}

bool crea_carpeta(const std::string& carpeta) {
  return CreateDirectoryA(carpeta.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool reemplaza_fichero(const std::string& temporal, const std::string& destino) {
  return MoveFileExA(temporal.c_str(), destino.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool existe(const std::string& fichero) { return GetFileAttributesA(fichero.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace pc::interno
