// The host's files as the file services (servicios/ficheros.cpp) use them:
// the one piece of them written for each operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::interno {

// A regular file open for reading, and its length when it was opened.
struct DISCO_LECTURA {
  std::intptr_t h = -1;
  std::int64_t largo = 0;
};

// Opens without ever waiting (a FIFO, a device or a folder under the name
// is refused, as is a link to one). False when refused or missing.
bool disco_abre(const char* nombre, DISCO_LECTURA& d);
// Up to n bytes from pos, never past the length taken at the open: how
// many were read (0 at the end or on an error).
std::size_t disco_lee(const DISCO_LECTURA& d, std::int64_t pos, void* destino, std::size_t n);
void disco_cierra(DISCO_LECTURA& d);

// The file a save of `nombre` replaces: a symbolic link followed to what
// it points to (a chain of them too), so the link stays a link. False on a
// loop of links.
bool disco_destino(const char* nombre, std::string& destino);

// The lock of `destino` among the copies of the program: a lock file
// beside it, there only while it is held. Waits a few seconds at most for
// another copy; -1 when it cannot be had. A lock dies with the process
// that holds it.
std::intptr_t disco_cerrojo(const std::string& destino);
void disco_suelta(std::intptr_t cerrojo, const std::string& destino);

// Removes what saves of `destino` cut short left beside it (their files of
// a name of their own). Only while holding its lock: no save is running.
void disco_limpia_restos(const std::string& destino);

enum class ESCRITO { HECHO, OCUPADO, FALLO };
// Writes the bytes to a new file of a name of its own beside `destino`,
// makes sure they are on disk and puts the file under `destino`: over what
// stood there (which must be a regular file the user may write; a new file
// keeps the old one's mode), or, with solo_nuevo, only where nothing
// stands (OCUPADO otherwise, whatever it is, a dangling link too). On any
// failure nothing new is left and what stood there is untouched.
ESCRITO disco_escribe(const std::string& destino, const void* bytes, std::size_t n, bool solo_nuevo);

}  // namespace pc::interno
