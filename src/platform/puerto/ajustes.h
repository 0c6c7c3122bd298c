// The player's settings: read from zumbel.ini as the machine starts, and
// acted on by the platform (the window, the speaker, the keys, the pad,
// the period PC's speed, the colours shown); the game looks only at the
// few that choose its own path (the hall of fame's folder, the intro).
// With no settings file every one has the value that makes the PC behave
// as it always did.
#pragma once

#include <string>

namespace pc {

// How the screen fills the window.
enum class ESCALADO {
  CAJA_43,  // the largest 4:3 box, black bars around it
  ENTERO,   // whole multiples of 640 x 480 only, black around it
};

// The period PC whose pace every operation keeps.
enum class PC_EPOCA { I386DX_25, I486DX_33, I486DX2_66, PENTIUM_90 };

// The keys the game reads in play, which other keys may stand for.
enum class TECLA_JUEGO { ARRIBA, ABAJO, IZQUIERDA, DERECHA, ACELERA, DECELERA, ABANDONA, PAUSA };
constexpr int TECLAS_JUEGO = 8;
constexpr int TECLAS_POR_ACCION = 4;

// The values every setting takes; their defaults, the words the file uses
// and what each does are in the settings' table (ajustes_tabla.cpp), which
// the constructor applies over these zeros.
struct AJUSTES {
  // The window: a scale (0 is the largest whole multiple of 640 x 480 the
  // desktop holds) or, when ancho > 0, a size in pixels.
  int escala{}, ancho{}, alto{};
  bool pantalla_completa{};
  ESCALADO escalado{};
  bool recordar_ventana{};  // size and place kept between runs

  // Key positions (see posicion_tecla) that act as each game key, besides
  // the key itself; 0 is none.
  int teclas[TECLAS_JUEGO][TECLAS_POR_ACCION]{};
  int tecla_silencio{};

  bool mando{};
  int zona_muerta{};  // percent of the stick's travel that is ignored

  int volumen{};  // percent of the speaker's level
  bool silencio{};
  bool recordar_silencio{};

  bool parar_sin_foco{};  // the PC stops while the window is left
  PC_EPOCA pc{};

  std::string carpeta_salon;     // where zumbel3.dat is kept
  std::string carpeta_capturas;  // where F12 saves its pictures
  bool aviso_pausa{};            // a paused game says so outside the PC's screen
  bool contraste_alto{};         // the 16-colour screens presented easier to read
  bool intro{};                  // the intro plays, unless /NOINTRO says otherwise
  bool saltar_intro{};           // a key ends the intro

  bool grabar_siempre{};       // every run recorded into the player's folder
  std::string servidor_salon;  // the world hall of fame's server; empty: no network at all

  // The folder of the settings file in use, where the window's state is
  // kept; empty when no settings are read at all.
  std::string carpeta;

  AJUSTES();
};

// The settings as the last start read them.
const AJUSTES& ajustes();

// A key's place on the PC keyboard, by name ("W", "Space", "Keypad8",
// "RCtrl", "F11" …, any case): its set-1 scan code, plus 0x100 for the
// keys that send E0 first. 0 when no key has that name.
int posicion_tecla(const char* nombre);
// The name of the key at that place, as the settings file writes it; ""
// for none.
const char* nombre_de_tecla(int posicion);

}  // namespace pc
