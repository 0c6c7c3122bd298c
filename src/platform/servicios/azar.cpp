// The random generator: a 32-bit linear congruential sequence whose high
// bits give 0 to 32767, the same for a seed on every machine.
#include "azar.h"

#include <cstdint>

namespace pc {

namespace {
std::uint32_t semilla_actual = AZAR_SEMILLA_INICIAL;
}

int rand() {
  semilla_actual = semilla_actual * 22695477u + 1u;
  return static_cast<int>((semilla_actual >> 16) & 0x7FFF);
}

void srand(unsigned semilla) { semilla_actual = semilla; }

}  // namespace pc
