// Files on disk. Game code opens its data files by their bare names
// (zumbel0.dat ...) and saves the hall of fame here; the window saves its
// state and screenshots the same way.
#pragma once

#include <cstddef>

namespace pc {

// ---- Reading ----------------------------------------------------------------

// A file open for reading; the platform's own.
struct ARCHIVO;

// Opens a file for reading without ever waiting on it: null when it is
// missing or unreadable, and when it is no regular file (a FIFO, a device,
// a folder, or a link to one). Its length is taken now, and no read goes
// past it, whatever the file does meanwhile.
ARCHIVO* abre_archivo(const char* nombre);
void cierra_archivo(ARCHIVO* a);
// The length taken at the open.
long largo_archivo(const ARCHIVO* a);
// Moves the reading point: false when pos lies outside 0 ... the length.
bool situa_archivo(ARCHIVO* a, long pos);
// Up to n bytes into destino from the reading point: how many there were.
std::size_t lee_archivo(ARCHIVO* a, void* destino, std::size_t n);
// The next byte, or -1 at the end.
int lee_byte_archivo(ARCHIVO* a);

// ---- Saving -----------------------------------------------------------------

// Every save writes a new file beside the old one, puts it on disk, and
// only then renames it into the old one's place: a save cut short leaves
// the old file whole. A name that is a symbolic link stays one, and the
// file it points to gets the new bytes; a file the user may not write (or
// anything but a plain file) is refused and left as it was.

// Replaces `nombre` with n bytes. False when it could not be saved.
bool guarda_archivo(const char* nombre, const void* bytes, std::size_t n);

// Writes `nombre` only if nothing stands under that name (a dangling link
// holds it too). LIBRE: a new file with the bytes; OCUPADO: the name was
// taken, nothing written; FALLO: it could not be written, nothing left.
enum class NUEVO { LIBRE, OCUPADO, FALLO };
NUEVO guarda_archivo_nuevo(const char* nombre, const void* bytes, std::size_t n);

// For a file several copies of the program may save at the same time (two
// games in one folder): under the file's lock, the n bytes on disk now are
// read into `bloque` (`hay` false when there was no file of n bytes or
// more), `compone` turns them into the n bytes to save, and they are saved.
// A playback puts back in `bloque` what the recording read, under `clase`,
// and goes on with that; the file saved is then `compone` over the bytes
// on disk, called first, so `compone` must depend only on its bytes and
// the program's own names, never on a call before it.
// False when the lock or the save failed.
using COMPONE = void (*)(unsigned char* bloque, bool hay, void* dato);
bool actualiza_archivo(const char* nombre, const char* clase, unsigned char* bloque, std::size_t n, COMPONE compone,
                       void* dato);

}  // namespace pc
