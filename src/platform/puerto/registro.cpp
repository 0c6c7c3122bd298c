// Standard error, also kept in the player's log. A game started from the
// desktop menu (or from Explorer) has no terminal, so a bad settings line
// or a refused recording would otherwise be seen by nobody.
//
// With the GNU C library the standard error stream is replaced by one that
// writes through to the real one and to the log, unbuffered, so a message
// is on disk before a sudden exit. On Windows, whose C library has no such
// streams, the descriptor of standard error becomes a pipe that a thread
// empties into the real one and the log; whoever needs it all on disk (the
// settings' count, the exit) waits for the thread to catch up. The log
// grows to LIMITE bytes, then becomes zumbel.log.1 (the one before is
// dropped) and starts again.
#include "registro.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ajustes_interno.h"
#include "sistema.h"

#if defined(__GLIBC__)
#include <unistd.h>
#elif defined(_WIN32)
#include <io.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace pc::interno {

#if defined(__GLIBC__) || defined(_WIN32)

namespace {

constexpr long LIMITE = 256 * 1024;

std::string fichero;
int fd = -1;
long tamano = 0;
bool fallido = false;  // could not be opened: not tried again in this run
bool callado = false;
long lineas = 0;
long lineas_ajustes = 0;

#if defined(__GLIBC__)

std::string por_defecto() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zumbel/zumbel.log";
  const char* casa = std::getenv("HOME");
  if (casa && casa[0] == '/') return std::string(casa) + "/.local/state/zumbel/zumbel.log";
  return "";
}

int abre_fichero(bool desde_cero) {
  int f = ::open(fichero.c_str(),
                 O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (desde_cero ? O_TRUNC : 0), 0644);
  struct stat st {};
  if (f >= 0 && (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode))) {  // a FIFO or a device: not ours
    ::close(f);
    return -1;
  }
  tamano = f >= 0 ? static_cast<long>(st.st_size) : 0;
  return f;
}

void cierra_fd(int f) { ::close(f); }

long escribe_en(int destino, const char* datos, unsigned n) { return static_cast<long>(::write(destino, datos, n)); }

#else

