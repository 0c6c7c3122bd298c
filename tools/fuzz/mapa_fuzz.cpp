// libFuzzer target for the level maps (zumbel0.dat): every level read as
// the play loop reads it, its wall grid made and the first one drawn. A
// level loads only when its whole record is in the file and every cell is
// one of the four; a refused one ends with status 1 and the load message.
#include <cstdint>
#include <string>

#include "comun.h"
#include "maze/mapa.h"
#include "maze/pantalla.h"
#include "platform/graficos.h"
#include "platform/sin_pantalla.h"

namespace {

const char OBJETIVO[] = "mapa_fuzz";

// Level `fase` of the input, as the file holds it: -1 when a cell is none
// of the four.
bool celdas_validas(const std::uint8_t* d, int fase) {
  for (int i = 0; i < zumbel::FILAS_MAPA * zumbel::COLUMNAS_MAPA; ++i) {
    const std::size_t k = static_cast<std::size_t>(fase) * zumbel::BYTES_MAPA + 2 * i;
    const int v = static_cast<std::int16_t>(d[k] | (d[k + 1] << 8));
    if (v < zumbel::COCO || v > zumbel::SUPERCOCO) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamanyo) {
  fuzz::arranca_con_fichero("zumbel0.dat", datos, tamanyo);
  for (int fase = 0; fase < zumbel::NUM_FASES; ++fase) {
    zumbel::MAPA map;
    zumbel::LABERINTO lab;
    const bool cabe = tamanyo >= static_cast<std::size_t>(fase + 1) * zumbel::BYTES_MAPA;
    const bool vale = cabe && celdas_validas(datos, fase);
    const int estado = fuzz::estado_de([&] {
      zumbel::cargar_mapa(map, fase);
      zumbel::crea_laberinto(map, lab);
    });
    if (!vale) {
      if (estado != 1) fuzz::falla(OBJETIVO, "a short or damaged level was taken, level " + std::to_string(fase));
      if (fuzz::salida_nueva().find("Error en carga de ZUMBEL0.DAT") == std::string::npos)
        fuzz::falla(OBJETIVO, "refused without its message");
      return 0;
    }
    if (estado != -1) fuzz::falla(OBJETIVO, "a whole level refused, level " + std::to_string(fase));
    int cocos = 0;
    for (int r = 0; r < zumbel::FILAS_MAPA; ++r)
      for (int c = 0; c < zumbel::COLUMNAS_MAPA; ++c) {
        if (map[r][c] < zumbel::COCO || map[r][c] > zumbel::SUPERCOCO) fuzz::falla(OBJETIVO, "a cell out of range");
        if ((lab[r][c] == zumbel::WALL) != (map[r][c] == zumbel::MURO)) fuzz::falla(OBJETIVO, "grid and map differ");
        cocos += map[r][c] == zumbel::COCO || map[r][c] == zumbel::SUPERCOCO;
      }
    // Drawing costs most: the first level only.
    if (fase == 0 && zumbel::presenta_pantalla(map, fase) != cocos)
      fuzz::falla(OBJETIVO, "dots drawn and counted differ");
  }
  return 0;
}
