// Built into the hall of fame's save on Windows only (cmake/windows.cmake
// puts it before the file's own includes), until that save moves behind
// the platform's file services: the few POSIX calls it makes, as Windows
// can answer them. Windows has no symbolic links the table could be, no
// owners or modes to keep, no folder to flush, and a rename that will not
// replace a file: MoveFileEx does.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Of <windows.h> only this: the whole of it defines macros (ERROR …) that
// clash with the game's names.
extern "C" __declspec(dllimport) int __stdcall MoveFileExA(const char*, const char*, unsigned long);

#define O_NOCTTY 0
#define O_NONBLOCK 0
#define O_NOFOLLOW 0
#define O_DIRECTORY 0
// The table is bytes: never opened in text mode, where a byte 10 gains a 13.
#define O_CLOEXEC O_BINARY
#define S_ISLNK(m) 0

inline int lstat(const char* nombre, struct stat* st) { return stat(nombre, st); }
inline ssize_t readlink(const char*, char*, std::size_t) {
  errno = EINVAL;
  return -1;
}
inline int fchmod(int, unsigned) { return 0; }
inline int fchown(int, unsigned, unsigned) { return 0; }
inline short geteuid() { return 0; }  // the type stat gives st_uid here
inline short getegid() { return 0; }
inline int fsync(int fd) { return _commit(fd); }
inline int mkostemp(char* plantilla, int) {
  if (_mktemp_s(plantilla, std::strlen(plantilla) + 1) != 0) return -1;
  return _open(plantilla, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
inline int zumbel_reemplaza(const char* temporal, const char* destino) {
  constexpr unsigned long REEMPLAZA = 0x1, HASTA_EL_DISCO = 0x8;  // MOVEFILE_REPLACE_EXISTING, _WRITE_THROUGH
  return MoveFileExA(temporal, destino, REEMPLAZA | HASTA_EL_DISCO) ? 0 : -1;
}
#define rename zumbel_reemplaza
