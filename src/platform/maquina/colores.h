// The VGA's colours: the EGA's 64, the attribute controller's choice of 16
// of them, and a colour register as a monitor shows it. The machine loads
// them at every mode switch; the data tool's previews paint with them, so
// a preview shows what the game shows.
#pragma once

#include <cstdint>

namespace pc::interno {

struct RGB {
  std::uint8_t r, g, b;  // 0-63, as in the colour registers
};

// The 64 colours of the EGA: bits 0-2 blue, green, red at two thirds,
// bits 3-5 blue, green, red at one third.
constexpr RGB color_ega(int i) {
  auto c = [i](int alto, int bajo) {
    return static_cast<std::uint8_t>(((i >> alto) & 1) * 42 + ((i >> bajo) & 1) * 21);
  };
  return {c(2, 5), c(1, 4), c(0, 3)};
}

// The attribute controller: colour index of the 16-colour and text modes
// to colour register.
inline constexpr std::uint8_t DAC_DE_ATRIBUTO[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// A register's six bits widened to eight, as 0x00RRGGBB: 0 stays black and
// 63 becomes full 255.
constexpr std::uint32_t rgb_monitor(RGB c) {
  auto ocho = [](std::uint8_t v) {
    v &= 63;
    return static_cast<std::uint32_t>((v << 2) | (v >> 4));
  };
  return (ocho(c.r) << 16) | (ocho(c.g) << 8) | ocho(c.b);
}

// Colour index 0-15 of the 16-colour mode with the standard palette loaded.
constexpr std::uint32_t rgb_estandar16(int indice) { return rgb_monitor(color_ega(DAC_DE_ATRIBUTO[indice & 15])); }

}  // namespace pc::interno
