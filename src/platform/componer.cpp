// The picture the monitor shows: the current mode's memory through the
// colour registers, scan line by scan line as the beam last drew it, so
// that a register changed between two lines shows on the lines after it.
#include "componer.h"

#ifndef ZUMBEL_SIN_PNG
#include <png.h>
#endif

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

// One frame's registers walked down the scan lines: the 256 entries ready
// converted, each converted again only when a change reaches it.
struct REGISTROS {
  const CUADRO_HAZ* cuadro = nullptr;  // nullptr: no change in this frame
  int siguiente = 0;
  std::uint32_t listo[256];

  void empieza(const CUADRO_HAZ* c, const RGB* inicio) {
    cuadro = c;
    siguiente = 0;
    for (int i = 0; i < 256; ++i) listo[i] = a_rgb8(inicio[i]);
  }
  // Applies the changes shown from line `linea` on; true when any did.
  bool hasta(int linea) {
    if (!cuadro) return false;
    const int antes = siguiente;
    while (siguiente < cuadro->cambios && cuadro->cambio[siguiente].linea <= linea) {
      const CAMBIO_DAC& c = cuadro->cambio[siguiente++];
      listo[c.indice] = a_rgb8(c.color);
    }
    return siguiente != antes;
  }
};

// Registers for each scan line: lines the beam has passed in the frame in
// progress show that frame's colours, the lines below it the last frame's.
struct PALETA_POR_LINEA {
  int linea_actual;
  REGISTROS actual, anterior;

  explicit PALETA_POR_LINEA(std::int64_t t) {
    const MAQUINA& m = maquina();
    const CUADRO_HAZ *c_actual, *c_anterior;
    cuadros_haz(t, c_actual, c_anterior);
    linea_actual = linea_haz(t);
    if (m.memoria_tras_color) {
      // Memory written after the colours last changed was never scanned
      // under the older colours: the registers as they stand show it.
      actual.empieza(nullptr, m.dac);
      anterior.empieza(nullptr, m.dac);
      return;
    }
    actual.empieza(c_actual, c_actual ? c_actual->inicio : m.dac);
    if (c_anterior && c_anterior->numero < 0) anterior.empieza(nullptr, c_actual ? c_actual->inicio : m.dac);
    else anterior.empieza(c_anterior, c_anterior ? c_anterior->inicio : m.dac);
  }

  // Called for lines 0, 1, 2 ... in order: the 256 entries in force, and
  // whether they differ from those of the line before.
  const std::uint32_t* en(int linea, bool& cambio) {
    bool a = actual.hasta(linea), b = anterior.hasta(linea);
    const bool de_actual = linea < linea_actual;
    cambio = linea == 0 || linea == linea_actual || (de_actual ? a : b);
    return de_actual ? actual.listo : anterior.listo;
  }
};

// The 16 colours of the planar and text modes through the attribute controller.
void tabla16(const std::uint32_t* listo, std::uint32_t* tabla) {
  for (int i = 0; i < 16; ++i) tabla[i] = listo[DAC_DE_ATRIBUTO[i]];
}

void compone_vga16(std::uint32_t* pixeles, int paso, PALETA_POR_LINEA& paleta) {
  const MAQUINA& m = maquina();
  std::uint32_t tabla[16];
  for (int y = 0; y < ALTO16; ++y) {
    bool cambio;
    const std::uint32_t* listo = paleta.en(y, cambio);
    if (cambio) tabla16(listo, tabla);
    std::uint32_t* destino = pixeles + static_cast<std::ptrdiff_t>(y) * paso;
    const std::uint8_t* origen = m.vga16[y];
    for (int x = 0; x < ANCHO16; ++x) destino[x] = tabla[origen[x] & 15];
  }
}

