// The settings' reading and the window's remembered state, for the
// machine's start and the backends.
#pragma once

#include <cstdint>
#include <string>

namespace pc {
enum class TECLA_JUEGO;  // the services' ajustes.h spells it out
}

namespace pc::interno {

// Reads the settings file the environment names (ZUMBEL_AJUSTES, or
// zumbel.ini in the user's config folder): every bad line is named on
// standard error and keeps its default.
void lee_ajustes();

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
