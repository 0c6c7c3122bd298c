// The picture the monitor shows: the current mode's memory through the
// colour registers, scan line by scan line as the beam last drew it, so
// that a register changed between two lines shows on the lines after it.
#include "componer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "maquina.h"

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
  bool primera = true;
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

  // Called for lines in rising order (from any first one): the 256 entries
  // in force, and whether they differ from those of the line asked before.
  const std::uint32_t* en(int linea, bool& cambio) {
    bool a = actual.hasta(linea), b = anterior.hasta(linea);
    const bool de_actual = linea < linea_actual;
    cambio = primera || linea == linea_actual || (de_actual ? a : b);
    primera = false;
    return de_actual ? actual.listo : anterior.listo;
  }
};

// High contrast, on the way to the monitor only: colour 4, the dark red
// the labels are written in over light blue, shown as a light red (the
// standard #AA0000 as #FFC2C2), and in text the background of colour 0,
// which the ending's bars paint, at a third of its brightness. Both follow
// what the registers hold, so a fade still fades.
std::uint32_t rojo_claro(std::uint32_t c) {
  const std::uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  const std::uint32_t luz = r * 8 / 7;
  return std::min<std::uint32_t>(255, r * 3 / 2) << 16 | std::min<std::uint32_t>(255, g + luz) << 8 |
         std::min<std::uint32_t>(255, b + luz);
}
std::uint32_t apagado(std::uint32_t c) {
  return (c >> 16 & 0xFF) / 3 << 16 | (c >> 8 & 0xFF) / 3 << 8 | (c & 0xFF) / 3;
}

// The 16 colours of the planar and text modes through the attribute controller.
void tabla16(const std::uint32_t* listo, std::uint32_t* tabla, bool texto) {
  for (int i = 0; i < 16; ++i) tabla[i] = listo[DAC_DE_ATRIBUTO[i]];
  if (!maquina().contraste_alto) return;
  tabla[4] = rojo_claro(tabla[4]);
  if (texto) tabla[0] = apagado(tabla[0]);
}

// Each composer fills the columns [x0, x1) of the rows [y0, y1) of the
// picture whose first pixel is `pixeles`.
void compone_vga16(std::uint32_t* pixeles, int paso, PALETA_POR_LINEA& paleta, int x0, int y0, int x1, int y1) {
  const MAQUINA& m = maquina();
  std::uint32_t tabla[16];
  for (int y = y0; y < y1; ++y) {
    bool cambio;
    const std::uint32_t* listo = paleta.en(y, cambio);
    if (cambio) tabla16(listo, tabla, false);
    std::uint32_t* destino = pixeles + static_cast<std::ptrdiff_t>(y) * paso;
    const std::uint8_t* origen = m.vga16[y];
    for (int x = x0; x < x1; ++x) destino[x] = tabla[origen[x] & 15];
  }
}

void compone_vga256(std::uint32_t* pixeles, int paso, PALETA_POR_LINEA& paleta, int x0, int y0, int x1, int y1) {
  const MAQUINA& m = maquina();
  bool cambio;
  for (int y = y0; y < y1; ++y) {
    paleta.en(2 * y, cambio);
    const std::uint32_t* listo = paleta.en(2 * y + 1, cambio);  // each row is scanned twice; show the second
    std::uint32_t* destino = pixeles + static_cast<std::ptrdiff_t>(y) * paso;
    const std::uint8_t* origen = &m.memoria13[y * ANCHO256];
    for (int x = x0; x < x1; ++x) destino[x] = listo[origen[x]];
  }
}

// 9 x 16 character cells of the 8 x 16 font; the line-drawing characters
// C0h-DFh repeat their eighth column in the ninth.
// Whole cells: the columns of cells [c0, c1).
void compone_texto(std::uint32_t* pixeles, int paso, PALETA_POR_LINEA& paleta, std::int64_t t, int ancho_celda, int c0,
                   int y0, int c1, int y1) {
  const MAQUINA& m = maquina();
  const std::int64_t cuadro_ns = m.linea_ns * m.lineas_total;
  const bool parpadeo_visible = (t / (cuadro_ns * 8)) % 2 == 0;
  std::uint32_t tabla[16];
  for (int y = y0; y < y1; ++y) {
    bool cambio;
    const std::uint32_t* listo = paleta.en(y, cambio);
    if (cambio) tabla16(listo, tabla, true);
    const int fila = y / 16, linea_celda = y % 16;
    std::uint32_t* destino = pixeles + static_cast<std::ptrdiff_t>(y) * paso;
    for (int columna = c0; columna < c1; ++columna) {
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
    case MODO_BIOS_VGA16: ancho = ANCHO16, alto = ALTO16; break;
    case MODO_BIOS_VGA256: ancho = ANCHO256, alto = ALTO256; break;
    default: ancho = celdas_de_8 ? COLUMNAS * 8 : ANCHO_TEXTO, alto = ALTO_TEXTO; break;
  }
}

void componer_en(std::uint32_t* pixeles, int paso, bool celdas_de_8) {
  int ancho, alto;
  tamano_imagen(ancho, alto, celdas_de_8);
  componer_parte(pixeles, paso, 0, 0, ancho, alto, celdas_de_8);
}

void componer_parte(std::uint32_t* pixeles, int paso, int x, int y, int ancho, int alto, bool celdas_de_8) {
  std::int64_t t = ahora_ns();
  PALETA_POR_LINEA paleta(t);
  switch (maquina().modo) {
    case MODO_BIOS_VGA16: compone_vga16(pixeles, paso, paleta, x, y, x + ancho, y + alto); break;
    case MODO_BIOS_VGA256: compone_vga256(pixeles, paso, paleta, x, y, x + ancho, y + alto); break;
    default: {
      const int celda = celdas_de_8 ? 8 : 9;
      compone_texto(pixeles, paso, paleta, t, celda, x / celda, y, (x + ancho + celda - 1) / celda, y + alto);
      break;
    }
  }
}

}  // namespace pc::interno
