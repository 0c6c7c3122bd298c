// The settings' INI reader for the browser, where the system's inih is not
// there to link: the page writes the player's settings (kept in the
// browser's storage) as a zumbel.ini, and this reads it as inih does with
// Debian's build options: [sections], name = value or name: value, whole
// comment lines after ';' or '#', comments after " ;", a UTF-8 mark at the
// start, lines of up to 200 bytes, and indented lines continuing the value
// above. The handler's 0 marks a line as faulty; the first such line's
// number is returned.
#include <ini.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int LINEA_MAXIMA = 200;

std::string recorta(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// What comes before an inline comment: a ';' after whitespace.
std::string sin_comentario(const std::string& s) {
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i] == ';' && std::isspace(static_cast<unsigned char>(s[i - 1]))) return s.substr(0, i);
  return s;
}

int lee(ini_reader lector, void* flujo, ini_handler manejador, void* usuario) {
  char linea[LINEA_MAXIMA];
  std::string seccion, nombre_previo;
  int numero = 0, error = 0;
  while (lector(linea, LINEA_MAXIMA, flujo) != nullptr) {
    ++numero;
    std::string texto = linea;
    if (numero == 1 && texto.compare(0, 3, "\xEF\xBB\xBF") == 0) texto.erase(0, 3);
    const bool sangrada = !texto.empty() && (texto[0] == ' ' || texto[0] == '\t');
    const std::string limpia = recorta(texto);
    if (limpia.empty() || limpia[0] == ';' || limpia[0] == '#') continue;
    if (sangrada && !nombre_previo.empty()) {
      const std::string valor = recorta(sin_comentario(limpia));
      if (!manejador(usuario, seccion.c_str(), nombre_previo.c_str(), valor.c_str()) && !error) error = numero;
      continue;
    }
    if (limpia[0] == '[') {
      const std::size_t fin = limpia.find(']');
      if (fin == std::string::npos) {
        if (!error) error = numero;
        continue;
      }
      seccion = limpia.substr(1, fin - 1);
      nombre_previo.clear();
      continue;
    }
    const std::string sin = sin_comentario(limpia);
    const std::size_t igual = sin.find_first_of("=:");
    if (igual == std::string::npos) {
      if (!error) error = numero;
      continue;
    }
    nombre_previo = recorta(sin.substr(0, igual));
    const std::string valor = recorta(sin.substr(igual + 1));
    if (!manejador(usuario, seccion.c_str(), nombre_previo.c_str(), valor.c_str()) && !error) error = numero;
  }
  return error;
}

struct CADENA_LEIDA {
  const char* resto;
};

char* de_cadena(char* destino, int cuantos, void* flujo) {
  auto& c = *static_cast<CADENA_LEIDA*>(flujo);
  if (*c.resto == '\0' || cuantos < 2) return nullptr;
  int n = 0;
  while (n < cuantos - 1 && c.resto[n] != '\0') {
    destino[n] = c.resto[n];
    if (c.resto[n++] == '\n') break;
  }
  destino[n] = '\0';
  c.resto += n;
  return destino;
}

}  // namespace

extern "C" {

int ini_parse_stream(ini_reader lector, void* flujo, ini_handler manejador, void* usuario) {
  return lee(lector, flujo, manejador, usuario);
}

int ini_parse_string(const char* texto, ini_handler manejador, void* usuario) {
  CADENA_LEIDA c{texto};
  return lee(de_cadena, &c, manejador, usuario);
}

// The settings are read through ini_parse_stream; a file by name is none.
int ini_parse(const char*, ini_handler, void*) { return -1; }
}