void compone_vga256(std::uint32_t* pixeles, int paso, PALETA_POR_LINEA& paleta) {
  const MAQUINA& m = maquina();
  bool cambio;
  for (int y = 0; y < ALTO256; ++y) {
    paleta.en(2 * y, cambio);
    const std::uint32_t* listo = paleta.en(2 * y + 1, cambio);  // each row is scanned twice; show the second
    std::uint32_t* destino = pixeles + static_cast<std::ptrdiff_t>(y) * paso;
    const std::uint8_t* origen = &m.memoria13[y * ANCHO256];
    for (int x = 0; x < ANCHO256; ++x) destino[x] = listo[origen[x]];
  }
}

// 9 x 16 character cells of the 8 x 16 font; the line-drawing characters
// C0h-DFh repeat their eighth column in the ninth.
void compone_texto(std::uint32_t* pixeles, int paso, PALETA_POR_LINEA& paleta, std::int64_t t, int ancho_celda) {
  const MAQUINA& m = maquina();
  const std::int64_t cuadro_ns = m.linea_ns * m.lineas_total;
  const bool parpadeo_visible = (t / (cuadro_ns * 8)) % 2 == 0;
  std::uint32_t tabla[16];
  for (int y = 0; y < ALTO_TEXTO; ++y) {
    bool cambio;
    const std::uint32_t* listo = paleta.en(y, cambio);
    if (cambio) tabla16(listo, tabla);
    const int fila = y / 16, linea_celda = y % 16;
    std::uint32_t* destino = pixeles + static_cast<std::ptrdiff_t>(y) * paso;
    for (int columna = 0; columna < COLUMNAS; ++columna) {
      const auto& celda = m.texto[fila][columna];
      std::uint8_t bits = FUENTE8X16[celda.caracter][linea_celda];
      bool cursor = parpadeo_visible && m.tipo_cursor != 0 && fila == m.cursor_fila && columna == m.cursor_columna &&
                    (m.tipo_cursor == 1 || linea_celda >= 14);
      if (cursor) bits = 0xFF;
      bool novena = (celda.caracter >= 0xC0 && celda.caracter <= 0xDF) ? (bits & 1) : false;
      std::uint32_t frente = tabla[celda.atributo & 15], fondo = tabla[(celda.atributo >> 4) & 7];
      std::uint32_t* celda_destino = destino + columna * ancho_celda;
      for (int x = 0; x < 8; ++x) celda_destino[x] = (bits & (0x80 >> x)) ? frente : fondo;
      if (ancho_celda == 9) celda_destino[8] = (novena || cursor) ? frente : fondo;
    }
  }
}

}  // namespace

void tamano_imagen(int& ancho, int& alto, bool celdas_de_8) {
  switch (maquina().modo) {
    case MODO_VGA16: ancho = ANCHO16, alto = ALTO16; break;
    case MODO_VGA256: ancho = ANCHO256, alto = ALTO256; break;
    default: ancho = celdas_de_8 ? COLUMNAS * 8 : ANCHO_TEXTO, alto = ALTO_TEXTO; break;
  }
}

void componer_en(std::uint32_t* pixeles, int paso, bool celdas_de_8) {
  std::int64_t t = ahora_ns();
  PALETA_POR_LINEA paleta(t);
  switch (maquina().modo) {
    case MODO_VGA16: compone_vga16(pixeles, paso, paleta); break;
    case MODO_VGA256: compone_vga256(pixeles, paso, paleta); break;
    default: compone_texto(pixeles, paso, paleta, t, celdas_de_8 ? 8 : 9); break;
  }
}

void componer(IMAGEN& im) {
  tamano_imagen(im.ancho, im.alto);
  im.rgb.resize(static_cast<std::size_t>(im.ancho) * im.alto);
  componer_en(im.rgb.data(), im.ancho);
}

#ifdef ZUMBEL_SIN_PNG
// A build without libpng (the browser's) writes no pictures.
bool escribe_png(const IMAGEN&, const char*) { return false; }
#else
bool escribe_png(const IMAGEN& im, const char* fichero) {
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(im.ancho), static_cast<png_uint_32>(im.alto), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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
#endif

}  // namespace pc::interno

namespace pc {

bool captura_png(const char* fichero) {
  interno::IMAGEN im;
  interno::componer(im);
  return interno::escribe_png(im, fichero);
}

}  // namespace pc
