// Waits and the tick clock.
#include "reloj.h"

#include <ctime>

#include "maquina.h"

namespace pc {

using namespace interno;

void delay(unsigned milisegundos) {
  cuenta_operacion();
  backend().espera_ns(static_cast<std::int64_t>(milisegundos) * 1000000);
}

void sleep(unsigned segundos) {
  cuenta_operacion();
  backend().espera_ns(static_cast<std::int64_t>(segundos) * 1000000000);
}

long clock() {
  // 18.2 ticks a second: ticks = ns * 182 / 10^10.
  return static_cast<long>(ahora_ns() / 1000 * 182 / 10000000);
}

void vuelta_calibracion() { cobra(maquina().ns_vuelta_calibracion); }

long time() { return static_cast<long>(std::time(nullptr)); }

}  // namespace pc
