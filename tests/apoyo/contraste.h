// What the tests of the settings that change what a player sees share:
// the machine started with settings of the test's own, and the contrast
// between two colours of the picture as the accessibility guidelines
// measure it (1:1 to 21:1).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/plataforma.h"

namespace apoyo {

// Starts the in-memory machine with these lines as its settings file (in
// the current folder); with "" it reads none, as the test command runs.
inline void arranca_con_ajustes(const std::string& lineas) {
  if (lineas.empty()) {
    setenv("ZUMBEL_AJUSTES", "", 1);
  } else {
    const std::string fichero = (std::filesystem::current_path() / "ajustes_de_prueba.ini").string();
    std::ofstream(fichero) << lineas;
    setenv("ZUMBEL_AJUSTES", fichero.c_str(), 1);
  }
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
}

inline double luminancia(std::uint32_t rgb) {
  auto lineal = [](std::uint32_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lineal(rgb >> 16 & 0xFF) + 0.7152 * lineal(rgb >> 8 & 0xFF) + 0.0722 * lineal(rgb & 0xFF);
}

inline double contraste(std::uint32_t a, std::uint32_t b) {
  const double la = luminancia(a), lb = luminancia(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace apoyo
