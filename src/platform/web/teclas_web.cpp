// The keyboard as the BIOS delivered it, from the browser's key events:
// extended keys as 0 and their scan code, ordinary keys as the code page
// 437 character the player's layout types, with the scan code of the key
// position it was typed on.
#include <cstring>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "maquina.h"
#include "web_interno.h"

namespace pc::interno::web {

namespace {

struct NOMBRE_SCAN {
  const char* nombre;
  std::uint8_t scan;
};

// Key positions (the DOM's `code`) and their set 1 scan codes.
// clang-format off
constexpr NOMBRE_SCAN POSICIONES[] = {
    {"Escape", 0x01}, {"Minus", 0x0C}, {"Equal", 0x0D}, {"Backspace", 0x0E}, {"Tab", 0x0F},
    {"BracketLeft", 0x1A}, {"BracketRight", 0x1B}, {"Enter", 0x1C}, {"Semicolon", 0x27},
    {"Quote", 0x28}, {"Backquote", 0x29}, {"Backslash", 0x2B}, {"Comma", 0x33}, {"Period", 0x34},
    {"Slash", 0x35}, {"NumpadMultiply", 0x37}, {"Space", 0x39}, {"Numpad7", 0x47}, {"Numpad8", 0x48},
    {"Numpad9", 0x49}, {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B}, {"Numpad5", 0x4C},
    {"Numpad6", 0x4D}, {"NumpadAdd", 0x4E}, {"Numpad1", 0x4F}, {"Numpad2", 0x50}, {"Numpad3", 0x51},
    {"Numpad0", 0x52}, {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56}, {"NumpadEnter", 0x1C},
    {"NumpadDivide", 0x35},
};

// Keys that give 0 and a scan code, by the DOM's `key`: the keypad gives
// these names too when NumLock is off.
constexpr NOMBRE_SCAN EXTENDIDAS[] = {
    {"ArrowUp", 72}, {"ArrowLeft", 75}, {"ArrowRight", 77}, {"ArrowDown", 80}, {"Home", 71},
    {"PageUp", 73}, {"End", 79}, {"PageDown", 81}, {"Insert", 82}, {"Delete", 83},
    {"F1", 59}, {"F2", 60}, {"F3", 61}, {"F4", 62}, {"F5", 63}, {"F6", 64}, {"F7", 65}, {"F8", 66},
    {"F9", 67}, {"F10", 68},
};

constexpr std::uint8_t LETRAS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// clang-format on

int busca(const NOMBRE_SCAN* tabla, std::size_t cuantos, const char* nombre) {
  for (std::size_t i = 0; i < cuantos; ++i)
    if (std::strcmp(tabla[i].nombre, nombre) == 0) return tabla[i].scan;
  return -1;
}

std::uint8_t scan_de_posicion(const char* code) {
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
    return LETRAS[code[3] - 'A'];
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0)
    return static_cast<std::uint8_t>(code[5] == '0' ? 0x0B : 0x02 + (code[5] - '1'));
  int s = busca(POSICIONES, std::size(POSICIONES), code);
  return s < 0 ? 0 : static_cast<std::uint8_t>(s);
}

// The one character a `key` name holds, or U+FFFD when it holds more or
// is broken.
char32_t caracter_unico(const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  unsigned char c = *p++;
  char32_t u;
  int resto;
  if (c < 0x80) u = c, resto = 0;
  else if (c >= 0xF0) u = c & 0x07, resto = 3;
  else if (c >= 0xE0) u = c & 0x0F, resto = 2;
  else if (c >= 0xC0) u = c & 0x1F, resto = 1;
  else return 0xFFFD;
  for (int i = 0; i < resto; ++i) {
    if ((*p & 0xC0) != 0x80) return 0xFFFD;
    u = (u << 6) | (*p++ & 0x3F);
  }
  return *p == 0 ? u : 0xFFFD;
}

int a_cp437(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  for (int i = 0x80; i < 0x100; ++i)
    if (CP437[i] == u) return i;
  return -1;
}

}  // namespace

