// The settings' INI reader where the system's inih cannot be linked (the
// Windows build and the page), behind the calls of inih's interface the
// settings use (ini.h). It reads as Debian's build of inih reads, so a
// zumbel.ini means the same everywhere: a UTF-8 mark
// first is skipped; ';' or '#' first on a line is a comment, and ';' after
// a blank ends a value; "[name]" opens a section, its name as written
// between the brackets; "name = value" or "name : value", both trimmed; a
// line that starts with blanks continues the last name with another
// value; lines of up to 199 characters. A line that is none of these is
// counted and the rest still read: the answer is the number of the first
// line the reader or the handler refused, 0 when none was.
#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int LINEA_MAXIMA = 200;
constexpr std::size_t NOMBRE_MAXIMO = 50;

bool es_blanco(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

char* sin_blancos_detras(char* s) {
  char* p = s + std::strlen(s);
  while (p > s && es_blanco(*--p)) *p = '\0';
  return s;
}

char* sin_blancos_delante(char* s) {
  while (*s && es_blanco(*s)) ++s;
  return s;
}

// The first of `busca` in s, or the ';' of a comment after a blank, or
// the end.
char* hasta(char* s, const char* busca) {
  bool tras_blanco = false;
  while (*s && !(busca && std::strchr(busca, *s)) && !(tras_blanco && *s == ';')) {
    tras_blanco = es_blanco(*s);
    ++s;
  }
  return s;
}

void copia(char* destino, const char* origen, std::size_t cabe) {
  const std::size_t n = std::min(std::strlen(origen), cabe - 1);  // a longer name is cut
  std::memcpy(destino, origen, n);
  destino[n] = '\0';
}

}  // namespace

extern "C" {

int ini_parse_stream(ini_reader lee, void* fuente, ini_handler toma, void* usuario) {
  char linea[LINEA_MAXIMA];
  char seccion[NOMBRE_MAXIMO] = "";
  char ultimo[NOMBRE_MAXIMO] = "";
  int numero = 0, error = 0;
  auto falla = [&] {
    if (error == 0) error = numero;
  };
  while (lee(linea, LINEA_MAXIMA, fuente) != nullptr) {
    ++numero;
    char* s = linea;
    if (numero == 1 && std::strncmp(s, "\xEF\xBB\xBF", 3) == 0) s += 3;
    s = sin_blancos_delante(sin_blancos_detras(s));
    if (*s == ';' || *s == '#') continue;
    if (*ultimo && *s && s > linea) {
      char* fin = hasta(s, nullptr);
      *fin = '\0';
      sin_blancos_detras(s);
      if (!toma(usuario, seccion, ultimo, s)) falla();
    } else if (*s == '[') {
      char* fin = hasta(s + 1, "]");
      if (*fin == ']') {
        *fin = '\0';
        copia(seccion, s + 1, sizeof seccion);
        *ultimo = '\0';
      } else {
        falla();
      }
    } else if (*s) {
      char* fin = hasta(s, "=:");
      if (*fin != '=' && *fin != ':') {
        falla();
        continue;
      }
      *fin = '\0';
      char* nombre = sin_blancos_detras(s);
      char* valor = fin + 1;
      *hasta(valor, nullptr) = '\0';
      valor = sin_blancos_delante(valor);
      sin_blancos_detras(valor);
      copia(ultimo, nombre, sizeof ultimo);
      if (!toma(usuario, seccion, nombre, valor)) falla();
    }
  }
  return error;
}

// The text of a whole file, line by line as a file is read.
int ini_parse_string(const char* texto, ini_handler toma, void* usuario) {
  struct TEXTO {
    const char* resto;
  } t{texto};
  auto lee = [](char* linea, int cuantos, void* fuente) -> char* {
    TEXTO& t = *static_cast<TEXTO*>(fuente);
    if (*t.resto == '\0' || cuantos < 2) return nullptr;
    int n = 0;
    while (n < cuantos - 1 && t.resto[n] != '\0') {
      linea[n] = t.resto[n];
      if (t.resto[n++] == '\n') break;
    }
    linea[n] = '\0';
    t.resto += n;
    return linea;
  };
  return ini_parse_stream(lee, &t, toma, usuario);
}

int ini_parse(const char* fichero, ini_handler toma, void* usuario) {
  std::FILE* f = std::fopen(fichero, "r");
  if (!f) return -1;
  auto lee = [](char* texto, int cuantos, void* fuente) {
    return std::fgets(texto, cuantos, static_cast<std::FILE*>(fuente));
  };
  const int error = ini_parse_stream(lee, f, toma, usuario);
  std::fclose(f);
  return error;
}
}
