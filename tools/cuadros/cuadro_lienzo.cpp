// Painting helpers shared by the five pictures.
#include "cuadro_lienzo.h"

#include <algorithm>

#include "platform/imagen.h"

namespace cuadros {

namespace {
void colores_fantasma(LIENZO& l, int base, unsigned tinte, int mezcla);
std::vector<int> distancia_fuera(const MASCARA& m, int id);
int limita(int v, int minimo, int maximo);
void masc_boca(MASCARA& m, int cx, int cy, int r, int direccion, int abertura);
void pon_color(LIENZO& l, int indice, unsigned rgb);
RAMPA rampa(LIENZO& l, int base, int n, std::initializer_list<unsigned> colores);
int toma(const LIENZO& l, int x, int y);
int tono16(RAMPA r, int nivel16, int x, int y);
}  // namespace

IMAGEN_PCX imagen_de(const LIENZO& lienzo) {
  IMAGEN_PCX imagen;
  imagen.pixeles.assign(lienzo.px.begin(), lienzo.px.end());
  imagen.paleta = lienzo.paleta;
  return imagen;
}

namespace {

bool dentro_pantalla(int x, int y) { return x >= 0 && x < ANCHO_PANTALLA && y >= 0 && y < ALTO_PANTALLA; }

std::size_t indice(int x, int y) { return static_cast<std::size_t>(y) * ANCHO_PANTALLA + static_cast<std::size_t>(x); }

// Floor division for negative numerators too.
int divide_abajo(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void pon(LIENZO& l, int x, int y, int color) {
  if (!dentro_pantalla(x, y)) return;
  if (l.profundidad != nullptr && (*l.profundidad)[indice(x, y)] < l.prof_actual) return;
  l.px[indice(x, y)] = static_cast<unsigned char>(color & 0xFF);
}

namespace {

// The pixel's colour; 0 outside the picture.
int toma(const LIENZO& l, int x, int y) { return dentro_pantalla(x, y) ? l.px[indice(x, y)] : 0; }

}  // namespace

// ---- Integer maths ------------------------------------------------------

int raiz(long long v) {
  if (v <= 0) return 0;
  long long r = 0;
  long long bit = 1LL << 62;
  while (bit > v) bit >>= 2;
  while (bit != 0) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<int>(r);
}

int seno(int grados) {
  int d = grados % 360;
  if (d < 0) d += 360;
  int signo = 1;
  if (d >= 180) {
    d -= 180;
    signo = -1;
  }
  // A rational approximation of the sine on 0..180 degrees, exact at 0,
  // 30, 90, 150 and 180 and within 0.2 % elsewhere.
  const long long p = static_cast<long long>(d) * (180 - d);
  return signo * static_cast<int>((4096 * p) / (40500 - p));
}

int coseno(int grados) { return seno(grados + 90); }

int angulo(int dx, int dy) {
  const long long x = dx;
  const long long y = -static_cast<long long>(dy);
  const long long ax = x < 0 ? -x : x;
  const long long ay = y < 0 ? -y : y;
  if (ax == 0 && ay == 0) return 0;
  // atan on 0..1 as 45 z + 15.64 z (1 - z) degrees, within 0.3 degrees.
  const long long z = (ax < ay ? ax : ay) * 1024 / (ax < ay ? ay : ax);
  long long a = (4500 * z + 1564 * z * (1024 - z) / 1024) / 1024;  // hundredths of a degree
  if (ay > ax) a = 9000 - a;
  if (x < 0) a = 18000 - a;
  if (y < 0) a = 36000 - a;
  return static_cast<int>(((a + 50) / 100) % 360);
}

namespace {

int limita(int v, int minimo, int maximo) { return v < minimo ? minimo : (v > maximo ? maximo : v); }

}  // namespace

int bayer(int x, int y) {
  static constexpr int TABLA[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return TABLA[y & 3][x & 3];
}

unsigned AZAR::siguiente() {
  // xorshift32, which would stay at 0 for ever from a zero seed.
  if (estado == 0) estado = 0x9e3779b9u;
  estado ^= estado << 13;
  estado ^= estado >> 17;
  estado ^= estado << 5;
  return estado;
}

int AZAR::entre(int minimo, int maximo) {
  if (maximo <= minimo) return minimo;
  const unsigned rango = static_cast<unsigned>(maximo - minimo + 1);
  return minimo + static_cast<int>(siguiente() % rango);
}

// ---- Palette ------------------------------------------------------------

namespace {

// Sets entry indice from an 8-bit-per-component design colour 0xRRGGBB.
void pon_color(LIENZO& l, int indice_color, unsigned rgb) {
  const auto seis = [](unsigned v) { return static_cast<unsigned char>(std::min(63u, (v + 2) / 4)); };
  l.paleta[static_cast<std::size_t>(indice_color & 0xFF)] = {seis((rgb >> 16) & 0xFF), seis((rgb >> 8) & 0xFF),
                                                             seis(rgb & 0xFF)};
}

}  // namespace

namespace {

// Fills n entries from base with a ramp through the given colours, evenly
// spaced, and remembers the ramp for darkening and glows.
RAMPA rampa(LIENZO& l, int base, int n, std::initializer_list<unsigned> colores) {
  const std::vector<unsigned> c(colores);
  const int k = static_cast<int>(c.size());
  for (int i = 0; i < n; ++i) {
    unsigned rgb = c.empty() ? 0 : c[0];
    if (k > 1 && n > 1) {
      const int num = i * (k - 1);
      const int tramo = std::min(num / (n - 1), k - 2);
      const int resto = num - tramo * (n - 1);
      const auto mezcla = [&](int desp) {
        const int a = static_cast<int>((c[static_cast<std::size_t>(tramo)] >> desp) & 0xFF);
        const int b = static_cast<int>((c[static_cast<std::size_t>(tramo + 1)] >> desp) & 0xFF);
        return static_cast<unsigned>(a + ((b - a) * resto * 2 + (n - 1)) / (2 * (n - 1)));
      };
      rgb = (mezcla(16) << 16) | (mezcla(8) << 8) | mezcla(0);
    }
    pon_color(l, base + i, rgb);
  }
  const RAMPA r{base, n};
  l.rampas.push_back(r);
  return r;
}

}  // namespace

namespace {

// The entry for level (1/16ths of an entry) of ramp r, dithered.
int tono16(RAMPA r, int nivel16, int x, int y) {
  const int nivel = divide_abajo(nivel16 + bayer(x, y), 16);
  return r.base + limita(nivel, 0, r.n - 1);
}

}  // namespace

int tono(RAMPA r, int v, int x, int y) {
  return tono16(r, static_cast<int>(static_cast<long long>(limita(v, 0, 4096)) * (r.n - 1) * 16 / 4096), x, y);
}

void desplaza(LIENZO& l, int x, int y, int delta16) {
  if (!dentro_pantalla(x, y)) return;
  const int c = toma(l, x, y);
  for (const RAMPA& r : l.rampas) {
    if (c >= r.base && c < r.base + r.n) {
      pon(l, x, y, tono16(r, (c - r.base) * 16 + delta16, x, y));
      return;
    }
  }
}

// ---- Shapes -------------------------------------------------------------

bool MASCARA::en(int x, int y, int id) const {
  if (!dentro_pantalla(x, y)) return false;
  const int v = m[indice(x, y)];
  return id == 0 ? v != 0 : v == id;
}

void MASCARA::pon(int x, int y, int id) {
  if (dentro_pantalla(x, y)) m[indice(x, y)] = static_cast<unsigned char>(id);
}

void masc_disco(MASCARA& m, int cx, int cy, int r, int id) { masc_elipse(m, cx, cy, r, r, id); }

void masc_elipse(MASCARA& m, int cx, int cy, int rx, int ry, int id) {
  if (rx <= 0 || ry <= 0) return;
  const long long a2 = 4LL * rx * rx;
  const long long b2 = 4LL * ry * ry;
  for (int y = cy - ry - 1; y <= cy + ry; ++y)
    for (int x = cx - rx - 1; x <= cx + rx; ++x) {
      const long long dx = 2 * (x - cx) + 1;
      const long long dy = 2 * (y - cy) + 1;
      if (dx * dx * b2 + dy * dy * a2 <= a2 * b2) m.pon(x, y, id);
    }
}

void masc_rectangulo(MASCARA& m, int x0, int y0, int x1, int y1, int id) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) m.pon(x, y, id);
}

namespace {

// Clears the mouth wedge of a disc: centre direction in degrees,
// counter-clockwise from 3 o'clock, and the mouth's whole opening.
void masc_boca(MASCARA& m, int cx, int cy, int r, int direccion, int abertura) {
  const long long fx = coseno(direccion);
  const long long fy = -seno(direccion);  // screen y grows downwards
  const long long limite = coseno(abertura / 2);
  for (int y = cy - r - 2; y <= cy + r + 1; ++y)
    for (int x = cx - r - 2; x <= cx + r + 1; ++x) {
      const long long dx = 2 * (x - cx) + 1;
      const long long dy = 2 * (y - cy) + 1;
      const long long largo = raiz(dx * dx + dy * dy);
      if (dx * fx + dy * fy > largo * limite) m.pon(x, y, 0);
    }
}

}  // namespace

namespace {

std::vector<int> chamfer(const std::vector<unsigned char>& dentro) {
  constexpr int LEJOS = 1 << 28;
  std::vector<int> d(TOTAL_PIXELES);
  for (int i = 0; i < TOTAL_PIXELES; ++i)
    d[static_cast<std::size_t>(i)] = dentro[static_cast<std::size_t>(i)] ? LEJOS : 0;
  const auto prueba = [&](int x, int y, int vx, int vy, int coste) {
    if (!dentro_pantalla(vx, vy)) return;
    int& aqui = d[indice(x, y)];
    aqui = std::min(aqui, d[indice(vx, vy)] + coste);
  };
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      if (d[indice(x, y)] == 0) continue;
      prueba(x, y, x - 1, y, 3);
      prueba(x, y, x, y - 1, 3);
      prueba(x, y, x - 1, y - 1, 4);
      prueba(x, y, x + 1, y - 1, 4);
    }
  for (int y = ALTO_PANTALLA - 1; y >= 0; --y)
    for (int x = ANCHO_PANTALLA - 1; x >= 0; --x) {
      if (d[indice(x, y)] == 0) continue;
      prueba(x, y, x + 1, y, 3);
      prueba(x, y, x, y + 1, 3);
      prueba(x, y, x + 1, y + 1, 4);
      prueba(x, y, x - 1, y + 1, 4);
    }
  // A shape that fills the whole screen has no outside: call it far.
  for (int& v : d)
    if (v >= LEJOS) v = 3 * ANCHO_PANTALLA;
  return d;
}

}  // namespace

std::vector<int> distancia_dentro(const MASCARA& m, int id) {
  std::vector<unsigned char> dentro(TOTAL_PIXELES);
  for (int i = 0; i < TOTAL_PIXELES; ++i) {
    const int v = m.m[static_cast<std::size_t>(i)];
    dentro[static_cast<std::size_t>(i)] = (id == 0 ? v != 0 : v == id) ? 1 : 0;
  }
  return chamfer(dentro);
}

namespace {

// Distance from each pixel outside shape id to the shape; 0 inside.
std::vector<int> distancia_fuera(const MASCARA& m, int id) {
  std::vector<unsigned char> fuera(TOTAL_PIXELES);
  for (int i = 0; i < TOTAL_PIXELES; ++i) {
    const int v = m.m[static_cast<std::size_t>(i)];
    fuera[static_cast<std::size_t>(i)] = (id == 0 ? v != 0 : v == id) ? 0 : 1;
  }
  return chamfer(fuera);
}

}  // namespace

std::vector<int> relieve(const MASCARA& m, int id, int radio, bool redondo) {
  const std::vector<int> d = distancia_dentro(m, id);
  const int alto_max = 3 * std::max(1, radio);
  std::vector<int> h(TOTAL_PIXELES, 0);
  for (int i = 0; i < TOTAL_PIXELES; ++i) {
    const int di = std::min(d[static_cast<std::size_t>(i)], alto_max);
    h[static_cast<std::size_t>(i)] = redondo ? raiz(static_cast<long long>(di) * (2 * alto_max - di)) : di;
  }
  // Soften the steps of the distance map so the surface shades smoothly;
  // wide bevels take more softening.
  for (int pasada = 0; pasada < (radio >= 3 ? 2 : 1); ++pasada) {
    std::vector<int> suave(h);
    for (int y = 1; y + 1 < ALTO_PANTALLA; ++y)
      for (int x = 1; x + 1 < ANCHO_PANTALLA; ++x) {
        if (d[indice(x, y)] == 0) continue;
        int s = 0;
        for (int j = -1; j <= 1; ++j)
          for (int i = -1; i <= 1; ++i) s += h[indice(x + i, y + j)];
        suave[indice(x, y)] = s / 9;
      }
    h.swap(suave);
  }
  const auto altura = [&](int x, int y, int propia) { return dentro_pantalla(x, y) ? h[indice(x, y)] : propia; };
  std::vector<int> luz(TOTAL_PIXELES, 0);
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      if (d[indice(x, y)] == 0) continue;
      const int propia = h[indice(x, y)];
      const long long gx = altura(x + 1, y, propia) - altura(x - 1, y, propia);
      const long long gy = altura(x, y + 1, propia) - altura(x, y - 1, propia);
      // Surface normal (-gx, -gy, 6) against the light (-543, -652, 574).
      const long long producto = gx * 543 + gy * 652 + 6 * 574;
      const long long largo = raiz(gx * gx + gy * gy + 36);
      luz[indice(x, y)] = limita(static_cast<int>(producto / std::max(1LL, largo)), -1024, 1024);
    }
  return luz;
}

