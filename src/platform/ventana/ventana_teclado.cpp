// The keyboard as the BIOS delivered it: extended keys as 0 and their scan
// code, ordinary keys as the character the player's layout types (taken
// from SDL's text input and turned into code page 437), and the typematic
// repeat of a held key, generated here at the BIOS rate rather than the
// desktop's.
#include <array>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "maquina.h"
#include "repeticion_interna.h"
#include "ventana_interna.h"

namespace pc::interno::ventana {

namespace {

constexpr std::int64_t PRIMERA_REPETICION_NS = 500000000;  // half a second held
constexpr std::int64_t ENTRE_REPETICIONES_NS = 100000000;  // then ten a second
constexpr int REPETICIONES_DE_GOLPE = TECLAS_BUFFER;       // catching up after a long stall

// The PC's scan code of each key position (set 1), for the second byte of
// ordinary keys.
constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> tabla_scan() {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> t{};
  const std::uint8_t letras[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                   0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letras[i];
  for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_1 + i] = static_cast<std::uint8_t>(0x02 + i);  // 1 ... 9, 0
  const std::pair<SDL_Scancode, std::uint8_t> otras[] = {
      {SDL_SCANCODE_ESCAPE, 0x01},       {SDL_SCANCODE_MINUS, 0x0C},
      {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_BACKSPACE, 0x0E},
      {SDL_SCANCODE_TAB, 0x0F},          {SDL_SCANCODE_LEFTBRACKET, 0x1A},
      {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_SEMICOLON, 0x27},    {SDL_SCANCODE_APOSTROPHE, 0x28},
      {SDL_SCANCODE_GRAVE, 0x29},        {SDL_SCANCODE_BACKSLASH, 0x2B},
      {SDL_SCANCODE_NONUSHASH, 0x2B},    {SDL_SCANCODE_COMMA, 0x33},
      {SDL_SCANCODE_PERIOD, 0x34},       {SDL_SCANCODE_SLASH, 0x35},
      {SDL_SCANCODE_KP_MULTIPLY, 0x37},  {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_KP_7, 0x47},         {SDL_SCANCODE_KP_8, 0x48},
      {SDL_SCANCODE_KP_9, 0x49},         {SDL_SCANCODE_KP_MINUS, 0x4A},
      {SDL_SCANCODE_KP_4, 0x4B},         {SDL_SCANCODE_KP_5, 0x4C},
      {SDL_SCANCODE_KP_6, 0x4D},         {SDL_SCANCODE_KP_PLUS, 0x4E},
      {SDL_SCANCODE_KP_1, 0x4F},         {SDL_SCANCODE_KP_2, 0x50},
      {SDL_SCANCODE_KP_3, 0x51},         {SDL_SCANCODE_KP_0, 0x52},
      {SDL_SCANCODE_KP_PERIOD, 0x53},    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
      {SDL_SCANCODE_KP_ENTER, 0x1C},     {SDL_SCANCODE_KP_DIVIDE, 0x35},
  };
  for (const auto& [codigo, scan] : otras) t[codigo] = scan;
  return t;
}
constexpr auto SCAN = tabla_scan();

// Keys that give 0 and a scan code. The keypad's give them with NumLock
// off; with it on they type digits through the text input.
int scan_extendido(SDL_Scancode codigo, Uint16 mod) {
  switch (codigo) {
    case SDL_SCANCODE_UP: return 72;
    case SDL_SCANCODE_LEFT: return 75;
    case SDL_SCANCODE_RIGHT: return 77;
    case SDL_SCANCODE_DOWN: return 80;
    case SDL_SCANCODE_HOME: return 71;
    case SDL_SCANCODE_PAGEUP: return 73;
    case SDL_SCANCODE_END: return 79;
    case SDL_SCANCODE_PAGEDOWN: return 81;
    case SDL_SCANCODE_INSERT: return 82;
    case SDL_SCANCODE_DELETE: return 83;
    default: break;
  }
  if (codigo >= SDL_SCANCODE_F1 && codigo <= SDL_SCANCODE_F10) return 59 + (codigo - SDL_SCANCODE_F1);
  if (mod & KMOD_NUM) return -1;
  switch (codigo) {
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    default: return -1;
  }
}

// A key's place on the PC keyboard, as the settings name it: the set-1
// scan code, plus 0x100 for the keys that send E0 first; 0 for none.
int posicion(SDL_Scancode codigo) {
  switch (codigo) {
    case SDL_SCANCODE_KP_ENTER: return 0x11C;
    case SDL_SCANCODE_KP_DIVIDE: return 0x135;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_RCTRL: return 0x11D;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_RALT: return 0x138;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    default: break;
  }
  if (codigo >= SDL_SCANCODE_F1 && codigo <= SDL_SCANCODE_F10) return 0x3B + (codigo - SDL_SCANCODE_F1);
  if (codigo >= SDL_SCANCODE_RIGHT && codigo <= SDL_SCANCODE_UP) {
    int extendido = scan_extendido(codigo, 0);
    return extendido > 0 ? 0x100 | extendido : 0;
  }
  if (codigo >= SDL_SCANCODE_INSERT && codigo <= SDL_SCANCODE_PAGEDOWN) return 0x100 | scan_extendido(codigo, 0);
  return codigo < SDL_NUM_SCANCODES ? SCAN[codigo] : 0;
}

// Keys whose code is a control character, which the text input never gives.
int ascii_control(SDL_Scancode codigo) {
  switch (codigo) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    default: return -1;
  }
}

// A Unicode character as the code page 437 byte that shows it; -1 when
// the code page has no such character.
int a_cp437(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
  for (int i = 0x80; i < 0x100; ++i)
    if (CP437[i] == u) return i;
  return -1;
}

// The next character of a UTF-8 string; advances past it. Broken
// sequences give U+FFFD, which no code page byte shows.
char32_t siguiente_utf8(const unsigned char*& p) {
  unsigned char c = *p++;
  if (c < 0x80) return c;
  int resto = c >= 0xF0 ? 3 : (c >= 0xE0 ? 2 : (c >= 0xC0 ? 1 : -1));
  if (resto < 0) return 0xFFFD;
  char32_t u = c & (0x3F >> resto);
  for (int i = 0; i < resto; ++i) {
    if ((*p & 0xC0) != 0x80) return 0xFFFD;
    u = (u << 6) | (*p++ & 0x3F);
  }
  return u;
}

}  // namespace

