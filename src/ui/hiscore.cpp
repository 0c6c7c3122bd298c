#include "ui/hiscore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "comun/modos.h"
#include "platform/ajustes.h"
#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/reloj.h"
#include "platform/teclado.h"
#include "ui/marco.h"

namespace zumbel {

VECT_HISCORE vector_hiscores = {};

namespace {

constexpr char FICHERO[] = "zumbel3.dat";
// The new table is written here first, beside the table, and renamed over
// it only once it is safely on disk.
constexpr char TEMPORAL[] = "zumbel3.tmp";
constexpr int BYTES_ENTRADA = 10;

// The table's file, in the folder the player's settings name for it (the
// one the game runs in by default).
std::string fichero_tabla() {
  const std::string& carpeta = pc::ajustes().carpeta_salon;
  return carpeta == "." ? std::string(FICHERO) : carpeta + "/" + FICHERO;
}
constexpr int BYTES_TABLA = 10 * BYTES_ENTRADA;

// On disk an entry is the six name bytes, then the points little-endian.
void a_bytes(const VECT_HISCORE& v, unsigned char (&b)[BYTES_TABLA]) {
  for (int i = 0; i < 10; ++i) {
    unsigned char* e = b + BYTES_ENTRADA * i;
    std::memcpy(e, v[i].nombre, sizeof(CADHIS));
    auto p = static_cast<std::uint32_t>(v[i].puntos);
    for (int k = 0; k < 4; ++k) e[6 + k] = static_cast<unsigned char>(p >> (8 * k));
  }
}

void de_bytes(const unsigned char (&b)[BYTES_TABLA], VECT_HISCORE& v) {
  for (int i = 0; i < 10; ++i) {
    const unsigned char* e = b + BYTES_ENTRADA * i;
    std::memcpy(v[i].nombre, e, sizeof(CADHIS));
    std::uint32_t p = 0;
    for (int k = 0; k < 4; ++k) p |= static_cast<std::uint32_t>(e[6 + k]) << (8 * k);
    v[i].puntos = static_cast<std::int32_t>(p);
  }
}

[[noreturn]] void falla_carga() { pc::sal_con_error("\nError en apertura de ZUMBEL3.DAT"); }

[[noreturn]] void falla_salvado() {
  pc::printf("\nError salvando fichero ZUMBEL3.DAT");
  std::exit(1);
}

// The file a name finally stands for: a symbolic link is followed to what
// it points to, so the table is kept there and the link stays a link.
bool sigue_enlaces(const std::string& nombre, std::string& destino) {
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

std::string carpeta_de(const std::string& fichero) {
  const std::size_t barra = fichero.rfind('/');
  if (barra == std::string::npos) return ".";
  return barra == 0 ? "/" : fichero.substr(0, barra);
}

// Whether fopen(nombre, "wb") would open the table, without emptying it.
// Only a plain file can be replaced by another: a directory, a pipe or a
// device in the table's place is not the table.
bool se_puede_escribir(const std::string& nombre, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  int fd = ::open(nombre.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

mode_t mascara_de_creacion() {
  const mode_t mascara = ::umask(0);
  ::umask(mascara);
  return mascara;
}

// A new, empty file of our own beside the table. It is never something
// that stood there already: the create is exclusive and follows no link,
// so a link, a pipe or a device under the name is never opened. A plain
// file left by a save cut short is removed; anything else under the name
// is left alone and a name of our own taken instead.
int crea_temporal(const std::string& carpeta, std::string& temporal) {
  constexpr int BANDERAS = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  temporal = carpeta + "/" + TEMPORAL;
  int fd = ::open(temporal.c_str(), BANDERAS, 0600);
  if (fd >= 0 || errno != EEXIST) return fd;
  struct stat st {};
  if (::lstat(temporal.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(temporal.c_str()) == 0) {
    fd = ::open(temporal.c_str(), BANDERAS, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  std::string plantilla = temporal + ".XXXXXX";
  fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
  if (fd >= 0) temporal = plantilla;
  return fd;
}

// Writes the table whole, gives the file its mode and makes sure it has
// reached the disk; false when any step fails. Closes fd.
bool escribe_todo(int fd, const unsigned char* b, std::size_t cuantos, mode_t modo) {
  bool bien = true;
  while (bien && cuantos > 0) {
    ssize_t n = ::write(fd, b, cuantos);
    if (n < 0 && errno == EINTR) continue;
    bien = n > 0;
    if (bien) {
      b += n;
      cuantos -= static_cast<std::size_t>(n);
    }
  }
  bien = bien && ::fchmod(fd, modo) == 0;
  bien = bien && ::fsync(fd) == 0;
  bien = ::close(fd) == 0 && bien;
  return bien;
}

}  // namespace

void carga_hiscore(VECT_HISCORE& vector) {
  std::FILE* f = std::fopen(fichero_tabla().c_str(), "rb");
  if (!f) falla_carga();
  unsigned char b[BYTES_TABLA];
  bool completo = std::fread(b, 1, BYTES_TABLA, f) == BYTES_TABLA;
  std::fclose(f);
  // A short table is as good as none: half a table would mix old entries
  // with whatever memory held.
  if (!completo) falla_carga();
  de_bytes(b, vector);
}

namespace {

// The same save, for a name just entered: false when it failed, the old
// file whole, and the program goes on.
bool guarda_hiscore(const VECT_HISCORE& vector) {
  unsigned char b[BYTES_TABLA];
  a_bytes(vector, b);
  std::string destino;
  if (!sigue_enlaces(fichero_tabla(), destino)) return false;
  // The table's place as fopen("wb") would find it: a table that could
  // not be opened for writing is not replaced, and a new one keeps the
  // old one's mode.
  struct stat viejo {};
  bool hay_viejo = ::stat(destino.c_str(), &viejo) == 0;
  if (!hay_viejo && errno != ENOENT) return false;
  if (hay_viejo && !se_puede_escribir(destino, viejo)) return false;
  const std::string carpeta = carpeta_de(destino);
  std::string temporal;
  int fd = crea_temporal(carpeta, temporal);
  if (fd < 0) return false;
  const mode_t modo = hay_viejo ? (viejo.st_mode & 07777) : (0666 & ~mascara_de_creacion());
  if (hay_viejo && (viejo.st_uid != ::geteuid() || viejo.st_gid != ::getegid())) {
    int dueno = ::fchown(fd, viejo.st_uid, viejo.st_gid);  // kept where we may
    (void)dueno;
  }
  if (!escribe_todo(fd, b, BYTES_TABLA, modo) || ::rename(temporal.c_str(), destino.c_str()) != 0) {
    ::unlink(temporal.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's own entry.
  int dir = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

void salva_hiscore(const VECT_HISCORE& vector) {
  if (!guarda_hiscore(vector)) falla_salvado();
}

LOGICO actualiza_hiscore(VECT_HISCORE& vector, long puntos) {
  const auto nuevos = static_cast<std::int32_t>(puntos);
  int i = 0;
  while (i < 10 && vector[i].puntos > nuevos) ++i;
  if (i == 10) return FALSO;
  for (int j = 9; j > i; --j) vector[j] = vector[j - 1];
  vector[i].puntos = nuevos;
  lee_nombre(vector[i].nombre);
  // Kept on disk at once, so a record outlives a crash or a power cut;
  // a failure here is told by the save at the exit screen.
  guarda_hiscore(vector);
  return CIERTO;
}

void lee_nombre(char* cadena) {
  const char mensaje[] = "INTRODUZCA SU NOMBRE: ";
  limpia_pantalla();
  pantalla_3D();
  pc::setcolor(4);
  pc::outtextxy((pc::getmaxx() + 1) / 5 - static_cast<int>(std::strlen(mensaje)) / 2, (pc::getmaxy() + 1) / 2, mensaje);
  agujero(400, 235);
  pc::setcolor(4);
  // The name starts empty, so one cut short (the window closed while it
  // was typed) keeps just the letters typed, never the old entry's.
  std::memset(cadena, 0, sizeof(CADHIS));
  // The first five codes are the name, whatever they are: an extended key
  // gives its 0 and then its scan code.
  for (int k = 0; k < 5; ++k) {
    char letra[2] = {static_cast<char>(pc::getch()), '\0'};
    cadena[k] = letra[0];
    pc::outtextxy(404 + 8 * k, 239, letra);
  }
  cadena[5] = '\0';
  pc::delay(350);
  limpia_pantalla();
}

void visualiza_hiscore(const VECT_HISCORE& v) {
  pantalla_3D();
  agujero_negro(200, 160, 440, 330);
  pc::setcolor(10);
  for (int i = 0; i < 10; ++i) {
    // A name read from disk may lack its terminator: at most its six bytes.
    char nombre[sizeof(CADHIS) + 1];
    std::memcpy(nombre, v[i].nombre, sizeof(CADHIS));
    nombre[sizeof(CADHIS)] = '\0';
    pc::outtextxy(210, 170 + 16 * i, nombre);
  }
  for (int i = 0; i < 10; ++i) {
    char puntos[16];
    std::snprintf(puntos, sizeof puntos, "%012" PRId32, v[i].puntos);
    pc::outtextxy(334, 170 + 16 * i, puntos);
  }
  pc::sleep(6);
  limpia_pantalla();
}

}  // namespace zumbel