int posicion_pc(const char* code) {
  // The keys that send E0 first, and the modifiers.
  static constexpr struct {
    const char* nombre;
    int posicion;
  } OTRAS[] = {
      {"ArrowUp", 0x148},    {"ArrowLeft", 0x14B},    {"ArrowRight", 0x14D},  {"ArrowDown", 0x150},
      {"Home", 0x147},       {"PageUp", 0x149},       {"End", 0x14F},         {"PageDown", 0x151},
      {"Insert", 0x152},     {"Delete", 0x153},       {"NumpadEnter", 0x11C}, {"NumpadDivide", 0x135},
      {"ControlLeft", 0x1D}, {"ControlRight", 0x11D}, {"ShiftLeft", 0x2A},    {"ShiftRight", 0x36},
      {"AltLeft", 0x38},     {"AltRight", 0x138},     {"CapsLock", 0x3A},     {"F11", 0x57},
      {"F12", 0x58},
  };
  for (const auto& o : OTRAS)
    if (std::strcmp(code, o.nombre) == 0) return o.posicion;
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const int n = code[2] == 0 ? code[1] - '0' : code[1] == '1' && code[2] == '0' && code[3] == 0 ? 10 : 0;
    if (n) return 0x3B + n - 1;
  }
  return scan_de_posicion(code);
}

bool traduce_tecla(const char* key, const char* code, bool ctrl, bool alt, CODIGO_BIOS& sale) {
  // A key the settings bind to one of the game's keys types that key.
  if (!ctrl && !alt && tecla_atada(posicion_pc(code), sale.ascii, sale.scan)) return true;
  int scan = busca(EXTENDIDAS, std::size(EXTENDIDAS), key);
  if (scan >= 0) {
    sale = {0, static_cast<std::uint8_t>(scan)};
    return true;
  }
  const std::uint8_t posicion = scan_de_posicion(code);
  struct {
    const char* nombre;
    std::uint8_t ascii;
  } constexpr CONTROL[] = {{"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9}};
  for (const auto& c : CONTROL)
    if (std::strcmp(key, c.nombre) == 0) {
      sale = {c.ascii, posicion};
      return true;
    }
  const char32_t u = caracter_unico(key);
  if (ctrl && !alt && ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))) {
    sale = {static_cast<std::uint8_t>((u | 0x20) - 'a' + 1), posicion};
    return true;
  }
  if (ctrl || alt) return false;  // the browser's own shortcuts
  const int byte = a_cp437(u);
  if (byte < 0) return false;
  sale = {static_cast<std::uint8_t>(byte), posicion};
  return true;
}

void dibuja_puntero(std::uint8_t* rgba, int ancho, int alto, int x, int y) {
  // An arrow 11 pixels wide and 16 high: '#' white, '.' black outline.
  // clang-format off
  static const char* const FLECHA[] = {
      ".          ", "..         ", ".#.        ", ".##.       ", ".###.      ", ".####.     ",
      ".#####.    ", ".######.   ", ".#######.  ", ".########. ", ".#####.....", ".##.##.    ",
      ".#. .##.   ", "..  .##.   ", "     .##.  ", "     ...   ",
  };
  // clang-format on
  for (int f = 0; f < 16; ++f) {
    for (int c = 0; FLECHA[f][c] != 0; ++c) {
      const char p = FLECHA[f][c];
      const int px = x + c, py = y + f;
      if (p == ' ' || px < 0 || py < 0 || px >= ancho || py >= alto) continue;
      std::uint8_t* d = rgba + (static_cast<std::ptrdiff_t>(py) * ancho + px) * 4;
      const std::uint8_t v = p == '#' ? 255 : 0;
      d[0] = d[1] = d[2] = v;
      d[3] = 255;
    }
  }
}

}  // namespace pc::interno::web
