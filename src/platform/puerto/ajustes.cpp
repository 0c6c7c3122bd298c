// Reading zumbel.ini. The file is never required and never stops the
// game: a line that cannot be taken is named on standard error with its
// number, and its setting keeps the default.
#include "ajustes.h"

#include <ini.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "ajustes_interno.h"
#include "ajustes_tabla.h"
#include "ficheros.h"
#include "sistema.h"

namespace pc {

namespace interno {

bool lee_logico(const char* v, bool& r) {
  for (const char* si : {"si", "sí", "yes", "true", "on", "1"})
    if (strcasecmp(v, si) == 0) return r = true;
  for (const char* no : {"no", "false", "off", "0"})
    if (strcasecmp(v, no) == 0) return !(r = false);
  return false;
}

// A whole number in decimal digits, taken only when the value as written
// lies within [minimo, maximo]: nothing wraps.
bool lee_entero(const char* v, long long minimo, long long maximo, int& r) {
  char* fin;
  errno = 0;
  long long n = std::strtoll(v, &fin, 10);
  if (fin == v || *fin != '\0' || errno != 0 || n < minimo || n > maximo) return false;
  r = static_cast<int>(n);
  return true;
}

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr long MAYOR_FICHERO = 64 * 1024;

// The whole of a small regular file, through the file service: opened
// without blocking, so that a FIFO, a terminal or a device named by mistake
// never holds the start up, refused unless it is a regular file (or a link
// to one), and never read past the length it had when opened. False, with
// why; `no_esta` when there is no such file at all.
bool lee_entero_el_fichero(const std::string& fichero, std::string& texto, std::string& por_que, bool& no_esta) {
  no_esta = false;
  ARCHIVO* f = abre_archivo(fichero.c_str());
  if (!f) {
    std::error_code error;
    const std::filesystem::file_status st = std::filesystem::status(fichero, error);
    no_esta = !std::filesystem::exists(st);
    if (no_esta) por_que = error ? error.message() : std::strerror(ENOENT);
    else if (std::filesystem::is_directory(st)) por_que = std::strerror(EISDIR);
    else if (!std::filesystem::is_regular_file(st)) por_que = "not a regular file";
    else por_que = "it cannot be opened";
    return false;
  }
  const long largo = largo_archivo(f);
  bool bien = largo <= MAYOR_FICHERO;
  if (!bien) por_que = "larger than a settings file can be";
  else {
    texto.assign(static_cast<std::size_t>(largo), '\0');
    texto.resize(lee_archivo(f, texto.data(), texto.size()));
  }
  cierra_archivo(f);
  return bien;
}

}  // namespace interno

namespace {

using interno::lee_entero;
using interno::lee_entero_el_fichero;
using interno::lee_logico;

AJUSTES los_ajustes;

std::string sin_blancos(const char* s) {
  std::string r = s;
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.pop_back();
  std::size_t i = 0;
  while (i < r.size() && (r[i] == ' ' || r[i] == '\t')) ++i;
  return r.substr(i);
}

// The main menu's own keys, which a setting may not take from it: bound to
// a game key or made the mute, the choice could not be made any more.
bool es_del_menu(int posicion, std::string& mala) {
  static const struct {
    int posicion;
    const char* eleccion;
  } MENU[] = {{0x02, "1 chooses PARTIDA NUEVA"},
              {0x03, "2 chooses JUGAR FASE"},
              {0x04, "3 chooses HALL OF FAME"},
              {0x05, "4 chooses SALIR"},
              {0x25, "K shows the makers' screen"}};
  for (const auto& m : MENU)
    if (m.posicion == posicion) {
      mala = std::string("a key the main menu does not use (") + m.eleccion + " there)";
      return true;
    }
  return false;
}

// A list of up to four key names separated by commas; empty is none.
bool lee_teclas(const char* v, int (&teclas)[TECLAS_POR_ACCION], std::string& mala) {
  int nuevas[TECLAS_POR_ACCION] = {};
  int n = 0;
  std::string resto = v;
  while (!resto.empty()) {
    std::size_t coma = resto.find(',');
    std::string nombre = sin_blancos(resto.substr(0, coma).c_str());
    resto = coma == std::string::npos ? "" : resto.substr(coma + 1);
    if (nombre.empty() && resto.empty() && n == 0) break;
    int p = posicion_tecla(nombre.c_str());
    if (p == 0 || n == TECLAS_POR_ACCION) {
      mala = p == 0 ? "key names (no key is called '" + nombre + "')" : "at most four keys";
      return false;
    }
    if (es_del_menu(p, mala)) return false;
    nuevas[n++] = p;
  }
  std::memcpy(teclas, nuevas, sizeof nuevas);
  return true;
}

// The window's size as written: auto, a scale, or WIDTHxHEIGHT.
bool lee_ventana(const AJUSTE& fila, const char* v, AJUSTES& a) {
  int n, w, h;
  if (strcasecmp(v, "auto") == 0) {
    a.escala = a.ancho = a.alto = 0;
    return true;
  }
  if (lee_entero(v, fila.minimo, fila.maximo, n)) {
    a.escala = n;
    a.ancho = a.alto = 0;
    return true;
  }
  const char* x = std::strpbrk(v, "xX");
  if (!x) return false;
  std::string ancho(v, x);
  if (!lee_entero(ancho.c_str(), 320, 16384, w) || !lee_entero(x + 1, 200, 16384, h)) return false;
  a.escala = 0;
  a.ancho = w;
  a.alto = h;
  return true;
}

// Sets one row from its text; false, with what it wants, when the text
// is not one of its values.
bool toma_fila(const AJUSTE& fila, AJUSTES& a, const char* valor, std::string& quiere) {
  bool bien = false;
  std::string por_que;
  std::visit(
      [&](auto campo) {
        if constexpr (std::is_same_v<decltype(campo), std::monostate>) {
          bien = lee_ventana(fila, valor, a);
        } else {
          using TIPO = std::remove_reference_t<decltype(campo(a))>;
          TIPO& destino = campo(a);
          if constexpr (std::is_same_v<TIPO, int[TECLAS_POR_ACCION]>) {
            bien = lee_teclas(valor, destino, por_que);
          } else if constexpr (std::is_same_v<TIPO, std::string>) {
            if (fila.clase == CLASE_AJUSTE::DIRECCION)
              bien = *valor == '\0' || strncasecmp(valor, "https://", 8) == 0 || strncasecmp(valor, "http://", 7) == 0;
            else bien = *valor != '\0';
            if (bien) destino = valor;
          } else if (fila.clase == CLASE_AJUSTE::ELECCION) {
            for (const OPCION& o : fila.opciones)
              if (strcasecmp(valor, o.palabra) == 0) {
                destino = static_cast<TIPO>(o.valor);
                bien = true;
              }
          } else if constexpr (std::is_same_v<TIPO, bool>) {
            bien = lee_logico(valor, destino);
          } else if constexpr (std::is_same_v<TIPO, int>) {
            if (fila.clase == CLASE_AJUSTE::TECLA) {
              int p = posicion_tecla(valor);
              bien = (p != 0 || *valor == '\0') && !es_del_menu(p, por_que);
              if (bien) destino = p;
            } else {
              bien = lee_entero(valor, fila.minimo, fila.maximo, destino);
            }
          }
        }
      },
      fila.campo);
  if (!bien) quiere = por_que.empty() ? valores_admitidos(fila, "'", "'") : por_que;
  return bien;
}

const AJUSTE* fila_de(const char* seccion, const char* clave) {
  for (const AJUSTE& f : tabla_de_ajustes())
    if (strcasecmp(seccion, f.seccion) == 0 && strcasecmp(clave, f.clave) == 0) return &f;
  return nullptr;
}

// The reading in progress: the file's bytes, where the next line starts,
// the file's name for messages and the number of the line inih is on (it
// reads one line through `lee_linea` at a time).
struct LECTURA {
  const std::string* texto;
  std::size_t siguiente = 0;
  const char* fichero;
  int linea = 0;
  AJUSTES* a;
};

// One setting; after saying why, a line that cannot be taken is passed over.
int toma(void* usuario, const char* seccion, const char* clave, const char* valor) {
  LECTURA& l = *static_cast<LECTURA*>(usuario);
  const AJUSTE* fila = fila_de(seccion, clave);
  std::string quiere;
  if (!fila)
    std::fprintf(stderr, "ZUM-BEL: %s:%d: no setting '%s' in [%s]; ignored\n", l.fichero, l.linea, clave, seccion);
  else if (!toma_fila(*fila, *l.a, valor, quiere))
    std::fprintf(stderr, "ZUM-BEL: %s:%d: [%s] %s = '%s': wants %s; the default is kept\n", l.fichero, l.linea, seccion,
                 clave, valor, quiere.c_str());
  return 1;
}

// inih's line reader, counting lines. A line ends at LF, CR LF or a lone
// CR. A line inih would refuse (neither a section, a setting, a comment
// nor blank), one too long for it, and one holding a NUL byte are named
// here, and inih sees the last two blank.
char* lee_linea(char* texto, int cuantos, void* usuario) {
  LECTURA& l = *static_cast<LECTURA*>(usuario);
  const std::string& t = *l.texto;
  if (l.siguiente >= t.size()) return nullptr;
  std::size_t fin = t.find_first_of("\r\n", l.siguiente);
  if (fin == std::string::npos) fin = t.size();
  std::string s = t.substr(l.siguiente, fin - l.siguiente);
  l.siguiente = fin + (fin + 1 < t.size() && t[fin] == '\r' && t[fin + 1] == '\n' ? 2 : 1);
  ++l.linea;
  std::strcpy(texto, "\n");
  if (s.find('\0') != std::string::npos) {
    std::fprintf(stderr, "ZUM-BEL: %s:%d: the line holds a NUL byte; ignored\n", l.fichero, l.linea);
    return texto;
  }
  if (s.size() + 2 > static_cast<std::size_t>(cuantos)) {
    std::fprintf(stderr, "ZUM-BEL: %s:%d: the line is too long; ignored\n", l.fichero, l.linea);
    return texto;
  }
  std::memcpy(texto, s.c_str(), s.size());
  std::strcpy(texto + s.size(), "\n");
  s = sin_blancos(s.c_str());
  if (l.linea == 1 && s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  bool bien = s.empty() || s[0] == ';' || s[0] == '#' || (s[0] == '[' && s.find(']') != std::string::npos) ||
              s.find('=') != std::string::npos || s.find(':') != std::string::npos;
  if (!bien)
    std::fprintf(stderr, "ZUM-BEL: %s:%d: '%s' is not a setting (name = value); ignored\n", l.fichero, l.linea,
                 s.c_str());
  return texto;
}

}  // namespace

AJUSTES::AJUSTES() {
  std::string quiere;
  for (const AJUSTE& f : tabla_de_ajustes()) toma_fila(f, *this, defecto_aqui(f), quiere);
}

const AJUSTES& ajustes() { return los_ajustes; }

std::string valores_admitidos(const AJUSTE& a, const char* abre, const char* cierra) {
  auto cita = [&](const std::string& p) { return abre + p + cierra; };
  switch (a.clase) {
    case CLASE_AJUSTE::LOGICO: return cita("si") + " or " + cita("no");
    case CLASE_AJUSTE::ENTERO:
      return "a whole number from " + std::to_string(a.minimo) + " to " + std::to_string(a.maximo);
    case CLASE_AJUSTE::ELECCION: {
      std::string r;
      for (std::size_t i = 0; i < a.opciones.size(); ++i)
        r += (i == 0 ? "" : i + 1 == a.opciones.size() ? " or " : ", ") + cita(a.opciones[i].palabra);
      return r;
    }
    case CLASE_AJUSTE::TECLA: return "a key name, or nothing for none";
    case CLASE_AJUSTE::TECLAS: return "up to four key names separated by commas, or nothing";
    case CLASE_AJUSTE::CARPETA: return "a folder";
    case CLASE_AJUSTE::DIRECCION: return "an address starting with " + cita("https://") + ", or nothing for none";
    case CLASE_AJUSTE::VENTANA:
      return cita("auto") + ", a scale from " + std::to_string(a.minimo) + " to " + std::to_string(a.maximo) +
             ", or a size such as " + cita("1280x960");
  }
  return "";
}

std::string valor_como_texto(const AJUSTE& fila, const AJUSTES& leidos) {
  AJUSTES a = leidos;
  std::string r;
  std::visit(
      [&](auto campo) {
        if constexpr (std::is_same_v<decltype(campo), std::monostate>) {
          r = a.ancho > 0    ? std::to_string(a.ancho) + "x" + std::to_string(a.alto)
              : a.escala > 0 ? std::to_string(a.escala)
                             : "auto";
        } else {
          using TIPO = std::remove_reference_t<decltype(campo(a))>;
          const TIPO& v = campo(a);
          if constexpr (std::is_same_v<TIPO, int[TECLAS_POR_ACCION]>) {
            for (int p : v)
              if (p != 0) r += (r.empty() ? "" : ", ") + std::string(nombre_de_tecla(p));
          } else if constexpr (std::is_same_v<TIPO, std::string>) {
            r = v;
          } else if (fila.clase == CLASE_AJUSTE::ELECCION) {
            for (const OPCION& o : fila.opciones)
              if (static_cast<int>(v) == o.valor) r = o.palabra;
          } else if constexpr (std::is_same_v<TIPO, bool>) {
            r = v ? "si" : "no";
          } else if constexpr (std::is_same_v<TIPO, int>) {
            r = fila.clase == CLASE_AJUSTE::TECLA ? nombre_de_tecla(v) : std::to_string(v);
          }
        }
      },
      fila.campo);
  return r;
}

namespace interno {

std::vector<AJUSTE_ESCRITO> ajustes_escritos(bool solo_los_del_camino) {
  std::vector<AJUSTE_ESCRITO> r;
  for (const AJUSTE& f : tabla_de_ajustes())
    if (f.cambia_el_camino || !solo_los_del_camino) r.push_back({f.seccion, f.clave, valor_como_texto(f, los_ajustes)});
  return r;
}

bool pon_ajuste(const AJUSTE_ESCRITO& ajuste, std::string& por_que) {
  const AJUSTE* fila = fila_de(ajuste.seccion.c_str(), ajuste.clave.c_str());
  if (!fila) {
    por_que = "no setting '" + ajuste.clave + "' in [" + ajuste.seccion + "]";
    return false;
  }
  AJUSTES a = los_ajustes;
  std::string quiere;
  if (!toma_fila(*fila, a, ajuste.valor.c_str(), quiere)) {
    por_que = "[" + ajuste.seccion + "] " + ajuste.clave + " = '" + ajuste.valor + "': wants " + quiere;
    return false;
  }
  los_ajustes = a;
  return true;
}

void lee_ajustes() {
  los_ajustes = AJUSTES();
  los_ajustes.carpeta_salon = los_ajustes.carpeta_capturas = carpeta_del_jugador();
  std::string fichero;
  bool pedido;
  if (const char* nombrado = std::getenv("ZUMBEL_AJUSTES")) {
    if (*nombrado == '\0') return;  // none at all
    fichero = nombrado;
    pedido = true;
    std::size_t barra = fichero.rfind('/');
    los_ajustes.carpeta = barra == std::string::npos ? "." : fichero.substr(0, barra == 0 ? 1 : barra);
  } else {
    los_ajustes.carpeta = carpeta_de_ajustes();
    if (los_ajustes.carpeta.empty()) return;
    fichero = los_ajustes.carpeta + "/zumbel.ini";
    pedido = false;
  }
  std::string texto, por_que;
  bool no_esta;
  if (!lee_entero_el_fichero(fichero, texto, por_que, no_esta)) {
    // The file in the config folder is not required; one named is.
    if (pedido || !no_esta)
      std::fprintf(stderr, "ZUM-BEL: %s: cannot read the settings (%s); the defaults are used\n", fichero.c_str(),
                   por_que.c_str());
    // A file named by mistake makes no folder for the window's state.
    if (pedido) los_ajustes.carpeta.clear();
    return;
  }
  LECTURA l{&texto, 0, fichero.c_str(), 0, &los_ajustes};
  ini_parse_stream(lee_linea, &l, toma, &l);
}

void codigos_de(TECLA_JUEGO t, std::uint8_t& ascii, std::uint8_t& scan) {
  // The arrows, '+' and '-' of the keypad, Esc, and Space for the pause
  // (any key the game does not know pauses it).
  static const std::uint8_t CODIGOS[TECLAS_JUEGO][2] = {{0, 72},     {0, 80},     {0, 75}, {0, 77},
                                                        {'+', 0x4E}, {'-', 0x4A}, {27, 1}, {' ', 0x39}};
  ascii = CODIGOS[static_cast<int>(t)][0];
  scan = CODIGOS[static_cast<int>(t)][1];
}

bool tecla_atada(int posicion, std::uint8_t& ascii, std::uint8_t& scan) {
  if (posicion == 0) return false;
  for (int i = 0; i < TECLAS_JUEGO; ++i)
    for (int p : los_ajustes.teclas[i])
      if (p == posicion) {
        codigos_de(static_cast<TECLA_JUEGO>(i), ascii, scan);
        return true;
      }
  return false;
}

void crea_carpetas(const std::string& carpeta) {
  for (std::size_t i = 1; i <= carpeta.size(); ++i)
    if (i == carpeta.size() || carpeta[i] == '/') crea_carpeta(carpeta.substr(0, i));
}

}  // namespace interno
}  // namespace pc
