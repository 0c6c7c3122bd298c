// A short note for the window's title, set from any thread (the world
// hall of fame's sender sets it when a game's rank comes back): it is
// shown outside the PC's screen, so no screen of the game changes and a
// run plays the same with it or without it.
#pragma once

#include <string>

namespace pc::interno {

void pon_nota_titulo(const std::string& nota);
// The note and how many times it was set (0: never), so the window can
// tell cheaply whether its title must change.
std::string nota_titulo();
unsigned cambios_nota_titulo();

}  // namespace pc::interno
