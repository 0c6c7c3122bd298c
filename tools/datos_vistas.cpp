// PNG previews for people: each level as it looks when it starts, and the
// ghost pictures enlarged.
#include <cmath>
#include <cstdio>
#include <png.h>

#include "datos_fuentes.h"
#include "tipos.h"

namespace datos {

namespace {

// The 16 standard colours as a VGA monitor shows them.
constexpr unsigned char EGA[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

constexpr int ANCHO = 640;
// Column and row of each ghost's start cell, in the same order as elegidos.
constexpr int SALIDAS_FANTASMAS[4][2] = {{14, 10}, {17, 10}, {14, 8}, {17, 8}};
constexpr int ALTO = 480;

// Pixels off the screen are dropped, so the drawing functions above it need no clipping of their
// own.
void pon(std::vector<unsigned char>& px, int x, int y, int color) {
  if (x >= 0 && x < ANCHO && y >= 0 && y < ALTO) px[static_cast<std::size_t>(y) * ANCHO + x] = static_cast<unsigned char>(color);
}

// A filled disc as a midpoint circle outline filled row by row.
void disco(std::vector<unsigned char>& px, int cx, int cy, int radio, int color) {
  // With radius 2 the walk marks half-widths 1, 2, 2, 2, 1 from top to bottom, so the disc has
  // rows of 3, 5, 5, 5 and 3 pixels.
  int x = 0, y = radio, d = 1 - radio;
  // Index 32 is the centre row, so offsets run from -32 to 31 and the radius must stay below 32.
  int media[64];  // half-width of the disc at each row offset
  // A row left at -1 draws nothing, because its loop would run from 1 to -1; 0 would paint one
  // pixel.
  for (int& m : media) m = -1;
  auto marca = [&](int dy, int dx) {
    // Several outline points can fall on one row, and the widest one counts.
    if (dy + 32 >= 0 && dy + 32 < 64 && dx > media[dy + 32]) media[dy + 32] = dx;
  };
  while (x <= y) {
    // One eighth of the circle gives the rest by symmetry: swapping x and y covers the rows near
    // the centre, and the negative offsets the upper half.
    marca(y, x), marca(-y, x), marca(x, y), marca(-x, y);
    ++x;
    if (d < 0) d += 2 * x + 1;
    else --y, d += 2 * (x - y) + 1;
  }
  for (int dy = -32; dy < 32; ++dy)
    for (int dx = -media[dy + 32]; dx <= media[dy + 32]; ++dx) pon(px, cx + dx, cy + dy, color);
}

// Copies every pixel, colour 0 included, so a picture's black covers whatever lay under it.
void dibuja_bloque(std::vector<unsigned char>& px, int x, int y, const DIBUJO& d) {
  for (std::size_t i = 0; i < d.size(); ++i)
    for (std::size_t j = 0; j < d[i].size(); ++j) pon(px, x + static_cast<int>(j), y + static_cast<int>(i), d[i][j]);
}

}  // namespace

bool escribe_png16(const std::string& fichero, int ancho, int alto, const std::vector<unsigned char>& indices) {
  // Checked before the file is opened, so a wrong size leaves an existing file as it was.
  if (ancho <= 0 || alto <= 0 || indices.size() != static_cast<std::size_t>(ancho) * alto) return false;
  std::vector<unsigned char> rgb(indices.size() * 3);
  // The mask keeps the index inside the 16 colours: 17 would show as 1.
  for (std::size_t i = 0; i < indices.size(); ++i)
    for (int k = 0; k < 3; ++k) rgb[3 * i + k] = EGA[indices[i] & 15][k];

  std::FILE* f = std::fopen(fichero.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero and takes
  // the clean-up path. It needs a valid png, hence the order of the tests. rgb is built earlier,
  // so the jump skips no destructor.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(ancho), static_cast<png_uint_32>(alto), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < alto; ++y) png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * ancho * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so a write that fails only now also gives false.
  return std::fclose(f) == 0;
}

// Returns one colour index per pixel, row by row, at 640 by 480, as escribe_png16 takes them. What
// nothing draws on stays 0, black.
std::vector<unsigned char> dibuja_nivel(const NIVEL& nivel, const DIBUJO& textura,
                                        const std::vector<DIBUJO>& fantasmas, const int elegidos[4]) {
  std::vector<unsigned char> px(static_cast<std::size_t>(ANCHO) * ALTO, 0);
  for (int r = 0; r < FILAS; ++r)
    for (int c = 0; c < COLUMNAS; ++c) {
      const int x = 20 * c, y = 20 * r;
      switch (nivel[r][c]) {
        // The texture starts 2 pixels in from the cell's corner, while dots are centred at 10 of
        // its 20 pixels.
        case zumbel::MURO: dibuja_bloque(px, x + 2, y + 2, textura); break;
        case zumbel::COCO: disco(px, x + 10, y + 10, 2, 15); break;
        case zumbel::SUPERCOCO: disco(px, x + 10, y + 10, 4, 15); break;
        default: break;
      }
    }
  // The player, yellow, mouth open to the left (from 140 to 210 degrees).
  for (int dy = -7; dy <= 7; ++dy)
    for (int dx = -7; dx <= 7; ++dx) {
      // Keeps a disc of radius 7: (7, 0) is in, as 49 is not above 49, but (5, 5) gives 50 and is
      // out.
      if (dx * dx + dy * dy > 49) continue;
      // Screen rows grow downwards, so dy is negated to make angles turn anticlockwise. atan2
      // gives negative angles below the centre, hence the 360 added: dx -5, dy 2 gives about -158,
      // then 202, inside the mouth.
      double angulo = std::atan2(-dy, dx) * 180.0 / 3.14159265358979;
      if (angulo < 0) angulo += 360.0;
      if (angulo >= 140.0 && angulo <= 210.0) continue;
      // The centre (330, 250) is the middle of column 16, row 12.
      pon(px, 330 + dx, 250 + dy, 14);
    }
  // The ghosts on their start cells, 2 pixels in from the corner.
  for (int k = 0; k < 4; ++k) {
    const int n = elegidos[k];
    // An index outside the list leaves that start cell without a ghost.
    if (n >= 0 && n < static_cast<int>(fantasmas.size())) {
      const int x = 20 * SALIDAS_FANTASMAS[k][0] + 2, y = 20 * SALIDAS_FANTASMAS[k][1] + 2;
      dibuja_bloque(px, x, y, fantasmas[n]);
    }
  }
  return px;
}

}  // namespace datos
