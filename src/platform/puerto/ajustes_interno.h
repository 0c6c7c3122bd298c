// The settings' reading, for the machine's start, the backends and the
// recordings.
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

// The settings' own readers, shared with the window's remembered state
// (ventana/estado_ventana.h): a yes or a no as the file may spell it; a
// whole number within [minimo, maximo]; the whole of a small regular
// file, opened without blocking (false with why, `no_esta` when there is
// no such file).
bool lee_logico(const char* v, bool& r);
bool lee_entero(const char* v, long long minimo, long long maximo, int& r);
bool lee_entero_el_fichero(const std::string& fichero, std::string& texto, std::string& por_que, bool& no_esta);

// The folder and those above it, as `mkdir -p` makes them.
void crea_carpetas(const std::string& carpeta);

}  // namespace pc::interno
