// libFuzzer target for the hall of fame (zumbel3.dat): the table read as
// the program starts, shown as the menu shows it, ranked into as a game's
// end does (a name typed each time, the table saved), and read back. A
// file shorter than the table ends with status 1 and its message.
#include <cstdint>
#include <cstring>
#include <string>

#include "comun.h"
#include "platform/graficos.h"
#include "platform/sin_pantalla.h"
#include "platform/teclado.h"
#include "ui/hiscore.h"

namespace {

const char OBJETIVO[] = "hiscore_fuzz";

bool iguales(const zumbel::VECT_HISCORE& a, const zumbel::VECT_HISCORE& b) {
  for (int i = 0; i < 10; ++i)
    if (std::memcmp(a[i].nombre, b[i].nombre, sizeof(zumbel::CADHIS)) != 0 || a[i].puntos != b[i].puntos) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamanyo) {
  fuzz::arranca_con_fichero("zumbel3.dat", datos, tamanyo);
  zumbel::VECT_HISCORE v = {};
  const int estado = fuzz::estado_de([&] { zumbel::carga_hiscore(v); });
  if (tamanyo < 100) {
    if (estado != 1) fuzz::falla(OBJETIVO, "a short table was taken");
    if (fuzz::salida_nueva().find("Error en apertura de ZUMBEL3.DAT") == std::string::npos)
      fuzz::falla(OBJETIVO, "refused without its message");
    return 0;
  }
  if (estado != -1) fuzz::falla(OBJETIVO, "a whole table refused");
  if (fuzz::estado_de([&] { zumbel::visualiza_hiscore(v); }) != -1) fuzz::falla(OBJETIVO, "showing ended the program");
  // Scores from the input's own entries and the lowest (each name entered
  // draws the framed screen, which costs most of a run).
  const long puntos[] = {v[9].puntos, v[4].puntos - 1L, INT32_MIN};
  for (long p : puntos) {
    pc::prueba::teclea("FUZZ!");
    zumbel::VECT_HISCORE antes;
    std::memcpy(antes, v, sizeof v);
    zumbel::LOGICO entra = zumbel::FALSO;
    if (fuzz::estado_de([&] { entra = zumbel::actualiza_hiscore(v, p); }) != -1)
      fuzz::falla(OBJETIVO, "ranking ended the program");
    if (entra == zumbel::FALSO) {
      if (!iguales(v, antes)) fuzz::falla(OBJETIVO, "a score that did not enter changed the table");
      pc::vacia_teclado();
      continue;
    }
    zumbel::VECT_HISCORE en_disco = {};
    if (fuzz::estado_de([&] { zumbel::carga_hiscore(en_disco); }) != -1 || !iguales(en_disco, v))
      fuzz::falla(OBJETIVO, "the table saved after a name reads back otherwise");
  }
  return 0;
}
