// Placeholder until the window lands: no display.
#include "backend.h"
namespace pc::interno {
std::unique_ptr<Backend> crea_backend_ventana() { return nullptr; }
}
