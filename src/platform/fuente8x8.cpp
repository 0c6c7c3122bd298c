// Placeholder glyph table until the real font lands.
#include "maquina.h"
namespace pc::interno {
const std::uint8_t FUENTE8X8[256][8] = {};
}
