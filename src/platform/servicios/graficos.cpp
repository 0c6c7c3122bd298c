// The 640 x 480, 16-colour drawing library: mode changes, settings,
// pixels, lines, rectangles and 8 x 8 text. Circles and pie slices are in
// graficos_arcos.cpp, flood fills in graficos_relleno.cpp.
//
// Every call charges the time the period library took (coste.h): a call
// costs costes().llamada, each pixel of a line or outline costes().pixel_trazo, each
// character costes().caracter, a single pixel costes().putpixel.
#include "graficos.h"

#include <cstring>
#include <utility>

#include "graficos_interno.h"
#include "maquina.h"
#include "video.h"

namespace pc::interno {

namespace {
AJUSTES_GRAFICOS los_ajustes = {15, SOLID_FILL, 15};

// Along the main axis m (the one that changes most) from m1 to m2 with
// m1 <= m2, the other coordinate moves from o1 by `lado` (+1 or -1) times
// `a` in all. The pixel at m is the one nearest the true line, ties going
// away from o1: o1 + lado * floor((2 (m - m1) a + d) / 2d), d = m2 - m1.
// Only m inside [0, lim_m) and o inside [0, lim_o) are visited, so a line
// from far off the screen costs no more than one across it.
template <class Pon>
std::int64_t recorre_linea(std::int64_t m1, std::int64_t m2, std::int64_t o1, int lado, std::int64_t a,
                           std::int64_t lim_m, std::int64_t lim_o, Pon pon) {
  const std::int64_t d = m2 - m1;
  std::int64_t desde = m1 < 0 ? 0 : m1;
  std::int64_t hasta = m2 > lim_m - 1 ? lim_m - 1 : m2;
  if (desde > hasta) return 0;
  if (d == 0) return pon(m1, o1) ? 1 : 0;
  const std::int64_t dos_d = 2 * d, dos_a = 2 * a;
  const __int128 numerador = static_cast<__int128>(2) * (desde - m1) * a + d;
  std::int64_t cociente = static_cast<std::int64_t>(numerador / dos_d);
  std::int64_t resto = static_cast<std::int64_t>(numerador % dos_d);
  std::int64_t escritos = 0;
  for (std::int64_t m = desde; m <= hasta; ++m) {
    const std::int64_t o = o1 + lado * cociente;
    if (o >= 0 && o < lim_o) {
      if (pon(m, o)) ++escritos;
    } else if ((lado > 0 && o >= lim_o) || (lado < 0 && o < 0)) {
      break;  // moving away from the screen: nothing more to draw
    }
    resto += dos_a;
    if (resto >= dos_d) {
      resto -= dos_d;
      ++cociente;
    }
  }
  return escritos;
}

}  // namespace

AJUSTES_GRAFICOS& ajustes_graficos() { return los_ajustes; }

void reinicia_ajustes_graficos() { los_ajustes = {15, SOLID_FILL, 15}; }

int color_de_relleno() { return los_ajustes.patron == EMPTY_FILL ? 0 : los_ajustes.color_relleno; }

std::int64_t traza_linea(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, int color) {
  const std::int64_t ancho_x = x2 > x1 ? x2 - x1 : x1 - x2;
  const std::int64_t ancho_y = y2 > y1 ? y2 - y1 : y1 - y2;
  if (ancho_x >= ancho_y) {
    // Mostly horizontal: always drawn from the left end, so that both
    // directions give the same pixels.
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int lado = y2 >= y1 ? 1 : -1;
    return recorre_linea(x1, x2, y1, lado, ancho_y, ANCHO16, ALTO16,
                         [color](std::int64_t x, std::int64_t y) { return pinta_pixel(x, y, color); });
  }
  // Mostly vertical: drawn from the top end.
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int lado = x2 >= x1 ? 1 : -1;
  return recorre_linea(y1, y2, x1, lado, ancho_x, ALTO16, ANCHO16,
                       [color](std::int64_t y, std::int64_t x) { return pinta_pixel(x, y, color); });
}

}  // namespace pc::interno

