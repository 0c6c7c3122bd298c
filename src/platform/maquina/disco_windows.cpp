// The host's files on Windows. A file is read only when it is a file on a
// disk (a pipe, a console or a device under the name is refused, and a
// folder does not open); the lock is LockFileEx on a lock file beside the
// table, which Windows lets go of when the process ends; a save writes a
// new file of a name of its own, flushes it with FlushFileBuffers and puts
// it in the table's place with MoveFileEx. Windows has no links a table
// would be kept behind.
#include <windows.h>

#include <cstdio>
#include <string>

#include "disco.h"

namespace pc::interno {

namespace {

// A file being written is named after the one it will replace.
constexpr char SUFIJO[] = ".nuevo-";
constexpr DWORD COMPARTIDO = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE asa(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

std::string carpeta_de(const std::string& fichero) {
  const std::size_t barra = fichero.find_last_of("/\\");
  return barra == std::string::npos ? "." : fichero.substr(0, barra);
}

bool es_de_disco(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

bool escribe_todo(HANDLE h, const unsigned char* b, std::size_t cuantos) {
  while (cuantos > 0) {
    const DWORD trozo = cuantos > (1u << 30) ? (1u << 30) : static_cast<DWORD>(cuantos);
    DWORD escritos = 0;
    if (!WriteFile(h, b, trozo, &escritos, nullptr) || escritos == 0) return false;
    b += escritos;
    cuantos -= escritos;
  }
  return true;
}

}  // namespace

bool disco_abre(const char* nombre, DISCO_LECTURA& d) {
  d = DISCO_LECTURA{};
  HANDLE h = CreateFileA(nombre, GENERIC_READ, COMPARTIDO, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER largo{};
  if (!es_de_disco(h) || !GetFileSizeEx(h, &largo)) {
    CloseHandle(h);
    return false;
  }
  d.h = reinterpret_cast<std::intptr_t>(h);
  d.largo = largo.QuadPart;
  return true;
}

std::size_t disco_lee(const DISCO_LECTURA& d, std::int64_t pos, void* destino, std::size_t n) {
  if (d.h == -1 || pos < 0 || pos >= d.largo) return 0;
  if (static_cast<std::uint64_t>(d.largo - pos) < n) n = static_cast<std::size_t>(d.largo - pos);
  std::size_t leidos = 0;
  auto* b = static_cast<unsigned char*>(destino);
  while (leidos < n) {
    OVERLAPPED donde{};
    const std::uint64_t desde = static_cast<std::uint64_t>(pos) + leidos;
    donde.Offset = static_cast<DWORD>(desde);
    donde.OffsetHigh = static_cast<DWORD>(desde >> 32);
    const std::size_t falta = n - leidos;
    DWORD r = 0;
    if (!ReadFile(asa(d.h), b + leidos, falta > (1u << 30) ? (1u << 30) : static_cast<DWORD>(falta), &r, &donde) ||
        r == 0)
      break;
    leidos += r;
  }
  return leidos;
}

void disco_cierra(DISCO_LECTURA& d) {
  if (d.h != -1) CloseHandle(asa(d.h));
  d = DISCO_LECTURA{};
}

bool disco_destino(const char* nombre, std::string& destino) {
  destino = nombre;
  return true;
}

std::intptr_t disco_cerrojo(const std::string& destino) {
  // The lock file goes when its last holder closes it. One being removed
  // cannot be opened for a moment: that is waited out like a held lock. A
  // save takes milliseconds; a copy that holds the lock for seconds is
  // stopped, and waiting on for it would hang this one.
  const std::string nombre = destino + ".cerrojo";
  for (int vez = 0; vez < 2500; ++vez) {
    HANDLE h = CreateFileA(nombre.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, COMPARTIDO, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION) return -1;
    } else if (!es_de_disco(h)) {
      CloseHandle(h);
      return -1;
    } else {
      OVERLAPPED todo{};
      if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &todo))
        return reinterpret_cast<std::intptr_t>(h);
      const DWORD por_que = GetLastError();
      CloseHandle(h);
      if (por_que != ERROR_LOCK_VIOLATION && por_que != ERROR_IO_PENDING) return -1;
    }
    Sleep(2);
  }
  return -1;
}

void disco_suelta(std::intptr_t cerrojo, const std::string&) {
  if (cerrojo == -1) return;
  OVERLAPPED todo{};
  UnlockFileEx(asa(cerrojo), 0, 1, 0, &todo);
  CloseHandle(asa(cerrojo));
}

void disco_limpia_restos(const std::string& destino) {
  const std::string carpeta = carpeta_de(destino);
  const std::size_t barra = destino.find_last_of("/\\");
  const std::string base = (barra == std::string::npos ? destino : destino.substr(barra + 1)) + SUFIJO;
  WIN32_FIND_DATAA e;
  HANDLE busca = FindFirstFileA((carpeta + "/" + base + "*").c_str(), &e);
  if (busca == INVALID_HANDLE_VALUE) return;
  do {
    const std::string nombre = e.cFileName;
    if (nombre.size() != base.size() + 6 || nombre.compare(0, base.size(), base) != 0) continue;
    if (e.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    DeleteFileA((carpeta + "/" + nombre).c_str());
  } while (FindNextFileA(busca, &e));
  FindClose(busca);
}

ESCRITO disco_escribe(const std::string& destino, const void* bytes, std::size_t n, bool solo_nuevo) {
  const DWORD atributos = GetFileAttributesA(destino.c_str());
  const bool hay_viejo = atributos != INVALID_FILE_ATTRIBUTES;
  if (!hay_viejo && GetLastError() != ERROR_FILE_NOT_FOUND) return ESCRITO::FALLO;
  if (hay_viejo && solo_nuevo) return ESCRITO::OCUPADO;
  if (hay_viejo) {
    // Only a plain file the user may write is replaced: a read-only one, a
    // folder or a device in its place is not.
    if (atributos & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return ESCRITO::FALLO;
    HANDLE h = CreateFileA(destino.c_str(), GENERIC_WRITE, COMPARTIDO, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ESCRITO::FALLO;
    const bool de_disco = es_de_disco(h);
    CloseHandle(h);
    if (!de_disco) return ESCRITO::FALLO;
  }
  // A name of our own: the create fails if anything stands under it, so it
  // is never something that stood there already, nor another copy's file.
  std::string temporal;
  HANDLE h = INVALID_HANDLE_VALUE;
  static unsigned cuenta = 0;
  for (int vez = 0; vez < 100 && h == INVALID_HANDLE_VALUE; ++vez) {
    char cola[8];
    const unsigned azar = (GetCurrentProcessId() * 2654435761u) ^ (GetTickCount() * 40503u) ^ (++cuenta * 97u);
    std::snprintf(cola, sizeof cola, "%06x", azar & 0xFFFFFFu);
    temporal = destino + SUFIJO + cola;
    h = CreateFileA(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return ESCRITO::FALLO;
  }
  if (h == INVALID_HANDLE_VALUE) return ESCRITO::FALLO;
  bool bien = escribe_todo(h, static_cast<const unsigned char*>(bytes), n);
  bien = FlushFileBuffers(h) && bien;
  bien = CloseHandle(h) && bien;
  ESCRITO r = bien ? ESCRITO::HECHO : ESCRITO::FALLO;
  if (bien) {
    // Without REPLACE_EXISTING the move takes the name only if nothing
    // holds it.
    const DWORD como = MOVEFILE_WRITE_THROUGH | (solo_nuevo ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (!MoveFileExA(temporal.c_str(), destino.c_str(), como))
      r = solo_nuevo && (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS)
              ? ESCRITO::OCUPADO
              : ESCRITO::FALLO;
  }
  if (r != ESCRITO::HECHO) DeleteFileA(temporal.c_str());
  return r;
}

}  // namespace pc::interno
