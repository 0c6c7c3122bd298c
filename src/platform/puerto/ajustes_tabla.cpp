// The settings' table: one row per setting of zumbel.ini. A new setting is
// a member in AJUSTES (ajustes.h), a row here, and the line that acts on it;
// `zumbel_datos ajustes .` then writes the documents that list them.
#include "ajustes_tabla.h"

#include <strings.h>

namespace pc {

namespace {

// A row's member: `CAMPO(volumen)` or `CAMPO(teclas[2])`.
#define CAMPO(m)              \
  +[](AJUSTES & a) -> auto& { \
    return a.m;               \
  }

// The words the file may use for escalado, each with the number its enumerator has, since OPCION
// stores a plain int for any choice: caja gives 0 and entero gives 1. The row's default has to be
// one of the words listed here. The rows of TABLA keep only a span over this array, so it must
// live as long as they do; a temporary list would leave them dangling.
const OPCION ESCALADOS[] = {{"caja", static_cast<int>(ESCALADO::CAJA_43)},
                            {"entero", static_cast<int>(ESCALADO::ENTERO)}};
// The default word of this row, 486DX/33, stands for 1, while a zeroed PC_EPOCA is 0, the
// 386DX/25. The default therefore comes from the row's text and not from the zeros in AJUSTES. The
// casts tie each word to its enumerator, so reordering PC_EPOCA does not change what a word means.
const OPCION MODELOS[] = {{"386DX/25", static_cast<int>(PC_EPOCA::I386DX_25)},
                          {"486DX/33", static_cast<int>(PC_EPOCA::I486DX_33)},
                          {"486DX2/66", static_cast<int>(PC_EPOCA::I486DX2_66)},
                          {"Pentium/90", static_cast<int>(PC_EPOCA::PENTIUM_90)}};
// The member behind these words, parar_sin_foco, is a bool although its row is an ELECCION, so the
// values must stay 0 and 1: para is true, sigue is false. A third word would need the member to
// become an int or an enum, and CAMPO_AJUSTE to be able to reach that type.
const OPCION SIN_FOCO[] = {{"para", 1}, {"sigue", 0}};
// Also lands in a bool: alto is 1 and sets contraste_alto, normal is 0 and clears it.
const OPCION CONTRASTES[] = {{"normal", 0}, {"alto", 1}};

using C = CLASE_AJUSTE;

// clang-format off
const AJUSTE TABLA[] = {
    {"pantalla", "ventana", C::VENTANA, {}, "escala, ancho, alto", 1, 16, {}, "auto", nullptr,
     "The window's size: auto is the largest whole multiple of 640 x 480 the desktop holds, a scale of 2 is "
     "1280 x 960; given here, it wins over the size the window remembers."},
    {"pantalla", "completa", C::LOGICO, CAMPO(pantalla_completa), "pantalla_completa", 0, 0, {}, "no", nullptr,
     "Fullscreen from the start (Alt+Enter toggles it at any time)."},
    {"pantalla", "escalado", C::ELECCION, CAMPO(escalado), "escalado", 0, 0, ESCALADOS, "caja", nullptr,
     "caja: the screen fills the largest 4:3 box of the window; entero: only whole multiples of 640 x 480, "
     "black around the picture."},
    {"pantalla", "recordar", C::LOGICO, CAMPO(recordar_ventana), "recordar_ventana", 0, 0, {}, "si", nullptr,
     "The window opens where and as large as it was when last closed."},
    {"pantalla", "aviso_pausa", C::LOGICO, CAMPO(aviso_pausa), "aviso_pausa", 0, 0, {}, "no", nullptr,
     "A paused game says so in the window's title (ZUM-BEL - pausa) or on the page's status line; the game's "
     "screen itself stays as it is."},
    {"pantalla", "contraste", C::ELECCION, CAMPO(contraste_alto), "contraste_alto", 0, 0, CONTRASTES, "normal", nullptr,
     "alto: the 16-colour screens show their dark red (the menu's labels, the code prompt) as a light red, and "
     "the colour bars behind the ending's text are dimmed; normal: every colour as the PC showed it."},
    {"teclas", "arriba", C::TECLAS, CAMPO(teclas[0]), "teclas[ARRIBA]", 0, 0, {}, "", nullptr,
     "More keys for the up arrow, e.g. W, Keypad8."},
    {"teclas", "abajo", C::TECLAS, CAMPO(teclas[1]), "teclas[ABAJO]", 0, 0, {}, "", nullptr,
     "More keys for the down arrow."},
    {"teclas", "izquierda", C::TECLAS, CAMPO(teclas[2]), "teclas[IZQUIERDA]", 0, 0, {}, "", nullptr,
     "More keys for the left arrow."},
    {"teclas", "derecha", C::TECLAS, CAMPO(teclas[3]), "teclas[DERECHA]", 0, 0, {}, "", nullptr,
     "More keys for the right arrow."},
    {"teclas", "acelera", C::TECLAS, CAMPO(teclas[4]), "teclas[ACELERA]", 0, 0, {}, "", nullptr,
     "More keys for + (faster)."},
    {"teclas", "decelera", C::TECLAS, CAMPO(teclas[5]), "teclas[DECELERA]", 0, 0, {}, "", nullptr,
     "More keys for - (slower)."},
    {"teclas", "abandona", C::TECLAS, CAMPO(teclas[6]), "teclas[ABANDONA]", 0, 0, {}, "", nullptr,
     "More keys for Esc (give the game up)."},
    {"teclas", "pausa", C::TECLAS, CAMPO(teclas[7]), "teclas[PAUSA]", 0, 0, {}, "", nullptr,
     "More keys for the pause (any other key pauses too)."},
    {"teclas", "silencio", C::TECLA, CAMPO(tecla_silencio), "tecla_silencio", 0, 0, {}, "F11", nullptr,
     "The key that turns the sound off and on; empty for no mute key."},
    {"mando", "activo", C::LOGICO, CAMPO(mando), "mando", 0, 0, {}, "si", nullptr,
     "Use a gamepad, plugged in before or while the game runs."},
    {"mando", "zona_muerta", C::ENTERO, CAMPO(zona_muerta), "zona_muerta", 0, 90, {}, "25", nullptr,
     "How far the left stick may lean, in percent, before it counts."},
    {"sonido", "volumen", C::ENTERO, CAMPO(volumen), "volumen", 0, 100, {}, "100", nullptr,
     "The speaker's level, in percent."},
    {"sonido", "silencio", C::LOGICO, CAMPO(silencio), "silencio", 0, 0, {}, "no", nullptr,
     "Start with the sound off."},
    {"sonido", "recordar_silencio", C::LOGICO, CAMPO(recordar_silencio), "recordar_silencio", 0, 0, {}, "no", nullptr,
     "A game left muted starts muted next time."},
    {"pc", "modelo", C::ELECCION, CAMPO(pc), "pc", 0, 0, MODELOS, "486DX/33", nullptr,
     "The PC whose speed every drawing keeps, and that the speed test at start-up measures."},
    {"pc", "sin_foco", C::ELECCION, CAMPO(parar_sin_foco), "parar_sin_foco", 0, 0, SIN_FOCO, "para", nullptr,
     "When the window loses the focus: para stops the PC (clock, picture, speaker) until you come back; "
     "sigue runs it on."},
    {"ficheros", "salon", C::CARPETA, CAMPO(carpeta_salon), "carpeta_salon", 0, 0, {}, ".", nullptr,
     "The folder of the hall of fame (zumbel3.dat); . is the folder the game runs in."},
    {"ficheros", "capturas", C::CARPETA, CAMPO(carpeta_capturas), "carpeta_capturas", 0, 0, {}, ".", nullptr,
     "The folder where F12 saves its screenshots."},
    {"inicio", "intro", C::LOGICO, CAMPO(intro), "intro", 0, 0, {}, "si", nullptr,
     "no: never play the intro, as if /NOINTRO were always given.", true},
    {"inicio", "saltar_intro", C::LOGICO, CAMPO(saltar_intro), "saltar_intro", 0, 0, {}, "no", nullptr,
     "si: a key during the intro ends it, and the game goes on to the chase and the menu as with /NOINTRO.", true},
    {"grabacion", "siempre", C::LOGICO, CAMPO(grabar_siempre), "grabar_siempre", 0, 0, {}, "no", nullptr,
     "si: every run is recorded into the folder grabaciones beside the hall of fame, the last 20 kept; "
     "a world hall of fame's server implies it."},
    {"salon_mundial", "servidor", C::DIRECCION, CAMPO(servidor_salon), "servidor_salon", 0, 0, {}, "", nullptr,
     "The world hall of fame's server (zumbel_salon), e.g. https://salon.example.org/: each game that enters "
     "a name is sent there after it ends, in the background, and its world rank is shown in the window's "
     "title and on standard error. Empty: the game never touches the network."},
};
// clang-format on

#undef CAMPO

// Each name here is tied to the first column of TABLA by its text alone, and no compiler check
// compares the two. A row in a new section needs an entry here as well, placed where its rows
// stand in TABLA, and a renamed section has to change in both. The note for teclas spells out the
// limit of four keys, which is TECLAS_POR_ACCION, so the two must change together.
const SECCION_AJUSTES SECCIONES[] = {
    {"pantalla", "The window and how the screen fills it."},
    {"teclas",
     "Other keys that act as the game's keys in play, up to four each, by name, separated by commas. The "
     "game's own keys always work too. A letter or digit named here types no letter or digit any more: codes "
     "and names then need the others. The main menu's 1 to 4 and K cannot be bound: they choose its entries."},
    {"mando", "A gamepad: anything SDL knows as a game controller."},
    {"sonido", "The PC speaker, as the sound card plays it."},
    {"pc", "The period PC the game runs on."},
    {"ficheros", "Where the game keeps what it writes."},
    {"inicio", "How a game starts."},
    {"grabacion", "Recordings of the runs, each playable with ZUMBEL_REPRODUCIR."},
    {"salon_mundial", "A hall of fame shared with other players, where a server replays each game to prove it."},
};

// Every key a settings file may name, by its place on the PC keyboard.
struct NOMBRE_TECLA {
  // Compared without regard to case but written back exactly as spelled here, so no two names may
  // differ only in case. A name cannot contain a comma either, because commas separate the keys of
  // a TECLAS setting; that key is called Comma.
  const char* nombre;
  // Must be unique and not 0: the search by position stops at the first match, and 0 means no key.
  // The 0x100 bit keeps apart keys that share a scan code, such as Keypad8 at 0x48 and Up at
  // 0x148.
  int posicion;
};
// clang-format off
const NOMBRE_TECLA TECLAS[] = {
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

}  // namespace

// A view of the static array, not a copy, so callers may keep it. Its length comes from the array,
// and a new row needs no count changed.
std::span<const AJUSTE> tabla_de_ajustes() { return TABLA; }

std::span<const SECCION_AJUSTES> secciones_de_ajustes() { return SECCIONES; }

// The system is chosen when the program is compiled, not while it runs. Every row at present has a
// null defecto_windows, so a Windows build gives the same defaults as the others.
const char* defecto_aqui(const AJUSTE& a) {
#ifdef _WIN32
  // Tests the pointer and not the text: only null means that Windows has no default of its own.
  if (a.defecto_windows) return a.defecto_windows;
#endif
  return a.defecto;
}

// TECLAS alternates names and positions in memory, while the caller wants a span of bare name
// pointers, so the names are gathered into an array of their own, in the order of TECLAS.
std::span<const char* const> nombres_de_teclas() {
  // Static because the returned span points into it; an ordinary local would be gone on return.
  // The lambda runs once, at the first call, and later calls reuse the result.
  static const auto nombres = [] {
    struct LISTA {
      // The struct is there because a function cannot return a bare array by value. The size
      // follows TECLAS, so a key added there appears here without further change.
      const char* n[std::size(TECLAS)];
    } l{};
    for (std::size_t i = 0; i < std::size(TECLAS); ++i) l.n[i] = TECLAS[i].nombre;
    return l;
  }();
  return nombres.n;
}

// Finds the whole name, ignoring case: keypad8 gives 0x48 and RCTRL gives 0x11D. Spaces are not
// trimmed, so a name cut from a comma-separated list must come without them. The pointer must not
// be null.
int posicion_tecla(const char* nombre) {
  for (const auto& n : TECLAS)
    if (strcasecmp(nombre, n.nombre) == 0) return n.posicion;
  // No row has position 0, so it cannot be mistaken for a key. A caller that needs to tell a
  // misspelt name from an empty one must look at the text itself.
  return 0;
}

// The reverse of posicion_tecla: for any position in TECLAS, the name returned leads back to the
// same position. The match is exact, E0 bit included. The text is a literal, so the caller neither
// frees it nor has to copy it.
const char* nombre_de_tecla(int posicion) {
  for (const auto& n : TECLAS)
    if (n.posicion == posicion) return n.nombre;
  // Not null, so the result can be printed or passed to posicion_tecla, which then gives 0 again.
  return "";
}

}  // namespace pc
