// Circles and pie slices.
//
// The outline of a circle of radius r is built from one eighth of it and
// mirrored eight ways: for every column offset a from the centre with
// a <= h(a), the pixel at height h(a) = the whole number nearest to
// sqrt(r^2 - a^2) (the midpoint rule), and its seven mirror images. Along
// that eighth the height drops at most one pixel per column, so the
// outline is an unbroken 8-connected ring: a 4-connected flood fill from
// inside never gets out.
//
// The inside of the ring is every pixel (a, b) from the centre, in
// absolute values, with a < h(b) and b < h(a): exactly what lies between
// the ring's pixels on each row.
//
// A pie slice's radii run from the centre to the ring's pixels nearest
// their angles, and its arc is the part of the ring between those two
// pixels, so the arc and the radii meet and the slice's outline is closed.
//
// Costs: costes().llamada per call, costes().pixel_trazo per outline pixel,
// costes().pixel_relleno per pixel of a pie slice's inside.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "graficos.h"
#include "graficos_interno.h"
#include "maquina.h"

namespace pc::interno {

namespace {

std::uint64_t raiz_entera(std::uint64_t s) {
  auto q = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(s)));
  while (q > 0 && q * q > s) --q;
  while ((q + 1) * (q + 1) <= s) ++q;
  return q;
}

// Height of the outline above the centre at column offset a, 0 <= a <= r:
// the y with (y - 1/2)^2 <= r^2 - a^2 < (y + 1/2)^2.
std::int64_t altura(std::int64_t r, std::int64_t a) {
  const auto s = static_cast<std::uint64_t>(r * r - a * a);
  const std::uint64_t q = raiz_entera(s);
  return static_cast<std::int64_t>(s > q * q + q ? q + 1 : q);
}

// Calls f(x, y) once for each pixel of the outline that lies on the screen.
// Only the columns and rows that cross the screen are visited, so any
// radius and centre take at most a few thousand steps.
template <class F>
void recorre_circunferencia(std::int64_t cx, std::int64_t cy, std::int64_t r, F f) {
  if (r < 0) return;
  if (r == 0) {
    if (dentro_pantalla(cx, cy)) f(cx, cy);
    return;
  }
  // Top and bottom eighths: one pixel per column, (cx +- a, cy -+ h(a)).
  for (int sx : {1, -1}) {
    std::int64_t desde = sx > 0 ? -cx : cx - (ANCHO16 - 1);
    std::int64_t hasta = sx > 0 ? (ANCHO16 - 1) - cx : cx;
    if (desde < (sx > 0 ? 0 : 1)) desde = sx > 0 ? 0 : 1;
    if (hasta > r) hasta = r;
    for (std::int64_t a = desde; a <= hasta; ++a) {
      const std::int64_t b = altura(r, a);
      if (a > b) break;
      const std::int64_t x = cx + sx * a;
      if (cy - b >= 0 && cy - b < ALTO16) f(x, cy - b);
      if (cy + b >= 0 && cy + b < ALTO16) f(x, cy + b);
    }
  }
  // Left and right eighths: one pixel per row, (cx +- h(a), cy -+ a).
  for (int sy : {1, -1}) {
    std::int64_t desde = sy > 0 ? cy - (ALTO16 - 1) : -cy;
    std::int64_t hasta = sy > 0 ? cy : (ALTO16 - 1) - cy;
    if (desde < (sy > 0 ? 0 : 1)) desde = sy > 0 ? 0 : 1;
    if (hasta > r) hasta = r;
    for (std::int64_t a = desde; a <= hasta; ++a) {
      const std::int64_t b = altura(r, a);
      if (a >= b) break;  // the diagonal pixel belongs to the eighths above
      const std::int64_t y = cy - sy * a;
      if (cx + b >= 0 && cx + b < ANCHO16) f(cx + b, y);
      if (cx - b >= 0 && cx - b < ANCHO16) f(cx - b, y);
    }
  }
}

// Widest column offset inside the ring on the row b (absolute, b < r).
std::int64_t ancho_interior(std::int64_t r, std::int64_t b) {
  std::int64_t a = altura(r, b) - 1;
  while (a >= 0 && b >= altura(r, a)) --a;
  return a;
}

struct PUNTO {
  std::int64_t x, y;  // offsets from the centre, y upwards
};

__int128 cruz(PUNTO u, PUNTO v) { return static_cast<__int128>(u.x) * v.y - static_cast<__int128>(u.y) * v.x; }
__int128 escalar(PUNTO u, PUNTO v) { return static_cast<__int128>(u.x) * v.x + static_cast<__int128>(u.y) * v.y; }

