#include "ui/hiscore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/reloj.h"
#include "platform/teclado.h"
#include "shell/entrada.h"
#include "ui/marco.h"

namespace zumbel {

VECT_HISCORE vector_hiscores = {};

namespace {

constexpr char FICHERO[] = "zumbel3.dat";
// The new table is written here first and renamed over the old one only
// once it is safely on disk.
constexpr char TEMPORAL[] = "zumbel3.tmp";
constexpr int BYTES_ENTRADA = 10;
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

// Writes the table whole into the temporary file and makes sure it has
// reached the disk; false when any step fails.
bool escribe_temporal(const unsigned char (&b)[BYTES_TABLA]) {
  std::FILE* f = std::fopen(TEMPORAL, "wb");
  if (!f) return false;
  bool bien = std::fwrite(b, 1, BYTES_TABLA, f) == BYTES_TABLA;
  bien = bien && std::fflush(f) == 0;
  bien = bien && ::fsync(::fileno(f)) == 0;
  bien = std::fclose(f) == 0 && bien;
  if (!bien) std::remove(TEMPORAL);
  return bien;
}

}  // namespace

void carga_hiscore(VECT_HISCORE& vector) {
  std::FILE* f = std::fopen(FICHERO, "rb");
  if (!f) falla_carga();
  unsigned char b[BYTES_TABLA];
  bool completo = std::fread(b, 1, BYTES_TABLA, f) == BYTES_TABLA;
  std::fclose(f);
  // A short table is as good as none: half a table would mix old entries
  // with whatever memory held.
  if (!completo) falla_carga();
  de_bytes(b, vector);
}

void salva_hiscore(const VECT_HISCORE& vector) {
  unsigned char b[BYTES_TABLA];
  a_bytes(vector, b);
  // Only a temporary file this call created is ever removed: a folder or
  // anything else already standing under that name is left alone.
  if (!escribe_temporal(b)) falla_salvado();
  if (std::rename(TEMPORAL, FICHERO) != 0) {
    std::remove(TEMPORAL);
    falla_salvado();
  }
  // The rename itself reaches the disk with the folder's own entry.
  int carpeta = ::open(".", O_RDONLY);
  if (carpeta >= 0) {
    ::fsync(carpeta);
    ::close(carpeta);
  }
}

LOGICO actualiza_hiscore(VECT_HISCORE& vector, long puntos) {
  const auto nuevos = static_cast<std::int32_t>(puntos);
  int i = 0;
  while (i < 10 && vector[i].puntos > nuevos) ++i;
  if (i == 10) return FALSO;
  for (int j = 9; j > i; --j) vector[j] = vector[j - 1];
  vector[i].puntos = nuevos;
  lee_nombre(vector[i].nombre);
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
