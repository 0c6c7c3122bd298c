// The five pictures: which code makes each, and their PNG previews.
#include "cuadros.h"

#include <cstdio>
#include <png.h>

#include "cuadro_lienzo.h"
#include "pcx.h"

namespace {

// The ghosts out of zumbel2.dat's bytes; false unless it holds exactly
// ten pictures of colours 0-15.
bool lee_fantasmas(const std::vector<unsigned char>& zumbel2, cuadros::FANTASMAS& f) {
  constexpr std::size_t PIXELES = cuadros::LADO_FANTASMA * cuadros::LADO_FANTASMA;
  // Each pixel takes two bytes. This exact length is what lets the loops below read pos and pos +
  // 1 with no further test.
  if (zumbel2.size() != 2 * PIXELES * cuadros::NUM_FANTASMAS) return false;
  std::size_t pos = 0;
  for (cuadros::DIBUJO_FANTASMA& d : f)
    for (auto& fila : d)
      for (unsigned char& px : fila) {
        // Low byte first: 0F 00 gives 15 and is accepted, 00 01 gives 256 and is refused.
        const unsigned valor = zumbel2[pos] | (zumbel2[pos + 1] << 8);
        pos += 2;
        // Leaves f partly filled, so its contents count only when the result is true.
        if (valor > 15) return false;
        px = static_cast<unsigned char>(valor);
      }
  return true;
}

}  // namespace

// Paints on a fresh canvas and encodes it; an unknown number or unusable ghost bytes give an empty
// vector, which vista_cuadro_png takes as failure.
std::vector<unsigned char> cuadro_pcx(int numero, const std::vector<unsigned char>& zumbel2) {
  if (numero != 4 && numero != 5 && numero != 6 && numero != 7 && numero != 9) return {};
  cuadros::FANTASMAS fantasmas{};
  if (!lee_fantasmas(zumbel2, fantasmas)) return {};
  cuadros::LIENZO lienzo;
  switch (numero) {
    case 4: cuadros::pinta_fin_del_juego(lienzo, fantasmas); break;
    case 5: cuadros::pinta_titulo(lienzo, fantasmas); break;
    case 6: cuadros::pinta_persecucion(lienzo, fantasmas); break;
    case 7: cuadros::pinta_supercoco(lienzo, fantasmas); break;
    // Only 9 gets here, thanks to the check at the top; a number added there without its own case
    // would be painted as this picture.
    default: cuadros::pinta_keldo(lienzo, fantasmas); break;
  }
  return cuadros::codifica_pcx(cuadros::imagen_de(lienzo));
}

// Encodes the picture and decodes it again, so the preview shows what lee_pcx makes of the PCX
// bytes rather than the canvas itself.
bool vista_cuadro_png(int numero, const std::vector<unsigned char>& zumbel2, const std::string& fichero) {
  const std::vector<unsigned char> bytes = cuadro_pcx(numero, zumbel2);
  if (bytes.empty()) return false;
  const cuadros::PCX_LEIDO leido = cuadros::lee_pcx(bytes);
  if (!leido.aceptado) return false;

  // Opened only once the picture has been decoded, so a refused one leaves an existing file
  // untouched.
  std::FILE* f = std::fopen(fichero.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Covers either creation failing; the destroy call accepts null pointers.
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
  // An error in the libpng calls below jumps back here with a nonzero value, so this must come
  // before the first of them.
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
  // Closing flushes what is still buffered, so a full disk may show up only here; hence its result
  // decides the answer.
  return std::fclose(f) == 0;
}