// The outline pixel in the direction of `grados` (0-359, counter-clockwise
// from 3 o'clock): of the ring's pixels near that direction, the one whose
// own direction is closest.
PUNTO punto_de_arco(std::int64_t r, std::int64_t grados) {
  switch (grados) {
    case 0: return {r, 0};
    case 90: return {0, r};
    case 180: return {-r, 0};
    case 270: return {0, -r};
    default: break;
  }
  const double radianes = static_cast<double>(grados) * (std::numbers::pi / 180.0);
  const double c = std::cos(radianes), s = std::sin(radianes);
  const double ac = std::fabs(c) * static_cast<double>(r), as = std::fabs(s) * static_cast<double>(r);
  const double objetivo = std::atan2(as, ac);
  PUNTO mejor{r, 0};
  double menor = 10.0;
  auto prueba = [&](std::int64_t px, std::int64_t py) {
    const double diferencia = std::fabs(std::atan2(static_cast<double>(py), static_cast<double>(px)) - objetivo);
    if (diferencia < menor) {
      menor = diferencia;
      mejor = {px, py};
    }
  };
  const std::int64_t columna = std::llround(ac), fila = std::llround(as);
  for (std::int64_t k = -2; k <= 2; ++k) {
    const std::int64_t a = columna + k;
    if (a >= 0 && a <= r && a <= altura(r, a)) prueba(a, altura(r, a));
    const std::int64_t b = fila + k;
    if (b >= 0 && b <= r && b < altura(r, b)) prueba(altura(r, b), b);
  }
  return {c < 0 ? -mejor.x : mejor.x, s < 0 ? -mejor.y : mejor.y};
}

// The angle swept counter-clockwise from the ray through `u` to the ray
// through `v`, as a test on points.
struct CUNA {
  enum TIPO { LLENA, ESTRECHA, ANCHA, MEDIA, RAYO } tipo;
  PUNTO u, v;

  CUNA(PUNTO desde, PUNTO hasta, std::int64_t grados) : u(desde), v(hasta) {
    const __int128 c = cruz(u, v);
    if (c > 0) tipo = ESTRECHA;
    else if (c < 0) tipo = ANCHA;
    else if (escalar(u, v) < 0) tipo = MEDIA;
    else tipo = grados >= 180 ? LLENA : RAYO;
  }

  bool contiene(PUNTO p) const {
    switch (tipo) {
      case LLENA: return true;
      case ESTRECHA: return cruz(u, p) >= 0 && cruz(p, v) >= 0;
      case ANCHA: return cruz(u, p) >= 0 || cruz(p, v) >= 0;
      case MEDIA: return cruz(u, p) >= 0;
      case RAYO: return cruz(u, p) == 0 && escalar(u, p) >= 0;
    }
    return false;
  }
};

std::int64_t grados_normales(std::int64_t g) { return ((g % 360) + 360) % 360; }

// Near the centre of a narrow slice its two radii can come so close that a
// few pixels between them touch the rest of the inside only at a corner,
// where no 4-connected fill can reach them. Those slivers are given the
// outline's colour, so that a fill from anywhere inside (which is how the
// game makes a figure solid) always covers the whole slice.
//
// Which pixels of the rectangle are inside the slice, and a work list for
// finding the separate pieces.
std::uint8_t en_porcion[ALTO16][ANCHO16];  // 1 inside, 2 already seen
struct PIXEL {
  std::int16_t x, y;
};
PIXEL pieza[ANCHO16 * ALTO16];

// The pieces of the inside in the rectangle x0-x1 by y0-y1 (the slice's on
// the screen): a piece that reaches the screen's edge may go on beyond it
// and is left alone; of the others, only the largest is kept as the inside
// when no piece reaches the edge.
void rellena_astillas(int x0, int y0, int x1, int y1, int color) {
  memoria_escrita();
  std::int64_t mayor_inicio = -1, mayor_largo = 0;
  bool alguna_en_el_borde = false;
  std::int64_t libre = 0;  // pieces are listed one after another in `pieza`
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (en_porcion[y][x] != 1) continue;
      const std::int64_t inicio = libre;
      en_porcion[y][x] = 2;
      pieza[libre++] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
      bool en_el_borde = false;
      for (std::int64_t i = inicio; i < libre; ++i) {
        const int px = pieza[i].x, py = pieza[i].y;
        if (px == 0 || py == 0 || px == ANCHO16 - 1 || py == ALTO16 - 1) en_el_borde = true;
        const int vecinos[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& v : vecinos) {
          if (v[0] < x0 || v[0] > x1 || v[1] < y0 || v[1] > y1 || en_porcion[v[1]][v[0]] != 1) continue;
          en_porcion[v[1]][v[0]] = 2;
          pieza[libre++] = {static_cast<std::int16_t>(v[0]), static_cast<std::int16_t>(v[1])};
        }
      }
      const std::int64_t largo = libre - inicio;
      if (en_el_borde) {
        alguna_en_el_borde = true;
        continue;
      }
      // Of two pieces away from the edge the smaller is a sliver.
      std::int64_t astilla = inicio, largo_astilla = largo;
      if (largo > mayor_largo) {
        astilla = mayor_inicio;
        largo_astilla = mayor_largo;
        mayor_inicio = inicio;
        mayor_largo = largo;
      }
      for (std::int64_t i = astilla; i >= 0 && i < astilla + largo_astilla; ++i)
        maquina().vga16[pieza[i].y][pieza[i].x] = static_cast<std::uint8_t>(color);
    }
  }
  if (alguna_en_el_borde)
    for (std::int64_t i = mayor_inicio; i >= 0 && i < mayor_inicio + mayor_largo; ++i)
      maquina().vga16[pieza[i].y][pieza[i].x] = static_cast<std::uint8_t>(color);
}

}  // namespace

}  // namespace pc::interno