void contorno(LIENZO& l, const MASCARA& m, int id, int grosor, int color) {
  const std::vector<int> d = distancia_fuera(m, id);
  const int limite = 3 * grosor + 1;
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      const int v = d[indice(x, y)];
      if (v > 0 && v <= limite) pon(l, x, y, color);
    }
}

void sombra(LIENZO& l, const MASCARA& m, int id, int dx, int dy, int delta16) {
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x)
      if (m.en(x - dx, y - dy, id)) desplaza(l, x, y, delta16);
}

void resplandor(LIENZO& l, const MASCARA& m, int id, int radio, int fuerza16) {
  const std::vector<int> d = distancia_fuera(m, id);
  const int lejos = 3 * std::max(1, radio);
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      const int v = d[indice(x, y)];
      if (v <= 0 || v >= lejos) continue;
      const long long t = lejos - v;  // 1..lejos
      desplaza(l, x, y, static_cast<int>(fuerza16 * t * t / (static_cast<long long>(lejos) * lejos)));
    }
}

// ---- Lettering ----------------------------------------------------------

namespace {

struct GLIFO {
  char c;
  const char* filas[7];
};

// Our own 5 x 7 capitals, digits and marks.
constexpr GLIFO LETRAS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'-', {"....", "....", "....", "####", "....", "....", "...."}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'!', {"#", "#", "#", "#", "#", ".", "#"}},
    {'.', {".", ".", ".", ".", ".", ".", "#"}},
    {':', {".", ".", "#", ".", ".", "#", "."}},
    {'\'', {"#", "#", ".", ".", ".", ".", "."}},
    {' ', {"...", "...", "...", "...", "...", "...", "..."}},
};

