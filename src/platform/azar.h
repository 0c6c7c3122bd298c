// The random generator: 0 to 32767, the same sequence for the same seed
// on every machine and compiler.
#pragma once

namespace pc {

constexpr int RAND_MAX = 32767;

int rand();
void srand(unsigned semilla);

}  // namespace pc
