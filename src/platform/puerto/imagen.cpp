// Pictures as the monitor shows them: the current screen composed, the
// PNG writer, and the colours a register's value gives on the monitor.
#include "imagen.h"

#ifndef ZUMBEL_SIN_PNG
#include <png.h>
#endif

#include <cstdio>
#include <vector>

#include "colores.h"
#include "componer.h"
#include "ficheros.h"
#include "plataforma.h"

namespace pc {

// The size is asked first because the buffer is sized from it. Rows are packed one after another
// without padding, which png_de relies on when it finds a pixel at y * ancho + x.
void componer(IMAGEN& im) {
  using namespace interno;
  tamano_imagen(im.ancho, im.alto);
  im.rgb.resize(static_cast<std::size_t>(im.ancho) * im.alto);
  componer_en(im.rgb.data(), im.ancho);
}

#ifdef ZUMBEL_SIN_PNG
// A build without libpng (the browser's) writes no pictures.
bool png_de(const IMAGEN&, std::vector<unsigned char>&) { return false; }
#else
namespace {

void a_memoria(png_structp png, png_bytep datos, png_size_t n) {
  auto* v = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  v->insert(v->end(), datos, datos + n);
}
// Memory needs no flushing, but a null flush function would make libpng use its own, which takes
// the io pointer for a FILE.
void nada(png_structp) {}

}  // namespace

// On false, bytes may hold the beginning of a picture and must not be used.
bool png_de(const IMAGEN& im, std::vector<unsigned char>& bytes) {
  bytes.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  // Made before setjmp, so that an error jump does not skip its construction and the return still
  // frees it.
  std::vector<png_byte> fila(static_cast<std::size_t>(im.ancho) * 3);
  // libpng reports errors by jumping back here with a nonzero value, so this must come before the
  // writing calls.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, a_memoria, nada);
  png_set_IHDR(png, info, static_cast<png_uint_32>(im.ancho), static_cast<png_uint_32>(im.alto), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < im.alto; ++y) {
    for (int x = 0; x < im.ancho; ++x) {
      // A pixel is 0xRRGGBB: 0xAA5500 becomes the bytes AA, 55, 00.
      std::uint32_t c = im.rgb[static_cast<std::size_t>(y) * im.ancho + x];
      fila[x * 3] = static_cast<png_byte>(c >> 16);
      fila[x * 3 + 1] = static_cast<png_byte>(c >> 8);
      fila[x * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, fila.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
#endif

// The picture is encoded in memory first, so a failed encoding never reaches the file.
bool escribe_png(const IMAGEN& im, const char* fichero) {
  std::vector<unsigned char> bytes;
  return png_de(im, bytes) && guarda_archivo(fichero, bytes.data(), bytes.size());
}

// Each component keeps only its low byte: 256 would become 0.
std::uint32_t rgb_monitor(int r, int g, int b) {
  return interno::rgb_monitor(
      {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
}

std::uint32_t rgb_estandar16(int indice) { return interno::rgb_estandar16(indice); }

NUEVO captura_png(const char* fichero) {
  IMAGEN im;
  componer(im);
  std::vector<unsigned char> bytes;
  if (!png_de(im, bytes)) return NUEVO::FALLO;
  return guarda_archivo_nuevo(fichero, bytes.data(), bytes.size());
}

}  // namespace pc