const GLIFO* glifo(char c) {
  for (const GLIFO& g : LETRAS)
    if (g.c == c) return &g;
  return nullptr;
}

int columnas(const GLIFO& g) {
  int n = 0;
  while (g.filas[0][n] != '\0') ++n;
  return n;
}

bool celda(const GLIFO& g, int i, int j) {
  if (j < 0 || j >= 7 || i < 0 || i >= columnas(g)) return false;
  return g.filas[j][i] == '#';
}

// Whether a corner of a filled cell lies on the straight edge of a
// diagonal stroke: the cell has a partner touching it only at a corner,
// and this corner is one of the two the stroke's edges run through.
// Cutting it would notch the edge.
bool en_diagonal(const GLIFO& g, int i, int j, int di, int dj) {
  const bool hacia_x = celda(g, i + di, j - dj) && !celda(g, i + di, j) && !celda(g, i, j - dj);
  const bool hacia_y = celda(g, i - di, j + dj) && !celda(g, i - di, j) && !celda(g, i, j + dj);
  return hacia_x || hacia_y;
}

// Whether the point (a, b) of grid cell (i, j) lies inside the letter, a
// and b measured from the cell's top-left corner in a cell of w x h units.
// A filled cell loses a small triangle at each free-standing corner; an
// empty cell gains half of itself where two filled neighbours meet only
// at its corner (the inside of a diagonal stroke, whose edge then runs
// straight from corner to corner) and a small fillet in an inner corner.
bool punto_glifo(const GLIFO& g, int i, int j, int a, int b, int w, int h) {
  const bool lleno = celda(g, i, j);
  for (int esquina = 0; esquina < 4; ++esquina) {
    const int di = (esquina & 1) ? 1 : -1;
    const int dj = (esquina & 2) ? 1 : -1;
    const long long cu = di < 0 ? a : w - a;  // distances from this corner
    const long long cv = dj < 0 ? b : h - b;
    const bool vecino_x = celda(g, i + di, j);
    const bool vecino_y = celda(g, i, j + dj);
    const bool vecino_d = celda(g, i + di, j + dj);
    // Inside the corner's right triangle whose legs are lu x lv units.
    const auto en_triangulo = [&](long long lu, long long lv) { return cu * lv + cv * lu < lu * lv; };
    if (lleno) {
      // Cut at 45 degrees whatever the cell's shape, so tall thin
      // strokes end blunt rather than in a point.
      const int corte = std::min(w, h) * 3 / 8;
      if (!vecino_x && !vecino_y && !vecino_d && !en_diagonal(g, i, j, di, dj) && en_triangulo(corte, corte))
        return false;
    } else {
      if (vecino_x && vecino_y && !vecino_d && en_triangulo(w, h)) return true;
      if (vecino_x && vecino_y && vecino_d && en_triangulo(w / 4, h / 4)) return true;
    }
  }
  return lleno;
}