namespace pc {

using namespace interno;

void initgraph(int* controlador, int* modo, const char*) {
  cobra(costes().llamada);
  // Asked to detect, the library reports the VGA at its high resolution.
  if (controlador && *controlador == 0) {
    *controlador = VGA;
    if (modo) *modo = VGAHI;
  }
  pon_modo(MODO_VGA16);  // clears the screen and loads the standard palette
  reinicia_ajustes_graficos();
}

void closegraph() {
  cobra(costes().llamada);
  pon_modo(MODO_TEXTO);
}

void cleardevice() {
  cobra(costes().borrado);
  std::memset(maquina().vga16, 0, sizeof maquina().vga16);
  memoria_escrita();
}

int getmaxx() {
  cobra(costes().llamada);
  return ANCHO16 - 1;
}

int getmaxy() {
  cobra(costes().llamada);
  return ALTO16 - 1;
}

void setcolor(int color) {
  cobra(costes().llamada);
  ajustes_graficos().color = color & 15;
}

int getcolor() {
  cobra(costes().llamada);
  return ajustes_graficos().color;
}

void setfillstyle(int patron, int color) {
  cobra(costes().llamada);
  // Only the solid and the empty patterns exist here; any other is solid.
  ajustes_graficos().patron = patron == EMPTY_FILL ? EMPTY_FILL : SOLID_FILL;
  ajustes_graficos().color_relleno = color & 15;
}

void settextstyle(int, int, int) {
  // Only the 8 x 8 font, horizontal, at size 1 is drawn.
  cobra(costes().llamada);
}

void line(int x1, int y1, int x2, int y2) {
  std::int64_t n = traza_linea(x1, y1, x2, y2, ajustes_graficos().color);
  cobra(costes().llamada + n * costes().pixel_trazo);
}

void rectangle(int izquierda, int arriba, int derecha, int abajo) {
  const int c = ajustes_graficos().color;
  const std::int64_t l = izquierda, t = arriba, r = derecha, b = abajo;
  std::int64_t n = traza_linea(l, t, r, t, c);
  if (b != t) n += traza_linea(l, b, r, b, c);
  // The sides without the corners the top and bottom already drew.
  if (b - t > 1 || t - b > 1) {
    const std::int64_t paso = b > t ? 1 : -1;
    n += traza_linea(l, t + paso, l, b - paso, c);
    if (r != l) n += traza_linea(r, t + paso, r, b - paso, c);
  }
  cobra(costes().llamada + n * costes().pixel_trazo);
}

void outtextxy(int x, int y, const char* texto) {
  if (!texto) {
    cobra(costes().llamada);
    return;
  }
  const int c = ajustes_graficos().color;
  std::int64_t caracteres = 0;
  for (const char* p = texto; *p; ++p, ++caracteres) {
    const std::int64_t izquierda = static_cast<std::int64_t>(x) + 8 * caracteres;
    if (izquierda >= ANCHO16 || izquierda + 8 <= 0 || static_cast<std::int64_t>(y) + 8 <= 0 || y >= ALTO16) continue;
    const std::uint8_t* glifo = FUENTE8X8[static_cast<unsigned char>(*p)];
    for (int fila = 0; fila < 8; ++fila) {
      const std::uint8_t bits = glifo[fila];
      if (!bits) continue;
      for (int columna = 0; columna < 8; ++columna)
        if (bits & (0x80 >> columna)) pinta_pixel(izquierda + columna, static_cast<std::int64_t>(y) + fila, c);
    }
  }
  cobra(costes().llamada + caracteres * costes().caracter);
}

void putpixel(int x, int y, int color) {
  cobra(costes().putpixel);
  pinta_pixel(x, y, color);
}

int getpixel(int x, int y) {
  cobra(costes().putpixel);
  return dentro_pantalla(x, y) ? maquina().vga16[y][x] : 0;
}

}  // namespace pc
