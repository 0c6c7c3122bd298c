// The ghost pictures: four different ones of the nine in zumbel2.dat per
// level, the scared one beside them, and one picture put on the screen.
#include "ghosts/fantasmas.h"

#include <cstdio>
#include <cstdlib>

#include "platform/azar.h"
#include "platform/consola.h"
#include "platform/ficheros.h"
#include "platform/graficos.h"

namespace zumbel {

namespace {

constexpr int BYTES_FANTASMA = 18 * 18 * 2;          // 648 per picture
constexpr int REGISTRO_ASUSTADO = 9;                 // the scared ghost
constexpr long LARGO_MINIMO = 10L * BYTES_FANTASMA;  // nine ghosts and the scared one

[[noreturn]] void error_de_apertura() { pc::sal_con_error("\nError en apertura de archivo de fantasmas"); }

// Opens the file as every load does; one too short for its ten records is
// refused like a missing one, so no picture is ever half read.
pc::ARCHIVO* abre_fichero() {
  CADENA nombfich = "zumbel2.dat";
  pc::ARCHIVO* f = pc::abre_archivo(nombfich);
  if (!f) error_de_apertura();
  if (pc::largo_archivo(f) < LARGO_MINIMO) {
    pc::cierra_archivo(f);
    error_de_apertura();
  }
  return f;
}

// Record `a` into `b`: 16-bit little-endian palette indices, row by row.
void lee_registro(pc::ARCHIVO* f, int a, BITMAP_FANTASMA& b) {
  unsigned char bytes[BYTES_FANTASMA];
  bool leido = pc::situa_archivo(f, static_cast<long>(a) * BYTES_FANTASMA) &&
               pc::lee_archivo(f, bytes, sizeof bytes) == sizeof bytes;
  pc::cierra_archivo(f);
  if (!leido) error_de_apertura();
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 18; ++j) {
      int k = 2 * (18 * i + j);
      b[i][j] = static_cast<std::int16_t>(bytes[k] | (bytes[k + 1] << 8));
    }
}

}  // namespace

void carga_fantasmas(VECT_BITMAP& vbf) {
  int v[4] = {-1, -1, -1, -1};
  for (int n = 0; n < 4; ++n) {
    pc::ARCHIVO* f = abre_fichero();
    int a;
    do { a = static_cast<int>(static_cast<std::int32_t>(pc::rand()) * 9 / 32768); } while (esta_dentro(v, a) == CIERTO);
    lee_registro(f, a, vbf[n]);
  }
  lee_registro(abre_fichero(), REGISTRO_ASUSTADO, vbf[4]);
}

LOGICO esta_dentro(int vec[4], int n) {
  for (int i = 0; i < 4; ++i)
    if (vec[i] == n) return CIERTO;
  for (int i = 0; i < 4; ++i)
    if (vec[i] == -1) {
      vec[i] = n;
      break;
    }
  return FALSO;
}

void dibuja_fantasma(int x, int y, const BITMAP_FANTASMA& b) {
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 18; ++j) pc::putpixel(x + j, y + i, b[i][j]);
}

}  // namespace zumbel