namespace pc {

using namespace interno;

void circle(int x, int y, int radio) {
  const int c = ajustes_graficos().color;
  std::int64_t n = 0;
  recorre_circunferencia(x, y, radio, [&](std::int64_t px, std::int64_t py) {
    pinta_pixel(px, py, c);
    ++n;
  });
  cobra(costes().llamada + n * costes().pixel_trazo);
}

void pieslice(int x, int y, int inicio, int fin, int radio) {
  if (radio < 0) {
    cobra(costes().llamada);
    return;
  }
  const int c = ajustes_graficos().color, relleno = color_de_relleno();
  const std::int64_t cx = x, cy = y, r = radio;
  const std::int64_t desde = grados_normales(inicio);
  std::int64_t barrido = grados_normales(static_cast<std::int64_t>(fin) - inicio);
  if (barrido == 0 && fin != inicio) barrido = 360;
  const std::int64_t hasta = (desde + barrido) % 360;
  memoria_escrita();

  if (r == 0) {
    const bool visible = pinta_pixel(cx, cy, c);
    cobra(costes().llamada + (visible ? costes().pixel_trazo : 0));
    return;
  }
  const PUNTO extremo1 = punto_de_arco(r, desde), extremo2 = punto_de_arco(r, hasta);
  const CUNA cuna(extremo1, extremo2, barrido);

  // The inside first, row by row, so that the outline drawn after it keeps
  // the drawing colour; it lies in this rectangle of the screen.
  const bool hay_rectangulo = cx - r < ANCHO16 && cx + r >= 0 && cy - r < ALTO16 && cy + r >= 0;
  auto recorta = [](std::int64_t v, int limite) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, limite - 1));
  };
  const int x0 = recorta(cx - r, ANCHO16), x1 = recorta(cx + r, ANCHO16);
  const int y0 = recorta(cy - r, ALTO16), y1 = recorta(cy + r, ALTO16);
  std::int64_t rellenos = 0;
  if (cuna.tipo != CUNA::RAYO && hay_rectangulo) {
    for (int py = y0; py <= y1; ++py) std::memset(&en_porcion[py][x0], 0, static_cast<std::size_t>(x1 - x0 + 1));
    const std::int64_t fila_desde = cy - r + 1 < 0 ? 0 : cy - r + 1;
    const std::int64_t fila_hasta = cy + r - 1 > ALTO16 - 1 ? ALTO16 - 1 : cy + r - 1;
    for (std::int64_t py = fila_desde; py <= fila_hasta; ++py) {
      const std::int64_t b = cy - py;
      const std::int64_t ancho = ancho_interior(r, b < 0 ? -b : b);
      if (ancho < 0) continue;
      const std::int64_t x_desde = cx - ancho < 0 ? 0 : cx - ancho;
      const std::int64_t x_hasta = cx + ancho > ANCHO16 - 1 ? ANCHO16 - 1 : cx + ancho;
      for (std::int64_t px = x_desde; px <= x_hasta; ++px) {
        if (cuna.contiene({px - cx, b})) {
          maquina().vga16[py][px] = static_cast<std::uint8_t>(relleno);
          en_porcion[py][px] = 1;
          ++rellenos;
        }
      }
    }
  }

  // The arc between the two ends, then the two radii to them.
  std::int64_t trazados = 0;
  recorre_circunferencia(cx, cy, r, [&](std::int64_t px, std::int64_t py) {
    if (cuna.contiene({px - cx, cy - py})) {
      pinta_pixel(px, py, c);
      ++trazados;
    }
  });
  trazados += traza_linea(cx, cy, cx + extremo1.x, cy - extremo1.y, c);
  if (extremo2.x != extremo1.x || extremo2.y != extremo1.y)
    trazados += traza_linea(cx, cy, cx + extremo2.x, cy - extremo2.y, c);

  // What the outline covered is no longer inside; then the slivers.
  if (rellenos > 0 && c != relleno) {
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px)
        if (en_porcion[py][px] == 1 && maquina().vga16[py][px] != relleno) en_porcion[py][px] = 0;
    rellena_astillas(x0, y0, x1, y1, c);
  }
  cobra(costes().llamada + trazados * costes().pixel_trazo + rellenos * costes().pixel_relleno);
}

}  // namespace pc
