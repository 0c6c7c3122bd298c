// libFuzzer target for the wall textures (zumbel1.dat): every level's
// texture read as a level's start reads it, and drawn. A record cut short
// or missing gives an all-black texture; nothing else ends the program.
#include <cstdint>

#include "comun.h"
#include "maze/pantalla.h"
#include "platform/graficos.h"
#include "platform/sin_pantalla.h"

namespace {

const char OBJETIVO[] = "texturas_fuzz";
constexpr std::size_t BYTES_TEXTURA = 19 * 19 * 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamanyo) {
  fuzz::arranca_con_fichero("zumbel1.dat", datos, tamanyo);
  for (int fase = -1; fase <= zumbel::NUM_FASES; ++fase) {
    zumbel::BITMAP_TEX t;
    if (fuzz::estado_de([&] { zumbel::carga_textura(t, "zumbel1.dat", fase); }) != -1)
      fuzz::falla(OBJETIVO, "a texture ended the program");
    const bool entera = fase >= 0 && tamanyo >= (static_cast<std::size_t>(fase) + 1) * BYTES_TEXTURA;
    for (int i = 0; i < 19; ++i)
      for (int j = 0; j < 19; ++j) {
        const std::size_t k = static_cast<std::size_t>(fase) * BYTES_TEXTURA + 2 * (19 * i + j);
        const int esperado = entera ? static_cast<std::int16_t>(datos[k] | (datos[k + 1] << 8)) : 0;
        if (t[i][j] != esperado) fuzz::falla(OBJETIVO, "a texture pixel not as stored");
      }
    const int x = 21 * ((fase + 1) % 30), y = 21 * ((fase + 1) / 30);
    zumbel::dibuja_textura(x, y, t);
    for (int i = 0; i < 19; ++i)
      for (int j = 0; j < 19; ++j) {
        const int visto = pc::prueba::pixel16(x + j + 2, y + i + 2);
        if (visto < 0 || visto > 15) fuzz::falla(OBJETIVO, "a pixel outside the 16 colours");
      }
  }
  return 0;
}