// How many of the 4 x 4 samples of pixel (u, v) of the glyph, counted
// from its top-left corner, fall inside it.
int cobertura_glifo(const GLIFO& g, int u, int v, int sx, int sy) {
  // One pixel is 8 units, so the samples sit at odd units 1, 3, 5, 7.
  const int w = 8 * sx, h = 8 * sy;
  int dentro = 0;
  for (int k = 0; k < 4; ++k)
    for (int q = 0; q < 4; ++q) {
      const int x = 8 * u + 2 * q + 1, y = 8 * v + 2 * k + 1;
      if (punto_glifo(g, x / w, y / h, x % w, y % h, w, h)) ++dentro;
    }
  return dentro;
}

}  // namespace

int ancho_texto(const char* texto, int sx, int paso) {
  int ancho = 0;
  bool primero = true;
  for (const char* p = texto; *p != '\0'; ++p) {
    const GLIFO* g = glifo(*p);
    if (!primero) ancho += paso;
    ancho += (g != nullptr ? columnas(*g) : 3) * sx;
    primero = false;
  }
  return ancho;
}

void masc_texto(MASCARA& m, int x, int y, const char* texto, int sx, int sy, int paso, int id) {
  int cx = x;
  for (const char* p = texto; *p != '\0'; ++p) {
    const GLIFO* g = glifo(*p);
    const int cols = g != nullptr ? columnas(*g) : 3;
    if (g != nullptr && sx > 0 && sy > 0)
      for (int v = 0; v < 7 * sy; ++v)
        for (int u = 0; u < cols * sx; ++u)
          if (cobertura_glifo(*g, u, v, sx, sy) >= 8) m.pon(cx + u, y + v, id);
    cx += cols * sx + paso;
  }
}

