// Standard error, also kept in the player's log. A game started from the
// desktop menu has no terminal, so a bad settings line or a refused
// recording would otherwise be seen by nobody.
//
// The C library's standard error stream is replaced by one that writes
// through to the real one and to the log, unbuffered, so a message is on
// disk before a sudden exit. The log grows to LIMITE bytes, then becomes
// zumbel.log.1 (the one before is dropped) and starts again.
#include "registro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ajustes_interno.h"

namespace pc::interno {

#if defined(__GLIBC__)

namespace {

constexpr long LIMITE = 256 * 1024;

std::string fichero;
int fd = -1;
long tamano = 0;
bool fallido = false;  // could not be opened: not tried again in this run
bool callado = false;
long lineas = 0;
long lineas_ajustes = 0;

std::string por_defecto() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zumbel/zumbel.log";
  const char* casa = std::getenv("HOME");
  if (casa && casa[0] == '/') return std::string(casa) + "/.local/state/zumbel/zumbel.log";
  return "";
}

void cierra() {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void escribe_todo(int destino, const char* datos, std::size_t n) {
  while (n > 0) {
    const ssize_t hecho = ::write(destino, datos, n);
    if (hecho < 0 && errno == EINTR) continue;
    if (hecho <= 0) return;
    datos += hecho;
    n -= static_cast<std::size_t>(hecho);
  }
}

bool abre(bool desde_cero) {
  const std::size_t barra = fichero.rfind('/');
  if (barra != std::string::npos && barra > 0) crea_carpetas(fichero.substr(0, barra));
  fd = ::open(fichero.c_str(),
              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (desde_cero ? O_TRUNC : 0), 0644);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) cierra();  // a FIFO or a device: not ours
  tamano = fd >= 0 ? static_cast<long>(st.st_size) : 0;
  return fd >= 0;
}

void anota(const char* datos, std::size_t n) {
  if (fichero.empty() || fallido) return;
  if (fd < 0) {
    if (!abre(false)) {
      fallido = true;
      return;
    }
    // Each run's messages start with when it began.
    char cabecera[64];
    const std::time_t ahora = std::time(nullptr);
    std::size_t largo = std::strftime(cabecera, sizeof cabecera, "-- %Y-%m-%d %H:%M:%S --\n", std::localtime(&ahora));
    escribe_todo(fd, cabecera, largo);
    tamano += static_cast<long>(largo);
  }
  if (tamano + static_cast<long>(n) > LIMITE && tamano > 0) {
    cierra();
    std::rename(fichero.c_str(), (fichero + ".1").c_str());
    if (!abre(true)) {
      fallido = true;
      return;
    }
  }
  escribe_todo(fd, datos, n);
  tamano += static_cast<long>(n);
}

ssize_t escribe_error(void*, const char* datos, std::size_t n) {
  escribe_todo(STDERR_FILENO, datos, n);
  if (callado) return static_cast<ssize_t>(n);
  for (std::size_t i = 0; i < n; ++i) lineas += datos[i] == '\n';
  anota(datos, n);
  return static_cast<ssize_t>(n);
}

void pon_copia() {
  static bool puesta = false;
  if (puesta) return;
  std::fflush(stderr);
  cookie_io_functions_t funciones{nullptr, escribe_error, nullptr, nullptr};
  if (std::FILE* copia = fopencookie(nullptr, "w", funciones)) {
    std::setvbuf(copia, nullptr, _IONBF, 0);
    stderr = copia;
    puesta = true;
  }
}

}  // namespace

void abre_registro() {
  const char* nombrado = std::getenv("ZUMBEL_REGISTRO");
  // Opened again with the first message of this start, which it heads.
  cierra();
  fichero = nombrado ? nombrado : por_defecto();
  fallido = false;
  pon_copia();
}

const std::string& fichero_registro() { return fichero; }

long lineas_de_error() { return lineas; }

void registro_callado(bool si) { callado = si; }

void cuenta_lineas_de_ajustes(long n) { lineas_ajustes = n; }

long lineas_de_ajustes() { return lineas_ajustes; }

#else

// Without the C library's custom streams (the browser, which has no folder
// of the player's to write into) standard error stays as it is, and no
// log is kept.
void abre_registro() {}

const std::string& fichero_registro() {
  static const std::string ninguno;
  return ninguno;
}

long lineas_de_error() { return 0; }

void registro_callado(bool) {}

void cuenta_lineas_de_ajustes(long) {}

long lineas_de_ajustes() { return 0; }

#endif

}  // namespace pc::interno
