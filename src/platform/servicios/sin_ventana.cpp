// For programs that never open a window (the tests, the data tool, most
// benchmarks): asking for one gives the in-memory machine, and such a
// program needs no SDL at all.
#include "backend.h"

namespace pc::interno {

std::unique_ptr<BACKEND> crea_backend_ventana() { return nullptr; }

}  // namespace pc::interno
