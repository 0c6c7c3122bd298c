// The few things the platform asks of the host system (POSIX or Windows),
// for the settings, the start-up and the screenshots: the player's
// folders, making a folder, putting a file in another's place.
#pragma once

#include <string>

namespace pc::interno {

// The folder of the player's settings (zumbel.ini, estado.ini), written
// with '/': $XDG_CONFIG_HOME/zumbel or ~/.config/zumbel on POSIX,
// %APPDATA%/ZUM-BEL on Windows; empty when the environment names none.
std::string carpeta_de_ajustes();

// Where the hall of fame and the screenshots are kept when the settings
// say nothing: the folder the game runs in on POSIX (the launcher makes it
// the player's own), %APPDATA%/ZUM-BEL on Windows, whose program folder
// may be one the player cannot write.
std::string carpeta_del_jugador();

// Once per process, before the settings are read: on Windows the current
// folder becomes the program's, where its data files are.
void prepara_sistema();

// On Windows, the first start lays a copy of the table shipped beside the
// program in the hall of fame's folder; a table already there is never
// replaced. Nothing on POSIX, where the launcher does it.
void primera_tabla(const std::string& carpeta_salon);

// One folder made (its parent must exist); false only when it could not
// be made and is not there.
bool crea_carpeta(const std::string& carpeta);

// `temporal` put in `destino`'s place in one step, the old file replaced.
bool reemplaza_fichero(const std::string& temporal, const std::string& destino);

// Whether a file (of any kind) stands under the name.
bool existe(const std::string& fichero);

}  // namespace pc::interno
