// Pictures as the monitor shows them, for the tests, the benchmarks and
// the data tool's previews: the current screen composed, a PNG writer, and
// the monitor's colour of a register's value.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

// A picture as the monitor shows it: RGB, 8 bits a component.
struct IMAGEN {
  int ancho = 0, alto = 0;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, row by row
};

// The current screen in its mode, as the beam last drew it: 640 x 480,
// 320 x 200, or 720 x 400 for text.
void componer(IMAGEN& im);
// The picture as the bytes of a PNG file; false when it cannot be made.
bool png_de(const IMAGEN& im, std::vector<unsigned char>& bytes);
// Saves it as a PNG file, replacing what stood there the safe way
// (platform/ficheros.h). Returns false when the file cannot be written.
bool escribe_png(const IMAGEN& im, const char* fichero);

// A colour register's components (0-63 each) as the monitor shows them,
// 0x00RRGGBB: 0 stays black and 63 becomes full 255.
std::uint32_t rgb_monitor(int r, int g, int b);
// Colour index 0-15 of the 16-colour mode with the standard palette loaded.
std::uint32_t rgb_estandar16(int indice);

}  // namespace pc
