// libFuzzer target for the ghost pictures (zumbel2.dat): the five pictures
// of a level read as the play loop reads them, with a seed from the input,
// and drawn. A file too short for its ten records ends with status 1 and
// the load message; any other is read whole.
#include <cstdint>
#include <string>

#include "comun.h"
#include "ghosts/fantasmas.h"
#include "platform/azar.h"
#include "platform/graficos.h"
#include "platform/sin_pantalla.h"

namespace {

const char OBJETIVO[] = "fantasmas_fuzz";
constexpr std::size_t LARGO_MINIMO = 10 * 18 * 18 * 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamanyo) {
  fuzz::arranca_con_fichero("zumbel2.dat", datos, tamanyo);
  pc::srand(tamanyo > 0 ? datos[tamanyo - 1] : 0);
  zumbel::VECT_BITMAP vbf;
  const int estado = fuzz::estado_de([&] { zumbel::carga_fantasmas(vbf); });
  if (tamanyo < LARGO_MINIMO) {
    if (estado != 1) fuzz::falla(OBJETIVO, "a short file was taken");
    if (fuzz::salida_nueva().find("Error en apertura de archivo de fantasmas") == std::string::npos)
      fuzz::falla(OBJETIVO, "refused without its message");
    return 0;
  }
  if (estado != -1) fuzz::falla(OBJETIVO, "a whole file refused");
  for (int n = 0; n < 5; ++n) {
    zumbel::dibuja_fantasma(20 * n, 0, vbf[n]);
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 18; ++j) {
        const int visto = pc::prueba::pixel16(20 * n + j, i);
        if (visto < 0 || visto > 15) fuzz::falla(OBJETIVO, "a pixel outside the 16 colours");
      }
  }
  return 0;
}
