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
#include <string>
#include <utility>

#include "ajustes_interno.h"
#include "sistema.h"

namespace pc {

namespace {

// The one set of settings for the program. lee_ajustes fills it, and ajustes(), tecla_atada,
// fichero_estado and guarda_estado read it, so they give the player's choices only after
// lee_ajustes has run. Nothing here locks it.
AJUSTES los_ajustes;

// Keys that share a low byte are told apart by 0x100: Enter is 0x1C and KeypadEnter 0x11C. No
// entry has position 0, which leaves 0 free to mean "no key" wherever a position is stored.
struct NOMBRE_TECLA {
  const char* nombre;
  int posicion;
};

// Every key a settings file may name, by its place on the PC keyboard.
// clang-format off
const NOMBRE_TECLA NOMBRES[] = {
    {"Esc", 0x01}, {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06}, {"6", 0x07},
    {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B}, {"Minus", 0x0C}, {"Equals", 0x0D},
    {"Backspace", 0x0E}, {"Tab", 0x0F}, {"Q", 0x10}, {"W", 0x11}, {"E", 0x12}, {"R", 0x13},
    {"T", 0x14}, {"Y", 0x15}, {"U", 0x16}, {"I", 0x17}, {"O", 0x18}, {"P", 0x19},
    {"LeftBracket", 0x1A}, {"RightBracket", 0x1B}, {"Enter", 0x1C}, {"LCtrl", 0x1D}, {"A", 0x1E},
    {"S", 0x1F}, {"D", 0x20}, {"F", 0x21}, {"G", 0x22}, {"H", 0x23}, {"J", 0x24}, {"K", 0x25},
    {"L", 0x26}, {"Semicolon", 0x27}, {"Apostrophe", 0x28}, {"Grave", 0x29}, {"LShift", 0x2A},
    {"Backslash", 0x2B}, {"Z", 0x2C}, {"X", 0x2D}, {"C", 0x2E}, {"V", 0x2F}, {"B", 0x30},
    {"N", 0x31}, {"M", 0x32}, {"Comma", 0x33}, {"Period", 0x34}, {"Slash", 0x35}, {"RShift", 0x36},
    {"Keypad*", 0x37}, {"LAlt", 0x38}, {"Space", 0x39}, {"CapsLock", 0x3A}, {"F1", 0x3B},
    {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41},
    {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"Keypad7", 0x47}, {"Keypad8", 0x48},
    {"Keypad9", 0x49}, {"Keypad-", 0x4A}, {"Keypad4", 0x4B}, {"Keypad5", 0x4C}, {"Keypad6", 0x4D},
    {"Keypad+", 0x4E}, {"Keypad1", 0x4F}, {"Keypad2", 0x50}, {"Keypad3", 0x51}, {"Keypad0", 0x52},
    {"Keypad.", 0x53}, {"F11", 0x57}, {"F12", 0x58}, {"KeypadEnter", 0x11C}, {"RCtrl", 0x11D},
    {"Keypad/", 0x135}, {"RAlt", 0x138}, {"Home", 0x147}, {"Up", 0x148}, {"PageUp", 0x149},
    {"Left", 0x14B}, {"Right", 0x14D}, {"End", 0x14F}, {"Down", 0x150}, {"PageDown", 0x151},
    {"Insert", 0x152}, {"Delete", 0x153},
};
// clang-format on

// The names of the game keys in the [teclas] section, in TECLA_JUEGO's order.
const char* const ACCIONES[TECLAS_JUEGO] = {"arriba",  "abajo",    "izquierda", "derecha",
                                            "acelera", "decelera", "abandona",  "pausa"};

// Strips spaces and tabs only. A line end stops the trimming from the right, which is why
// lee_linea calls this before and after removing it.
std::string sin_blancos(const char* s) {
  std::string r = s;
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t')) r.pop_back();
  std::size_t i = 0;
  while (i < r.size() && (r[i] == ' ' || r[i] == '\t')) ++i;
  return r.substr(i);
}

// The result says whether the text was understood; the value itself goes to `r`. On false `r` is
// untouched, so callers can pass the setting directly and keep its default.
bool lee_logico(const char* v, bool& r) {
  for (const char* si : {"si", "sí", "yes", "true", "on", "1"})
    if (strcasecmp(v, si) == 0) return r = true;
  // The assignment yields false, so it is negated: "no" is an understood answer too.
  for (const char* no : {"no", "false", "off", "0"})
    if (strcasecmp(v, no) == 0) return !(r = false);
  return false;
}

bool lee_entero(const char* v, int minimo, int maximo, int& r) {
  char* fin;
  // strtol sets errno on overflow but does not clear it on success, so an older error would spoil
  // a good number.
  errno = 0;
  long n = std::strtol(v, &fin, 10);
  // Refuses an empty text, anything after the digits ("12x"), an overflow, and a number outside
  // the limits. The limits are checked on the long, before it is narrowed to int, and `r` changes
  // only when all is well.
  if (fin == v || *fin != '\0' || errno != 0 || n < minimo || n > maximo) return false;
  r = static_cast<int>(n);
  return true;
}

// The reading in progress: the file's name for messages, and the number
// of the line inih is on (it reads one line through `lee_linea` at a time).
struct LECTURA {
  std::FILE* f;
  const char* fichero;
  int linea = 0;
  AJUSTES* a;
};

void desconocido(const LECTURA& l, const char* seccion, const char* clave) {
  std::fprintf(stderr, "ZUM-BEL: %s:%d: no setting '%s' in [%s]; ignored\n", l.fichero, l.linea, clave, seccion);
}

// A list of up to four key names separated by commas; empty is none.
bool lee_teclas(const char* v, int (&teclas)[TECLAS_POR_ACCION], std::string& mala) {
  // Filled aside and copied at the end, so a list with a mistake in its third name does not
  // replace the first two keys.
  int nuevas[TECLAS_POR_ACCION] = {};
  int n = 0;
  std::string resto = v;
  while (!resto.empty()) {
    // "Up, W" gives "Up" and then "W", each trimmed. With no comma left, `coma` is npos and substr
    // takes all the rest. A comma right at the end leaves nothing more to read and is accepted; an
    // empty name before another one is refused as unknown.
    std::size_t coma = resto.find(',');
    std::string nombre = sin_blancos(resto.substr(0, coma).c_str());
    resto = coma == std::string::npos ? "" : resto.substr(coma + 1);
    // Only blanks, with nothing read before: the action is left with no keys.
    if (nombre.empty() && resto.empty() && n == 0) break;
    int p = posicion_tecla(nombre.c_str());
    // The count is checked before the store below, so a fifth known name is refused rather than
    // written past the array.
    if (p == 0 || n == TECLAS_POR_ACCION) {
      mala = p == 0 ? "key names (no key is called '" + nombre + "')" : "at most four keys";
      return false;
    }
    nuevas[n++] = p;
  }
  // Copies all four places: the unused ones become 0 and erase keys from the defaults, and
  // tecla_atada never matches a 0.
  std::memcpy(teclas, nuevas, sizeof nuevas);
  return true;
}

// One setting; false (after saying why) when it cannot be taken.
int toma(void* usuario, const char* seccion, const char* clave, const char* valor) {
  LECTURA& l = *static_cast<LECTURA*>(usuario);
  AJUSTES& a = *l.a;
  // Sections and names are compared without regard to case.
  auto es = [&](const char* s, const char* k) { return strcasecmp(seccion, s) == 0 && strcasecmp(clave, k) == 0; };
  auto mal = [&](const char* quiere) {
    std::fprintf(stderr, "ZUM-BEL: %s:%d: [%s] %s = '%s': wants %s; the default is kept\n", l.fichero, l.linea, seccion,
                 clave, valor, quiere);
    // inih takes 0 as an error in the line. The message is already out, so a refused value counts
    // as handled, and `return mal(...)` both reports it and leaves.
    return 1;
  };
  int n;
  if (es("pantalla", "ventana")) {
    int w = 0, h = 0;
    // Catches anything after the size: "1280x960" fills two fields and passes, "1280x960p" fills
    // three and is refused.
    char x;
    if (strcasecmp(valor, "auto") == 0) a.escala = a.ancho = a.alto = 0;
    else if (lee_entero(valor, 1, 16, n)) {
      // A scale and a size exclude each other. Each form clears the other's fields, so when the
      // setting appears twice the later valid line wins whole.
      a.escala = n;
      a.ancho = a.alto = 0;
    } else if (std::sscanf(valor, "%dx%d%c", &w, &h, &x) == 2 && w >= 320 && h >= 200 && w <= 16384 && h <= 16384) {
      a.escala = 0;
      a.ancho = w;
      a.alto = h;
    } else return mal("'auto', a scale from 1 to 16, or a size such as 1280x960");
  } else if (es("pantalla", "completa")) {
    if (!lee_logico(valor, a.pantalla_completa)) return mal("'si' or 'no'");
  } else if (es("pantalla", "escalado")) {
    if (strcasecmp(valor, "caja") == 0) a.escalado = ESCALADO::CAJA_43;
    else if (strcasecmp(valor, "entero") == 0) a.escalado = ESCALADO::ENTERO;
    else return mal("'caja' or 'entero'");
  } else if (es("pantalla", "recordar")) {
    if (!lee_logico(valor, a.recordar_ventana)) return mal("'si' or 'no'");
  } else if (es("teclas", "silencio")) {
    // This branch must come before the general one for [teclas], whose ACCIONES do not include
    // "silencio". An empty value gives position 0 and leaves the mute without a key; a wrong name
    // gives 0 as well, so the text itself tells them apart.
    int p = posicion_tecla(valor);
    if (p == 0 && *valor != '\0') return mal("a key name");
    a.tecla_silencio = p;
  } else if (strcasecmp(seccion, "teclas") == 0) {
    for (int i = 0; i < TECLAS_JUEGO; ++i)
      if (strcasecmp(clave, ACCIONES[i]) == 0) {
        std::string por_que;
        if (!lee_teclas(valor, a.teclas[i], por_que)) return mal(por_que.c_str());
        return 1;
      }
    desconocido(l, seccion, clave);
  } else if (es("mando", "activo")) {
    if (!lee_logico(valor, a.mando)) return mal("'si' or 'no'");
  } else if (es("mando", "zona_muerta")) {
    if (!lee_entero(valor, 0, 90, a.zona_muerta)) return mal("a percentage from 0 to 90");
  } else if (es("sonido", "volumen")) {
    if (!lee_entero(valor, 0, 100, a.volumen)) return mal("a percentage from 0 to 100");
  } else if (es("sonido", "silencio")) {
    if (!lee_logico(valor, a.silencio)) return mal("'si' or 'no'");
  } else if (es("sonido", "recordar_silencio")) {
    if (!lee_logico(valor, a.recordar_silencio)) return mal("'si' or 'no'");
  } else if (es("pc", "sin_foco")) {
    if (strcasecmp(valor, "para") == 0) a.parar_sin_foco = true;
    else if (strcasecmp(valor, "sigue") == 0) a.parar_sin_foco = false;
    else return mal("'para' or 'sigue'");
  } else if (es("pc", "modelo")) {
    struct {
      const char* nombre;
      PC_EPOCA pc;
    } const modelos[] = {{"386DX/25", PC_EPOCA::I386DX_25},
                         {"486DX/33", PC_EPOCA::I486DX_33},
                         {"486DX2/66", PC_EPOCA::I486DX2_66},
                         {"Pentium/90", PC_EPOCA::PENTIUM_90}};
    for (const auto& m : modelos)
      if (strcasecmp(valor, m.nombre) == 0) {
        a.pc = m.pc;
        return 1;
      }
    return mal("'386DX/25', '486DX/33', '486DX2/66' or 'Pentium/90'");
  } else if (es("ficheros", "salon") || es("ficheros", "capturas")) {
    // An empty value is refused so that the folder set by lee_ajustes before the parsing stays.
    if (*valor == '\0') return mal("a folder");
    (strcasecmp(clave, "salon") == 0 ? a.carpeta_salon : a.carpeta_capturas) = valor;
  } else {
    desconocido(l, seccion, clave);
  }
  return 1;
}

// inih's line reader, counting lines; a line inih would refuse (neither a
// section, a setting, a comment nor blank) is named here.
char* lee_linea(char* texto, int cuantos, void* usuario) {
  LECTURA& l = *static_cast<LECTURA*>(usuario);
  if (!std::fgets(texto, cuantos, l.f)) return nullptr;
  // Counted before inih sees the line, so that messages from `toma` carry the number of the line
  // being handled.
  ++l.linea;
  std::size_t largo = std::strlen(texto);
  if (largo > 0 && texto[largo - 1] != '\n' && !std::feof(l.f)) {
    // Longer than inih takes: the whole line goes, and inih sees it blank.
    int c;
    // Reads up to the line end, so that the next call starts on a new line and the count stays
    // true.
    while ((c = std::fgetc(l.f)) != EOF && c != '\n') {}
    std::fprintf(stderr, "ZUM-BEL: %s:%d: the line is too long; ignored\n", l.fichero, l.linea);
    std::strcpy(texto, "\n");
    return texto;
  }
  // Works on a copy; inih gets `texto` as it was read. For "a = 1 \r\n" the first trim stops at
  // the line end, and the blank before it goes only with the second.
  std::string s = sin_blancos(texto);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  s = sin_blancos(s.c_str());
  // A UTF-8 byte order mark may precede the first line; without this, a blank first line or a
  // comment would be reported as no setting.
  if (l.linea == 1 && s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  bool bien = s.empty() || s[0] == ';' || s[0] == '#' || (s[0] == '[' && s.find(']') != std::string::npos) ||
              s.find('=') != std::string::npos || s.find(':') != std::string::npos;
  if (!bien)
    std::fprintf(stderr, "ZUM-BEL: %s:%d: '%s' is not a setting (name = value); ignored\n", l.fichero, l.linea,
                 s.c_str());
  return texto;
}

}  // namespace

// 0x57 is F11 in NOMBRES: the mute key until `silencio` in [teclas] changes or empties it.
AJUSTES::AJUSTES() : tecla_silencio(0x57) {}

// lee_ajustes assigns to the same object, so a reference kept from here stays valid and shows the
// new values.
const AJUSTES& ajustes() { return los_ajustes; }

int posicion_tecla(const char* nombre) {
  for (const auto& n : NOMBRES)
    if (strcasecmp(nombre, n.nombre) == 0) return n.posicion;
  return 0;
}

namespace interno {

void lee_ajustes() {
  // Starts again from the defaults, so a second reading keeps nothing from the first.
  los_ajustes = AJUSTES();
  los_ajustes.carpeta_salon = los_ajustes.carpeta_capturas = carpeta_del_jugador();
  std::string fichero;
  bool pedido;
  if (const char* nombrado = std::getenv("ZUMBEL_AJUSTES")) {
    if (*nombrado == '\0') return;  // none at all
    fichero = nombrado;
    pedido = true;
    std::size_t barra = fichero.rfind('/');
    // "mio.ini" gives ".", "/mio.ini" gives "/" and "/a/mio.ini" gives "/a".
    los_ajustes.carpeta = barra == std::string::npos ? "." : fichero.substr(0, barra == 0 ? 1 : barra);
  } else {
    los_ajustes.carpeta = carpeta_de_ajustes();
    if (los_ajustes.carpeta.empty()) return;
    fichero = los_ajustes.carpeta + "/zumbel.ini";
    pedido = false;
  }
  std::FILE* f = std::fopen(fichero.c_str(), "r");
  struct stat st;
  // On POSIX, opening a folder for reading succeeds and only the reads fail, so it is asked for
  // here. errno is set after fclose, which may change it, for the message below.
  if (f && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
    std::fclose(f);
    f = nullptr;
    errno = EISDIR;
  }
  if (!f) {
    // The file in the config folder is not required; one named is.
    if (pedido || errno != ENOENT)
      std::fprintf(stderr, "ZUM-BEL: %s: cannot read the settings (%s); the defaults are used\n", fichero.c_str(),
                   std::strerror(errno));
    // A file named by mistake makes no folder for the window's state.
    if (pedido) los_ajustes.carpeta.clear();
    return;
  }
  // The same LECTURA serves as inih's stream and as its user data, which is how lee_linea and
  // `toma` share the line number.
  LECTURA l{f, fichero.c_str(), 0, &los_ajustes};
  ini_parse_stream(lee_linea, &l, toma, &l);
  if (std::ferror(f))
    std::fprintf(stderr, "ZUM-BEL: %s: read error after line %d; the rest keeps its defaults\n", fichero.c_str(),
                 l.linea);
  std::fclose(f);
}

// Both tables follow TECLA_JUEGO's order: "arriba", first in ACCIONES, takes the first pair here,
// {0, 72}. A new action needs its entry at the same place in each.
void codigos_de(TECLA_JUEGO t, std::uint8_t& ascii, std::uint8_t& scan) {
  // The arrows, '+' and '-' of the keypad, Esc, and Space for the pause
  // (any key the game does not know pauses it).
  static const std::uint8_t CODIGOS[TECLAS_JUEGO][2] = {{0, 72},     {0, 80},     {0, 75}, {0, 77},
                                                        {'+', 0x4E}, {'-', 0x4A}, {27, 1}, {' ', 0x39}};
  ascii = CODIGOS[static_cast<int>(t)][0];
  scan = CODIGOS[static_cast<int>(t)][1];
}

// A key given to two actions acts as the earlier one in TECLA_JUEGO's order. When it returns
// false, `ascii` and `scan` are left as they were.
bool tecla_atada(int posicion, std::uint8_t& ascii, std::uint8_t& scan) {
  // Unused places in `teclas` hold 0, so a 0 would otherwise match the first of them.
  if (posicion == 0) return false;
  for (int i = 0; i < TECLAS_JUEGO; ++i)
    for (int p : los_ajustes.teclas[i])
      if (p == posicion) {
        codigos_de(static_cast<TECLA_JUEGO>(i), ascii, scan);
        return true;
      }
  return false;
}

// With no settings folder the name is empty, and lee_estado and guarda_estado then leave the disk
// alone.
std::string fichero_estado() { return los_ajustes.carpeta.empty() ? "" : los_ajustes.carpeta + "/estado.ini"; }

ESTADO lee_estado() {
  ESTADO e;
  std::string fichero = fichero_estado();
  if (fichero.empty()) return e;
  struct LEIDO {
    ESTADO* e;
    int campos = 0;
  } leido{&e};
  // Captures nothing, so that it converts to the plain function pointer inih wants; the state
  // travels through `u`.
  auto toma_estado = [](void* u, const char* seccion, const char* clave, const char* valor) -> int {
    LEIDO& l = *static_cast<LEIDO*>(u);
    int n;
    bool b;
    if (strcasecmp(seccion, "sonido") == 0 && strcasecmp(clave, "silencio") == 0 && lee_logico(valor, b))
      l.e->silencio = b;
    // The limits let a window lie at negative coordinates. A number that cannot be read is skipped
    // without a message and not counted in `campos`.
    if (strcasecmp(seccion, "ventana") != 0 || !lee_entero(valor, -100000, 100000, n)) return 1;
    for (auto [nombre, campo] : {std::pair{"x", &l.e->x}, {"y", &l.e->y}, {"ancho", &l.e->ancho}, {"alto", &l.e->alto}})
      if (strcasecmp(clave, nombre) == 0) {
        *campo = n;
        ++l.campos;
      }
    return 1;
  };
  // Negative means the file could not be read at all. A positive result is the number of a bad
  // line, and what was taken from the others is still used.
  if (ini_parse(fichero.c_str(), toma_estado, &leido) < 0) return e;
  // guarda_estado writes the four numbers together or none, so fewer than four means no place to
  // restore. Neither does a window under 100 in either direction count.
  e.hay_ventana = leido.campos == 4 && e.ancho >= 100 && e.alto >= 100;
  return e;
}

void crea_carpetas(const std::string& carpeta) {
  // Makes each parent before its child: "/a/b" gives "/a" and then "/a/b". Starting at 1 skips the
  // empty name before a leading slash.
  for (std::size_t i = 1; i <= carpeta.size(); ++i)
    if (i == carpeta.size() || carpeta[i] == '/') crea_carpeta(carpeta.substr(0, i));
}

void guarda_estado(const ESTADO& e) {
  std::string fichero = fichero_estado();
  if (fichero.empty()) return;
  crea_carpetas(los_ajustes.carpeta);
  // Written beside the real file and put in its place only when complete, so a full disk does not
  // leave a half-written estado.ini.
  std::string temporal = fichero + ".tmp";
  std::FILE* f = std::fopen(temporal.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "; Left by ZUM-BEL as it closed: the window's place and size");
  std::fprintf(f, "%s.\n", los_ajustes.recordar_silencio ? " and the mute" : "");
  // Without a window the section is left out, and the next lee_estado then finds no fields and
  // leaves `hay_ventana` false.
  if (e.hay_ventana) std::fprintf(f, "[ventana]\nx = %d\ny = %d\nancho = %d\nalto = %d\n", e.x, e.y, e.ancho, e.alto);
  std::fprintf(f, "[sonido]\nsilencio = %s\n", e.silencio ? "si" : "no");
  bool bien = std::fflush(f) == 0 && !std::ferror(f);
  // fclose stands first so that the file is closed even after a failed write; it can also report a
  // write error of its own.
  bien = std::fclose(f) == 0 && bien;
  if (bien) bien = reemplaza_fichero(temporal, fichero);
  if (!bien) std::remove(temporal.c_str());
}

}  // namespace interno
}  // namespace pc
