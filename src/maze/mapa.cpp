#include "maze/mapa.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/consola.h"
#include "platform/ficheros.h"

namespace zumbel {

namespace {

[[noreturn]] void error_de_carga() { pc::sal_con_error("\nError en carga de ZUMBEL0.DAT\n"); }

}  // namespace

void cargar_mapa(MAPA& map, int fase) {
  CADENA archivo;
  std::snprintf(archivo, sizeof archivo, "zumbel%d.dat", 0);
  pc::ARCHIVO* f = pc::abre_archivo(archivo);
  if (!f) error_de_carga();
  unsigned char registro[BYTES_MAPA];
  bool leido = fase >= 0 && fase < NUM_FASES && pc::situa_archivo(f, static_cast<long>(fase) * BYTES_MAPA) &&
               pc::lee_archivo(f, registro, sizeof registro) == sizeof registro;
  pc::cierra_archivo(f);
  if (!leido) error_de_carga();
  // Cells are 16-bit little-endian; a value that is none of the four cells
  // means a damaged file, and is refused like a short one.
  for (int r = 0; r < FILAS_MAPA; ++r) {
    for (int c = 0; c < COLUMNAS_MAPA; ++c) {
      int i = 64 * r + 2 * c;
      int valor = static_cast<std::int16_t>(registro[i] | (registro[i + 1] << 8));
      if (valor < COCO || valor > SUPERCOCO) error_de_carga();
      map[r][c] = static_cast<CELDA>(valor);
    }
  }
}

void crea_laberinto(const MAPA& map, LABERINTO& lab) {
  for (auto& fila : lab)
    for (auto& celda : fila) celda = NON;
  for (int r = 0; r < FILAS_MAPA; ++r)
    for (int c = 0; c < COLUMNAS_MAPA; ++c)
      if (map[r][c] == MURO) lab[r][c] = WALL;
}

}  // namespace zumbel