// ---- The game's figures -------------------------------------------------

namespace {

// Brightness 0..4096 of a lit ball at offset (dx, dy) half-pixels from its
// centre, R its radius in half-pixels: some ambient light, the light from
// luz and a small hard highlight.
int luz_esfera(long long dx, long long dy, long long R, int ambiente, int brillo, LUZ luz = {}) {
  const long long s = dx * dx + dy * dy;
  if (s >= R * R) return ambiente;
  const long long nz = raiz(R * R - s);
  long long difusa = (dx * luz.x + dy * luz.y + nz * luz.z) / R;  // -1024..1024
  if (difusa < 0) difusa = 0;
  // The highlight sits where the surface faces halfway between the light
  // and the viewer.
  const long long hx = luz.x, hy = luz.y, hz = luz.z + 1024;
  const long long hl = std::max(1, raiz(hx * hx + hy * hy + hz * hz));
  long long media = (dx * hx + dy * hy + nz * hz) / hl * 1024 / R;
  if (media < 0) media = 0;
  long long esp = media;
  for (int k = 0; k < 5; ++k) esp = esp * esp / 1024;  // to the 32nd power
  const long long v = ambiente + difusa * (4096 - ambiente) / 1024 + esp * brillo / 1024;
  return limita(static_cast<int>(v), 0, 4096);
}

}  // namespace

