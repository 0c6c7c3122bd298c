// The settings' reading and the window's remembered state, for the
// machine's start and the backends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {
enum class TECLA_JUEGO;  // ajustes.h, beside this one, spells it out
}

namespace pc::interno {

// Reads the settings file the environment names (ZUMBEL_AJUSTES, or
// zumbel.ini in the user's config folder): every bad line is named on
// standard error and keeps its default.
void lee_ajustes();

// A setting as the file writes it, for a recording to carry and put back.
struct AJUSTE_ESCRITO {
  std::string seccion, clave, valor;
};
// The current value of every setting (or of those that can change what the
// program does with the same inputs, which a recording must hold).
std::vector<AJUSTE_ESCRITO> ajustes_escritos(bool solo_los_del_camino);
// Sets one over the settings read, as a playback puts the recorded values
// over the player's; false, with why, when the setting or its value is not
// one the file could hold.
bool pon_ajuste(const AJUSTE_ESCRITO& ajuste, std::string& por_que);

// What a key that stands for a game key delivers, as the game's own key
// would have: false when the position stands for none.
bool tecla_atada(int posicion, std::uint8_t& ascii, std::uint8_t& scan);
// The codes of a game key itself.
void codigos_de(TECLA_JUEGO t, std::uint8_t& ascii, std::uint8_t& scan);

// What the window leaves for the next run, in the settings folder.
struct ESTADO {
  bool hay_ventana = false;
  int x = 0, y = 0, ancho = 0, alto = 0;
  bool silencio = false;
};
ESTADO lee_estado();
void guarda_estado(const ESTADO& e);
std::string fichero_estado();  // empty when no settings folder is in use

// The folder and those above it, as `mkdir -p` makes them.
void crea_carpetas(const std::string& carpeta);

}  // namespace pc::interno
