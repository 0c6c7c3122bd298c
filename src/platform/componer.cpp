// The picture the monitor shows: the current mode's memory through the
// colour registers, scan line by scan line as the beam last drew it, so
// that a register changed between two lines shows on the lines after it.
#include "componer.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "maquina.h"
#include "plataforma.h"
#include "video.h"

namespace pc::interno {

namespace {

std::uint32_t a_rgb8(RGB c) {
  auto ocho = [](std::uint8_t v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
  return (ocho(c.r) << 16) | (ocho(c.g) << 8) | ocho(c.b);
}

// Registers for each scan line: lines the beam has passed in the frame in
// progress show that frame's colours, the lines below it the last frame's.
class PaletaPorLinea {
 public:
  explicit PaletaPorLinea(std::int64_t t) {
    avanza_haz(t);
    const MAQUINA& m = maquina();
    linea_actual_ = linea_haz(t);
    std::memcpy(actual_, m.cuadro_actual.inicio, sizeof actual_);
    std::memcpy(anterior_, m.cuadro_anterior.numero >= 0 ? m.cuadro_anterior.inicio : m.cuadro_actual.inicio,
                sizeof anterior_);
  }

  // Called for lines 0, 1, 2 ... in order; returns the registers in force.
  const RGB* en(int linea) {
    const MAQUINA& m = maquina();
    aplica(m.cuadro_actual, actual_, i_actual_, linea);
    if (m.cuadro_anterior.numero >= 0) aplica(m.cuadro_anterior, anterior_, i_anterior_, linea);
    return linea < linea_actual_ ? actual_ : anterior_;
  }

 private:
  static void aplica(const CUADRO_HAZ& c, RGB* p, int& i, int linea) {
    while (i < c.cambios && c.cambio[i].linea <= linea) {
      p[c.cambio[i].indice] = c.cambio[i].color;
      ++i;
    }
  }
  int linea_actual_;
  RGB actual_[256], anterior_[256];
  int i_actual_ = 0, i_anterior_ = 0;
};

void compone_vga16(prueba::IMAGEN& im, PaletaPorLinea& paleta) {
  const MAQUINA& m = maquina();
  im.ancho = ANCHO16;
  im.alto = ALTO16;
  im.rgb.resize(static_cast<std::size_t>(ANCHO16) * ALTO16);
  std::uint32_t tabla[16];
  for (int y = 0; y < ALTO16; ++y) {
    const RGB* p = paleta.en(y);
    for (int i = 0; i < 16; ++i) tabla[i] = a_rgb8(p[DAC_DE_ATRIBUTO[i]]);
    std::uint32_t* destino = &im.rgb[static_cast<std::size_t>(y) * ANCHO16];
    for (int x = 0; x < ANCHO16; ++x) destino[x] = tabla[m.vga16[y][x] & 15];
  }
}

void compone_vga256(prueba::IMAGEN& im, PaletaPorLinea& paleta) {
  const MAQUINA& m = maquina();
  im.ancho = ANCHO256;
  im.alto = ALTO256;
  im.rgb.resize(static_cast<std::size_t>(ANCHO256) * ALTO256);
  for (int y = 0; y < ALTO256; ++y) {
    paleta.en(2 * y);
    const RGB* p = paleta.en(2 * y + 1);  // each row is scanned twice; show the second
    std::uint32_t* destino = &im.rgb[static_cast<std::size_t>(y) * ANCHO256];
    for (int x = 0; x < ANCHO256; ++x) destino[x] = a_rgb8(p[m.memoria13[y * ANCHO256 + x]]);
  }
}

// 9 x 16 character cells: each font row is drawn twice, and the line
// drawing characters C0h-DFh repeat their eighth column in the ninth.
void compone_texto(prueba::IMAGEN& im, PaletaPorLinea& paleta, std::int64_t t) {
  const MAQUINA& m = maquina();
  im.ancho = ANCHO_TEXTO;
  im.alto = ALTO_TEXTO;
  im.rgb.resize(static_cast<std::size_t>(ANCHO_TEXTO) * ALTO_TEXTO);
  const std::int64_t cuadro_ns = m.linea_ns * m.lineas_total;
  const bool parpadeo_visible = (t / (cuadro_ns * 8)) % 2 == 0;
  for (int y = 0; y < ALTO_TEXTO; ++y) {
    const RGB* p = paleta.en(y);
    std::uint32_t tabla[16];
    for (int i = 0; i < 16; ++i) tabla[i] = a_rgb8(p[DAC_DE_ATRIBUTO[i]]);
    const int fila = y / 16, linea_celda = y % 16;
    std::uint32_t* destino = &im.rgb[static_cast<std::size_t>(y) * ANCHO_TEXTO];
    for (int columna = 0; columna < COLUMNAS; ++columna) {
      const auto& celda = m.texto[fila][columna];
      std::uint8_t bits = FUENTE8X8[celda.caracter][linea_celda / 2];
      bool cursor = parpadeo_visible && m.tipo_cursor != 0 && fila == m.cursor_fila &&
                    columna == m.cursor_columna && (m.tipo_cursor == 1 || linea_celda >= 14);
      if (cursor) bits = 0xFF;
      bool novena = (celda.caracter >= 0xC0 && celda.caracter <= 0xDF) ? (bits & 1) : false;
      std::uint32_t frente = tabla[celda.atributo & 15], fondo = tabla[(celda.atributo >> 4) & 7];
      for (int x = 0; x < 8; ++x) destino[columna * 9 + x] = (bits & (0x80 >> x)) ? frente : fondo;
      destino[columna * 9 + 8] = (novena || cursor) ? frente : fondo;
    }
  }
}

}  // namespace

void componer(prueba::IMAGEN& im) {
  std::int64_t t = ahora_ns();
  PaletaPorLinea paleta(t);
  switch (maquina().modo) {
    case MODO_VGA16: compone_vga16(im, paleta); break;
    case MODO_VGA256: compone_vga256(im, paleta); break;
    default: compone_texto(im, paleta, t); break;
  }
}

bool escribe_png(const prueba::IMAGEN& im, const char* fichero) {
  std::FILE* f = std::fopen(fichero, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  std::vector<png_byte> fila(static_cast<std::size_t>(im.ancho) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(im.ancho), static_cast<png_uint_32>(im.alto), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < im.alto; ++y) {
    for (int x = 0; x < im.ancho; ++x) {
      std::uint32_t c = im.rgb[static_cast<std::size_t>(y) * im.ancho + x];
      fila[x * 3] = static_cast<png_byte>(c >> 16);
      fila[x * 3 + 1] = static_cast<png_byte>(c >> 8);
      fila[x * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, fila.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace pc::interno

namespace pc {

bool captura_png(const char* fichero) {
  prueba::IMAGEN im;
  interno::componer(im);
  return interno::escribe_png(im, fichero);
}

}  // namespace pc