// Beside the settings, in %APPDATA%\ZUM-BEL\, and named the Windows way in
// the title that points the player to it.
std::string por_defecto() {
  const std::string carpeta = carpeta_de_ajustes();
  if (carpeta.empty()) return "";
  std::string s = carpeta + "/zumbel.log";
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

int abre_fichero(bool desde_cero) {
  int f = ::_open(fichero.c_str(),
                  _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT | (desde_cero ? _O_TRUNC : 0),
                  _S_IREAD | _S_IWRITE);
  struct _stat64 st {};
  if (f >= 0 && (::_fstat64(f, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)) {
    ::_close(f);
    return -1;
  }
  tamano = f >= 0 ? static_cast<long>(st.st_size) : 0;
  return f;
}

void cierra_fd(int f) { ::_close(f); }

long escribe_en(int destino, const char* datos, unsigned n) { return ::_write(destino, datos, n); }

#endif

void cierra() {
  if (fd >= 0) cierra_fd(fd);
  fd = -1;
}

void escribe_todo(int destino, const char* datos, std::size_t n) {
  while (n > 0) {
    const long hecho = escribe_en(destino, datos, static_cast<unsigned>(n < 65536 ? n : 65536));
    if (hecho < 0 && errno == EINTR) continue;
    if (hecho <= 0) return;
    datos += hecho;
    n -= static_cast<std::size_t>(hecho);
  }
}

bool abre(bool desde_cero) {
  const std::size_t barra = fichero.find_last_of("/\\");
  if (barra != std::string::npos && barra > 0) {
    std::string carpeta = fichero.substr(0, barra);
    for (char& c : carpeta)
      if (c == '\\') c = '/';
    crea_carpetas(carpeta);
  }
  fd = abre_fichero(desde_cero);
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
    (void)reemplaza_fichero(fichero, fichero + ".1");
    if (!abre(true)) {
      fallido = true;
      return;
    }
  }
  escribe_todo(fd, datos, n);
  tamano += static_cast<long>(n);
}

// What reached standard error, once it is on its way to the real one.
void recibido(const char* datos, std::size_t n) {
  if (callado) return;
  for (std::size_t i = 0; i < n; ++i) lineas += datos[i] == '\n';
  anota(datos, n);
}

#if defined(__GLIBC__)

ssize_t escribe_error(void*, const char* datos, std::size_t n) {
  escribe_todo(STDERR_FILENO, datos, n);
  recibido(datos, n);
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

// Every write is already through, and no other thread writes.
void al_dia() {}
struct CERROJO {};

#else

// The thread that empties the pipe owns the log while it works on it; a
// NUL byte written to the pipe is a mark it answers, so a caller knows
// everything before it has been taken (no message holds a NUL). Made once
// and never destroyed: the thread may still be at work as the program's
// statics go.
struct TUBERIA {
  std::mutex cerrojo;
  std::condition_variable contestada;
  long pedidas = 0, vistas = 0;
  int escritura = -1;  // standard error's descriptor, now the pipe's end
};
TUBERIA* la_tuberia = nullptr;

void vacia_tuberia(TUBERIA* t, int lectura, int original) {
  char bloque[4096];
  for (;;) {
    const int n = ::_read(lectura, bloque, sizeof bloque);
    if (n <= 0) return;
    // The real standard error first, outside the lock: a console that
    // stalls holds up nobody waiting on the log.
    int marcas = 0;
    for (int i = 0, desde = 0; i <= n; ++i) {
      if (i < n && bloque[i] != '\0') continue;
      if (original >= 0 && i > desde) escribe_todo(original, bloque + desde, static_cast<std::size_t>(i - desde));
      marcas += i < n;
      desde = i + 1;
    }
    std::lock_guard<std::mutex> l(t->cerrojo);
    for (int i = 0, desde = 0; i <= n; ++i) {
      if (i < n && bloque[i] != '\0') continue;
      if (i > desde) recibido(bloque + desde, static_cast<std::size_t>(i - desde));
      desde = i + 1;
    }
    if (marcas > 0) {
      t->vistas += marcas;
      t->contestada.notify_all();
    }
  }
}

// Waits (a moment at most) for the thread to have taken all that was
// written so far.
void al_dia() {
  TUBERIA* t = la_tuberia;
  if (!t) return;
  std::fflush(stderr);
  std::unique_lock<std::mutex> l(t->cerrojo);
  const long marca = ++t->pedidas;
  l.unlock();
  if (::_write(t->escritura, "", 1) != 1) return;
  l.lock();
  t->contestada.wait_for(l, std::chrono::milliseconds(500), [t, marca] { return t->vistas >= marca; });
}

void pon_copia() {
  if (la_tuberia) return;
  std::fflush(stderr);
  // A program started with no console (from Explorer) has a standard
  // error stream bound to no descriptor at all; the C library takes the
  // pipe's end as its descriptor 2 then.
  const int error = ::_fileno(stderr) >= 0 ? ::_fileno(stderr) : 2;
  int extremos[2];
  if (::_pipe(extremos, 4096, _O_BINARY | _O_NOINHERIT) != 0) return;
  const int original = ::_dup(error);  // -1 with nowhere to print
  if (::_dup2(extremos[1], error) != 0) {
    ::_close(extremos[0]);
    ::_close(extremos[1]);
    if (original >= 0) ::_close(original);
    return;
  }
  ::_close(extremos[1]);
#if !defined(_UCRT)
  if (stderr->_file < 0) stderr->_file = error;
#endif
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  TUBERIA* t = new TUBERIA;
  t->escritura = error;
  std::thread(vacia_tuberia, t, extremos[0], original).detach();
  la_tuberia = t;
  // A message written just before the end is in the log when it ends.
  std::atexit(al_dia);
}

// The log's state is the thread's while it holds the lock.
struct CERROJO {
  std::unique_lock<std::mutex> l;
  CERROJO() {
    if (la_tuberia) l = std::unique_lock<std::mutex>(la_tuberia->cerrojo);
  }
};

#endif

}  // namespace

void abre_registro() {
  const char* nombrado = std::getenv("ZUMBEL_REGISTRO");
  pon_copia();
  al_dia();
  [[maybe_unused]] const CERROJO l;
  // Opened again with the first message of this start, which it heads.
  cierra();
  fichero = nombrado ? nombrado : por_defecto();
  fallido = false;
}

const std::string& fichero_registro() { return fichero; }

long lineas_de_error() {
  al_dia();
  [[maybe_unused]] const CERROJO l;
  return lineas;
}

void registro_callado(bool si) {
  al_dia();
  [[maybe_unused]] const CERROJO l;
  callado = si;
}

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
