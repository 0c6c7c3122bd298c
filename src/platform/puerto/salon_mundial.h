// The world hall of fame's sender: each game that enters a name is sent,
// after it ends, to the server the settings name, from a thread of its
// own; the game never waits for it. A game is first kept on disk among the
// pending ones and leaves them only when the server has answered for it,
// so a dead server or a closed game loses nothing: the next start sends
// what is pending. The world rank goes to the window's title and to
// standard error.
#pragma once

#include <string>

namespace pc::interno {

// Once, at start-up, when a server is set and nothing is played back:
// `servidor` an http:// or https:// address, `carpeta` the recordings'
// folder, whose `pendientes` subfolder holds the games not yet answered.
void salon_mundial_arranca(const std::string& servidor, const std::string& carpeta);

}  // namespace pc::interno