LUZ luz_desde(int grados, int elevacion) {
  const long long ce = coseno(elevacion);
  return {static_cast<int>(coseno(grados) * ce / 1024), static_cast<int>(-seno(grados) * ce / 1024), seno(elevacion)};
}

void dibuja_disco(LIENZO& l, int cx, int cy, int r, int direccion, int abertura, RAMPA cuerpo, int color_contorno,
                  LUZ luz) {
  MASCARA m;
  masc_disco(m, cx, cy, r, 1);
  if (abertura > 0) masc_boca(m, cx, cy, r, direccion, abertura);
  contorno(l, m, 1, r >= 20 ? 2 : 1, color_contorno);
  for (int y = cy - r - 1; y <= cy + r; ++y)
    for (int x = cx - r - 1; x <= cx + r; ++x) {
      if (!m.en(x, y, 1)) continue;
      const int v = luz_esfera(2 * (x - cx) + 1, 2 * (y - cy) + 1, 2LL * r, 500, 2600, luz);
      pon(l, x, y, tono(cuerpo, v, x, y));
    }
}

namespace {

// Which pixels of a ghost picture belong to the ghost: every coloured
// pixel, and the black ones it encloses, that is, those that cannot reach
// the picture's edge through other black pixels.
std::array<std::array<bool, LADO_FANTASMA>, LADO_FANTASMA> cuerpo_fantasma(const DIBUJO_FANTASMA& d) {
  std::array<std::array<bool, LADO_FANTASMA>, LADO_FANTASMA> fondo{};
  int pila[LADO_FANTASMA * LADO_FANTASMA][2];
  int n = 0;
  const auto siembra = [&](int f, int c) {
    if (f < 0 || c < 0 || f >= LADO_FANTASMA || c >= LADO_FANTASMA) return;
    if (fondo[f][c] || d[f][c] != 0) return;
    fondo[f][c] = true;
    pila[n][0] = f;
    pila[n][1] = c;
    ++n;
  };
  for (int k = 0; k < LADO_FANTASMA; ++k) {
    siembra(0, k);
    siembra(LADO_FANTASMA - 1, k);
    siembra(k, 0);
    siembra(k, LADO_FANTASMA - 1);
  }
  while (n > 0) {
    --n;
    const int f = pila[n][0], c = pila[n][1];
    siembra(f - 1, c);
    siembra(f + 1, c);
    siembra(f, c - 1);
    siembra(f, c + 1);
  }
  std::array<std::array<bool, LADO_FANTASMA>, LADO_FANTASMA> cuerpo{};
  for (int f = 0; f < LADO_FANTASMA; ++f)
    for (int c = 0; c < LADO_FANTASMA; ++c) cuerpo[f][c] = !fondo[f][c];
  return cuerpo;
}

}  // namespace

void prepara_paleta(LIENZO& l, std::initializer_list<TRAMO> tramos, int negro, unsigned rgb_negro, int fantasmas,
                    unsigned tinte, int mezcla) {
  pon_color(l, 0, 0x000000);
  for (const TRAMO& t : tramos) t.rampa = rampa(l, t.base, t.n, t.colores);
  pon_color(l, negro, rgb_negro);
  colores_fantasma(l, fantasmas, tinte, mezcla);
}