void TECLADO::pulsa(std::uint8_t ascii, std::uint8_t scan, std::int64_t ahora) {
  mete_tecla(ascii, scan);
  repitiendo_ = true;
  repite_tecla_ = ultima_;
  repite_ascii_ = ascii;
  repite_scan_ = scan;
  repite_en_ = ahora + PRIMERA_REPETICION_NS;
}

void TECLADO::texto(const char* utf8, std::int64_t ahora) {
  // The characters of one key press; a desktop repeat's text is ignored,
  // the BIOS rate repeats instead.
  bool de_una_tecla = ultima_ != SDL_SCANCODE_UNKNOWN;
  bool ignorar = de_una_tecla && (ultima_repetida_ || ultima_consumida_);
  std::uint8_t scan = de_una_tecla ? SCAN[ultima_] : 0;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    int byte = a_cp437(siguiente_utf8(p));
    if (ignorar || byte < 0) continue;
    if (de_una_tecla) pulsa(static_cast<std::uint8_t>(byte), scan, ahora);
    else mete_tecla(static_cast<std::uint8_t>(byte), 0);
  }
  ultima_ = SDL_SCANCODE_UNKNOWN;
}

ATAJO TECLADO::maneja(const SDL_Event& e, std::int64_t ahora) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      SDL_Scancode codigo = e.key.keysym.scancode;
      Uint16 mod = e.key.keysym.mod;
      ultima_ = codigo;
      ultima_repetida_ = e.key.repeat != 0;
      ultima_consumida_ = true;
      if (ultima_repetida_) return ATAJO::NINGUNO;
      // A new key takes over the typematic, as on the PC.
      repitiendo_ = false;
      if ((codigo == SDL_SCANCODE_RETURN || codigo == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT))
        return ATAJO::PANTALLA_COMPLETA;
      if (codigo == SDL_SCANCODE_F12) return ATAJO::CAPTURA;
      // A playback takes no keys from the player; these two, which mean
      // nothing to the game, set its speed.
      if (repeticion_en_curso()) {
        if (codigo == SDL_SCANCODE_PAGEUP) return ATAJO::MAS_DEPRISA;
        if (codigo == SDL_SCANCODE_PAGEDOWN) return ATAJO::MAS_DESPACIO;
      }
      // A key the settings made the mute, or one of the game's keys.
      int donde = posicion(codigo);
      if (donde != 0 && donde == ajustes().tecla_silencio) return ATAJO::SILENCIO;
      std::uint8_t atada_ascii, atada_scan;
      if (tecla_atada(donde, atada_ascii, atada_scan)) {
        pulsa(atada_ascii, atada_scan, ahora);
        return ATAJO::NINGUNO;
      }
      int scan = scan_extendido(codigo, mod);
      if (scan >= 0) {
        pulsa(0, static_cast<std::uint8_t>(scan), ahora);
        return ATAJO::NINGUNO;
      }
      int ascii = ascii_control(codigo);
      if (ascii >= 0) {
        pulsa(static_cast<std::uint8_t>(ascii), SCAN[codigo], ahora);
        return ATAJO::NINGUNO;
      }
      SDL_Keycode sym = e.key.keysym.sym;
      if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z) {
        pulsa(static_cast<std::uint8_t>(sym - SDLK_a + 1), SCAN[codigo], ahora);
        return ATAJO::NINGUNO;
      }
      ultima_consumida_ = false;  // its character comes as text
      return ATAJO::NINGUNO;
    }
    case SDL_KEYUP:
      if (repitiendo_ && e.key.keysym.scancode == repite_tecla_) repitiendo_ = false;
      return ATAJO::NINGUNO;
    case SDL_TEXTINPUT: texto(e.text.text, ahora); return ATAJO::NINGUNO;
    default: return ATAJO::NINGUNO;
  }
}

void TECLADO::repite(std::int64_t ahora) {
  for (int i = 0; repitiendo_ && repite_en_ <= ahora && i < REPETICIONES_DE_GOLPE; ++i) {
    mete_tecla(repite_ascii_, repite_scan_);
    repite_en_ += ENTRE_REPETICIONES_NS;
  }
  if (repitiendo_ && repite_en_ <= ahora) repite_en_ = ahora + ENTRE_REPETICIONES_NS;
}

std::int64_t TECLADO::proxima_repeticion() const { return repitiendo_ ? repite_en_ : INT64_MAX; }

}  // namespace pc::interno::ventana
