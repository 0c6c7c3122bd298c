// libFuzzer target for the ending (zumbel8.dat): the text decoded and
// printed as the ending does, with the bars run until a key. At most the
// text screen's 25 lines are printed, the key ends the bars, and the
// graphics mode is back afterwards.
#include <cstdint>
#include <string>

#include "comun.h"
#include "platform/graficos.h"
#include "platform/sin_pantalla.h"
#include "platform/teclado.h"
#include "platform/video.h"
#include "show/final.h"

namespace {

const char OBJETIVO[] = "final_fuzz";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamanyo) {
  fuzz::arranca_con_fichero("zumbel8.dat", datos, tamanyo);
  // Long after the mode switch and the text: only a key from then on ends
  // the bars.
  pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 500, 'k');
  if (fuzz::estado_de([] { zumbel::final(); }) != -1) fuzz::falla(OBJETIVO, "the ending ended the program");
  const std::string texto = fuzz::salida_nueva();
  // 25 records of 256 bytes and their line feeds, 3 bytes a character
  // at most once in UTF-8.
  if (texto.size() > 25 * 257 * 3) fuzz::falla(OBJETIVO, "more than the ending shows");
  if (pc::prueba::modo() != pc::MODO_VGA16) fuzz::falla(OBJETIVO, "not back in 640 x 480");
  if (pc::getch() != 'k') fuzz::falla(OBJETIVO, "the key that ended the bars is gone");
  return 0;
}
