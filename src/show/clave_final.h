// The key of the ending text in zumbel8.dat. The data tool stores every
// byte at position i of a line raised by i mod CLAVE_FINAL, and the ending
// takes it off again before printing; both must use this one value.
#pragma once

namespace zumbel {

constexpr int CLAVE_FINAL = 23;

}  // namespace zumbel