namespace {

// Fills the 16 entries from base with the game's 16 colours, each moved
// mezcla/256 of the way towards tinte (0xRRGGBB), so the ghosts take on
// the light of the scene they stand in.
void colores_fantasma(LIENZO& l, int base, unsigned tinte, int mezcla) {
  const int m = limita(mezcla, 0, 256);
  for (int i = 0; i < 16; ++i) {
    unsigned rgb = 0;
    for (int desp = 16; desp >= 0; desp -= 8) {
      // The game's own 16 colours, as its screen shows them.
      const int a = static_cast<int>((pc::rgb_estandar16(i) >> desp) & 0xFF);
      const int b = static_cast<int>((tinte >> desp) & 0xFF);
      rgb |= static_cast<unsigned>(a + ((b - a) * m + 128) / 256) << desp;
    }
    pon_color(l, base + i, rgb);
  }
}

}  // namespace

void dibuja_fantasma(LIENZO& l, const DIBUJO_FANTASMA& d, int x0, int y0, int escala, int base, int color_contorno,
                     bool espejo) {
  const int e = std::max(1, escala);
  const auto cuerpo = cuerpo_fantasma(d);
  const auto columna = [&](int c) { return espejo ? LADO_FANTASMA - 1 - c : c; };
  MASCARA m;
  for (int f = 0; f < LADO_FANTASMA; ++f)
    for (int c = 0; c < LADO_FANTASMA; ++c)
      if (cuerpo[f][columna(c)]) masc_rectangulo(m, x0 + c * e, y0 + f * e, x0 + c * e + e - 1, y0 + f * e + e - 1, 1);
  contorno(l, m, 1, 1, color_contorno);
  for (int f = 0; f < LADO_FANTASMA; ++f)
    for (int c = 0; c < LADO_FANTASMA; ++c) {
      if (!cuerpo[f][columna(c)]) continue;
      const int color = base + (d[f][columna(c)] & 15);
      for (int v = 0; v < e; ++v)
        for (int u = 0; u < e; ++u) pon(l, x0 + c * e + u, y0 + f * e + v, color);
    }
}

void coco(LIENZO& l, int cx, int cy, int r, RAMPA blanco) {
  for (int y = cy - r - 1; y <= cy + r; ++y)
    for (int x = cx - r - 1; x <= cx + r; ++x) {
      const long long dx = 2 * (x - cx) + 1;
      const long long dy = 2 * (y - cy) + 1;
      if (dx * dx + dy * dy > 4LL * r * r) continue;
      pon(l, x, y, tono(blanco, luz_esfera(dx, dy, 2LL * r, 1200, 2000), x, y));
    }
}

void estrellas(LIENZO& l, unsigned semilla, int cuantas, RAMPA cielo, RAMPA brillo, int y_maximo) {
  AZAR azar{semilla};
  const auto en_cielo = [&](int x, int y) {
    const int c = toma(l, x, y);
    return c >= cielo.base && c < cielo.base + cielo.n;
  };
  for (int i = 0; i < cuantas; ++i) {
    const int x = azar.entre(0, ANCHO_PANTALLA - 1);
    const int y = azar.entre(0, std::max(0, y_maximo - 1));
    const int fuerza = azar.entre(0, 99);
    if (!en_cielo(x, y)) continue;
    // Fainter stars lower down, where the sky is lighter.
    const int v = limita(900 + fuerza * 32 - y * 1200 / std::max(1, y_maximo), 200, 4096);
    pon(l, x, y, tono(brillo, v, x, y));
    if (fuerza >= 93) {
      const int brazo = fuerza >= 98 ? 3 : 2;
      for (int k = 1; k <= brazo; ++k) {
        const int vb = v * (brazo + 1 - k) / (brazo + 2);
        const int puntos[4][2] = {{x - k, y}, {x + k, y}, {x, y - k}, {x, y + k}};
        for (const auto& p : puntos)
          if (en_cielo(p[0], p[1])) pon(l, p[0], p[1], tono(brillo, vb, p[0], p[1]));
      }
    }
  }
}

}  // namespace cuadros
