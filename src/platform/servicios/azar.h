// The random generator: 0 to 32767, the same sequence for the same seed
// on every machine and compiler.
#pragma once

namespace pc {

constexpr int AZAR_MAXIMO = 32767;            // the largest value rand gives
constexpr unsigned AZAR_SEMILLA_INICIAL = 1;  // the seed until srand is called

int rand();
void srand(unsigned semilla);

}  // namespace pc
