// The five pictures: which code makes each, and their PNG previews.
#include "cuadros.h"

#include <cstdio>
#include <png.h>

#include "cuadro_lienzo.h"
#include "pcx.h"

std::vector<unsigned char> cuadro_pcx(int numero) {
  cuadros::LIENZO lienzo;
  switch (numero) {
    case 4: cuadros::pinta_fin_del_juego(lienzo); break;
    case 5: cuadros::pinta_titulo(lienzo); break;
    case 6: cuadros::pinta_persecucion(lienzo); break;
    case 7: cuadros::pinta_supercoco(lienzo); break;
    case 9: cuadros::pinta_keldo(lienzo); break;
    default: return {};
  }
  return cuadros::codifica_pcx(cuadros::imagen_de(lienzo));
}

bool vista_cuadro_png(int numero, const std::string& fichero) {
  const std::vector<unsigned char> bytes = cuadro_pcx(numero);
  if (bytes.empty()) return false;
  const cuadros::PCX_LEIDO leido = cuadros::lee_pcx(bytes);
  if (!leido.aceptado) return false;

  std::FILE* f = std::fopen(fichero.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  // Rows are filled before libpng is entered, so nothing here needs
  // cleaning up on libpng's error jump but the structures and the file.
  std::vector<unsigned char> filas(static_cast<std::size_t>(cuadros::ANCHO_PANTALLA) * cuadros::ALTO_PANTALLA * 3);
  for (std::size_t i = 0; i < leido.pantalla.size(); ++i) {
    const cuadros::COLOR_VGA c = leido.paleta[leido.pantalla[i]];
    // Six bits widened to eight: 0 stays black, 63 becomes full 255.
    filas[3 * i] = static_cast<unsigned char>((c.r << 2) | (c.r >> 4));
    filas[3 * i + 1] = static_cast<unsigned char>((c.g << 2) | (c.g >> 4));
    filas[3 * i + 2] = static_cast<unsigned char>((c.b << 2) | (c.b >> 4));
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, cuadros::ANCHO_PANTALLA, cuadros::ALTO_PANTALLA, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < cuadros::ALTO_PANTALLA; ++y)
    png_write_row(png, filas.data() + static_cast<std::size_t>(y) * cuadros::ANCHO_PANTALLA * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}
