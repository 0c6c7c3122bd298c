// Reading back a PNG file the program or the tool wrote, as 8-bit RGB.
#pragma once

#include <png.h>

#include <string>
#include <vector>

struct PNG_LEIDO {
  int ancho = 0, alto = 0;         // both 0 when the file could not be read
  std::vector<unsigned char> rgb;  // three bytes a pixel, row by row

  bool bien() const { return ancho > 0 && alto > 0; }
  unsigned color(int x, int y) const {
    const std::size_t i =
        3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(ancho) + static_cast<std::size_t>(x));
    return (static_cast<unsigned>(rgb[i]) << 16) | (static_cast<unsigned>(rgb[i + 1]) << 8) | rgb[i + 2];
  }
};

inline PNG_LEIDO lee_png(const std::string& fichero) {
  PNG_LEIDO leido;
  png_image imagen{};
  imagen.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&imagen, fichero.c_str())) return leido;
  imagen.format = PNG_FORMAT_RGB;
  leido.rgb.resize(PNG_IMAGE_SIZE(imagen));
  if (!png_image_finish_read(&imagen, nullptr, leido.rgb.data(), 0, nullptr)) {
    leido.rgb.clear();
    return leido;
  }
  leido.ancho = static_cast<int>(imagen.width);
  leido.alto = static_cast<int>(imagen.height);
  return leido;
}
