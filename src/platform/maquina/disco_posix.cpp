// The host's files on a POSIX system (Linux, and the browser's file system).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "disco.h"

namespace pc::interno {

namespace {

// A file being written is named after the one it will replace.
constexpr char SUFIJO[] = ".nuevo-";
constexpr int LECTURA = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

int descriptor(std::intptr_t h) { return static_cast<int>(h); }

std::string carpeta_de(const std::string& fichero) {
  const std::size_t barra = fichero.rfind('/');
  if (barra == std::string::npos) return ".";
  return barra == 0 ? "/" : fichero.substr(0, barra);
}

mode_t mascara_de_creacion() {
  const mode_t mascara = ::umask(0);
  ::umask(mascara);
  return mascara;
}

// Whether an open for writing would be allowed, without emptying the file.
// Only a plain file is replaced by another: a folder, a pipe or a device in
// its place is not the file.
bool se_puede_escribir(const std::string& nombre, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  int fd = ::open(nombre.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool escribe_todo(int fd, const unsigned char* b, std::size_t cuantos) {
  while (cuantos > 0) {
    ssize_t n = ::write(fd, b, cuantos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    b += n;
    cuantos -= static_cast<std::size_t>(n);
  }
  return true;
}

void sincroniza_carpeta(const std::string& carpeta) {
  int dir = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

std::int64_t ahora_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void espera_ms(long ms) {
  timespec t{0, ms * 1000000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {}
}

}  // namespace

bool disco_abre(const char* nombre, DISCO_LECTURA& d) {
  d = DISCO_LECTURA{};
  int fd = ::open(nombre, LECTURA);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  d.h = fd;
  d.largo = st.st_size;
  return true;
}

std::size_t disco_lee(const DISCO_LECTURA& d, std::int64_t pos, void* destino, std::size_t n) {
  if (d.h < 0 || pos < 0 || pos >= d.largo) return 0;
  if (static_cast<std::uint64_t>(d.largo - pos) < n) n = static_cast<std::size_t>(d.largo - pos);
  std::size_t leidos = 0;
  auto* b = static_cast<unsigned char*>(destino);
  while (leidos < n) {
    ssize_t r = ::pread(descriptor(d.h), b + leidos, n - leidos, static_cast<off_t>(pos + leidos));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    leidos += static_cast<std::size_t>(r);
  }
  return leidos;
}

void disco_cierra(DISCO_LECTURA& d) {
  if (d.h >= 0) ::close(descriptor(d.h));
  d = DISCO_LECTURA{};
}

bool disco_destino(const char* nombre, std::string& destino) {
  destino = nombre;
  for (int vueltas = 0; vueltas < 40; ++vueltas) {
    struct stat st {};
    if (::lstat(destino.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char enlace[4096];
    ssize_t largo = ::readlink(destino.c_str(), enlace, sizeof enlace - 1);
    if (largo <= 0) return false;
    std::string apunta(enlace, static_cast<std::size_t>(largo));
    const std::size_t barra = destino.rfind('/');
    if (apunta[0] != '/' && barra != std::string::npos) apunta = destino.substr(0, barra + 1) + apunta;
    destino = apunta;
  }
  return false;  // a loop of links
}

std::intptr_t disco_cerrojo(const std::string& destino) {
  // A link or anything but a plain file under the lock's name is not used.
  // The holder removes the lock file as it lets go, so a copy that got the
  // lock of a file no longer under the name starts again.
  const std::string nombre = destino + ".cerrojo";
  constexpr int BANDERAS = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // A save takes milliseconds; a copy that holds the lock for seconds is
  // stopped, and waiting on for it would hang this one: three seconds.
  const std::int64_t hasta = ahora_ms() + 3000;
  while (ahora_ms() < hasta) {
    // Another user's lock (a table shared by a group) is taken for reading.
    int fd = ::open(nombre.c_str(), BANDERAS, 0666);
    if (fd < 0 && errno == EACCES) {
      fd = ::open(nombre.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;  // let go of meanwhile: again
    }
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat ahora {};
      if (::lstat(nombre.c_str(), &ahora) == 0 && ahora.st_dev == st.st_dev && ahora.st_ino == st.st_ino) return fd;
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(fd);
      return -1;
    }
    ::close(fd);
    espera_ms(2);
  }
  return -1;
}

void disco_suelta(std::intptr_t cerrojo, const std::string& destino) {
  if (cerrojo < 0) return;
  ::unlink((destino + ".cerrojo").c_str());
  ::close(descriptor(cerrojo));
}

void disco_limpia_restos(const std::string& destino) {
  const std::string carpeta = carpeta_de(destino);
  const std::size_t barra = destino.rfind('/');
  const std::string base = (barra == std::string::npos ? destino : destino.substr(barra + 1)) + SUFIJO;
  DIR* dir = ::opendir(carpeta.c_str());
  if (dir == nullptr) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string nombre = e->d_name;
    if (nombre.size() != base.size() + 6 || nombre.compare(0, base.size(), base) != 0) continue;
    const std::string fichero = carpeta + "/" + nombre;
    struct stat st {};
    if (::lstat(fichero.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(fichero.c_str());
  }
  ::closedir(dir);
}

ESCRITO disco_escribe(const std::string& destino, const void* bytes, std::size_t n, bool solo_nuevo) {
  struct stat viejo {};
  const bool hay_viejo = ::lstat(destino.c_str(), &viejo) == 0;
  if (!hay_viejo && errno != ENOENT) return ESCRITO::FALLO;
  if (hay_viejo && solo_nuevo) return ESCRITO::OCUPADO;
  if (hay_viejo && !se_puede_escribir(destino, viejo)) return ESCRITO::FALLO;
  const std::string carpeta = carpeta_de(destino);
  // A name of our own: the create is exclusive, so it is never something
  // that stood there already, nor another copy's file being written.
  std::string temporal = destino + SUFIJO + "XXXXXX";
  int fd = ::mkstemp(temporal.data());
  if (fd < 0) return ESCRITO::FALLO;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  const mode_t modo = hay_viejo ? (viejo.st_mode & 07777) : (0666 & ~mascara_de_creacion());
  if (hay_viejo && (viejo.st_uid != ::geteuid() || viejo.st_gid != ::getegid())) {
    int dueno = ::fchown(fd, viejo.st_uid, viejo.st_gid);  // kept where we may
    (void)dueno;
  }
  bool bien = escribe_todo(fd, static_cast<const unsigned char*>(bytes), n);
  bien = bien && ::fchmod(fd, modo) == 0;
  bien = bien && ::fsync(fd) == 0;
  bien = ::close(fd) == 0 && bien;
  ESCRITO r = bien ? ESCRITO::HECHO : ESCRITO::FALLO;
  if (bien && solo_nuevo) {
    // A hard link takes the name only if nothing holds it; the temporary
    // name then goes.
    if (::link(temporal.c_str(), destino.c_str()) != 0) r = errno == EEXIST ? ESCRITO::OCUPADO : ESCRITO::FALLO;
    ::unlink(temporal.c_str());
  } else if (bien) {
    if (::rename(temporal.c_str(), destino.c_str()) != 0) r = ESCRITO::FALLO;
  }
  if (r != ESCRITO::HECHO) {
    ::unlink(temporal.c_str());
    return r;
  }
  // The new name reaches the disk with the folder's own entry.
  sincroniza_carpeta(carpeta);
  return r;
}

}  // namespace pc::interno
