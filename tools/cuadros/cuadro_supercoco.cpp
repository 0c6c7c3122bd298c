// zumbel7, the third intro picture: the disc about to swallow a power dot
// whose glare lights up the maze around it, and four ghosts, already the
// game's scared ghost, fleeing.
#include "cuadro_lienzo.h"

#include <algorithm>

namespace cuadros {

namespace {

// The maze under the scene, seen from above as in play: 16-pixel cells.
constexpr int LADO = 16;
constexpr int COLUMNAS = 20;
constexpr int FILAS = 13;
// clang-format off
constexpr const char* PLANO[FILAS] = {
    "####################",
    "#........##........#",
    "#.##.###.##.###.##.#",
    "#.##.###.##.###.##.#",
    "#..................#",
    "#.##.#.######.#.##.#",
    "#....#........#....#",
    "####.###.##.###.####",
    "#........##........#",
    "#.##.###.##.###.##.#",
    "#..#............#..#",
    "##.#.#.######.#.#.##",
    "####################",
};
// clang-format on

constexpr int COCO_X = 168, COCO_Y = 96;  // the power dot, in a corridor

struct PALETA_SUPERCOCO {
  RAMPA suelo, muro, disco, blanco, rayo;
  int negro, fantasmas;
};

PALETA_SUPERCOCO paleta(LIENZO& l) {
  PALETA_SUPERCOCO p;
  p.negro = 141;
  p.fantasmas = 142;
  // The ghosts caught in the dot's blue-white glare.
  prepara_paleta(l,
                 {{p.suelo, 1, 48, {0x000000, 0x02061c, 0x061442, 0x0c2c7c, 0x1a54b8, 0x4c94e8, 0xa8dcff, 0xffffff}},
                  {p.muro, 49, 32, {0x04081c, 0x0a1848, 0x163088, 0x2a5cc8, 0x5c9cf4, 0xb0e0ff, 0xffffff}},
                  {p.disco, 81, 16, {0x482400, 0xa86800, 0xecb800, 0xffe428, 0xfff6a0, 0xffffff}},
                  {p.blanco, 109, 16, {0x404860, 0xa0a8c8, 0xf0f0ff, 0xffffff}},
                  {p.rayo, 125, 16, {0x6080c0, 0xa0d0ff, 0xe8fff8, 0xffffff}}},
                 p.negro, 0x000008, p.fantasmas, 0xa0c8ff, 56);
  return p;
}

bool muro_en(int x, int y) {
  const int c = x / LADO, f = y / LADO;
  if (x < 0 || y < 0 || c >= COLUMNAS || f >= FILAS) return true;
  return PLANO[f][c] == '#';
}

// The glare of the power dot at (x, y): 4096 at the dot, fading with
// distance, with long rays around it.
int resplandor_coco(int x, int y) {
  const long long dx = x - COCO_X, dy = y - COCO_Y;
  const long long d2 = dx * dx + dy * dy;
  const long long r2 = 34 * 34;
  long long v = 4096 * r2 / (r2 + d2);
  // Eight long rays and eight short ones between them.
  const int a = angulo(static_cast<int>(dx), static_cast<int>(dy));
  const long long c8 = coseno(a * 8 + 22);  // -1024..1024
  const long long c16 = coseno(a * 16 + 11);
  long long rayos = std::max(0LL, c8 - 600) * 10 / 4 + std::max(0LL, c16 - 800) * 2;  // up to ~1500
  const long long d = raiz(d2);
  rayos = rayos * 150 / (150 + d) * std::min(d, 12LL) / 12;
  v += rayos;
  return static_cast<int>(std::min(4096LL, v));
}

void pinta_laberinto(LIENZO& l, const PALETA_SUPERCOCO& p) {
  MASCARA m;
  // The maze sits so its cells line up under the middle of the picture.
  const int x0 = (ANCHO_PANTALLA - COLUMNAS * LADO) / 2;
  const int y0 = (ALTO_PANTALLA - FILAS * LADO) / 2 - 4;
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x)
      if (muro_en(x - x0, y - y0)) m.pon(x, y, 1);
  // Each wall block is outlined by a glowing tube just inside its edge;
  // the block's middle stays dark.
  MASCARA tubos;
  const std::vector<int> dentro = distancia_dentro(m, 1);
  for (int i = 0; i < TOTAL_PIXELES; ++i) {
    const int d = dentro[static_cast<std::size_t>(i)];
    if (d > 3 && d <= 3 * 5) tubos.m[static_cast<std::size_t>(i)] = 1;
  }
  const std::vector<int> luz = relieve(tubos, 1, 2, true);
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      const int g = resplandor_coco(x, y);
      const std::size_t i = static_cast<std::size_t>(y) * ANCHO_PANTALLA + static_cast<std::size_t>(x);
      if (tubos.m[i]) {
        const int v = 1500 + g * 6 / 10 + luz[i] * (700 + g / 3) / 1024;
        pon(l, x, y, tono(p.muro, v, x, y));
      } else if (m.m[i]) {
        pon(l, x, y, tono(p.suelo, g / 5, x, y));
      } else {
        // The corridors, dark far away and blue-white close to the dot,
        // with a faint seam where each cell meets the next.
        int v = g * 85 / 100;
        if ((x - x0) % LADO == 0 || (y - y0) % LADO == 0) v = v * 80 / 100;
        pon(l, x, y, tono(p.suelo, v, x, y));
      }
    }
}

// The dots still left in the corridors: none along the row the disc has
// come down, and none under the figures.
void pinta_cocos(LIENZO& l, const PALETA_SUPERCOCO& p) {
  const int x0 = (ANCHO_PANTALLA - COLUMNAS * LADO) / 2;
  const int y0 = (ALTO_PANTALLA - FILAS * LADO) / 2 - 4;
  for (int f = 0; f < FILAS; ++f)
    for (int c = 0; c < COLUMNAS; ++c) {
      if (PLANO[f][c] != '.') continue;
      const int x = x0 + c * LADO + LADO / 2, y = y0 + f * LADO + LADO / 2;
      if (f == 6 && c <= 10) continue;
      if (x < 150 && y > 40 && y < 160) continue;
      coco(l, x, y, 2, p.blanco);
    }
}

// Streaks behind a fleeing ghost.
void estelas(LIENZO& l, const PALETA_SUPERCOCO& p, int x_cola, int y_arriba, int alto, unsigned semilla) {
  AZAR azar{semilla};
  for (int k = 0; k < 5; ++k) {
    const int y = y_arriba + alto / 6 + k * alto * 2 / 15 + azar.entre(-1, 1);
    const int largo = azar.entre(10, 26);
    for (int i = 0; i < largo; ++i) {
      const int x = x_cola - 4 - i;
      const int v = 3600 - i * 3600 / largo;
      if (v > 300) pon(l, x, y, tono(p.rayo, v, x, y));
    }
  }
}

void pinta_fantasmas(LIENZO& l, const PALETA_SUPERCOCO& p, const FANTASMAS& f) {
  constexpr int ESCALA = 2, LADO = LADO_FANTASMA * ESCALA;
  const int sitios[4][2] = {{232, 30}, {286, 74}, {240, 122}, {296, 148}};  // centre, top
  for (const auto& s : sitios) {
    estelas(l, p, s[0] - LADO / 2, s[1], LADO, 0xf1ee0000u + static_cast<unsigned>(s[0]));
    dibuja_fantasma(l, f[FANTASMA_ASUSTADO], s[0] - LADO / 2, s[1], ESCALA, p.fantasmas, p.negro);
  }
}

void pinta_coco(LIENZO& l, const PALETA_SUPERCOCO& p) {
  // The dot itself, white-hot, and a four-pointed glint over it.
  const int r = 9;
  for (int y = COCO_Y - r - 1; y <= COCO_Y + r; ++y)
    for (int x = COCO_X - r - 1; x <= COCO_X + r; ++x) {
      const long long dx = 2 * (x - COCO_X) + 1, dy = 2 * (y - COCO_Y) + 1;
      const long long d2 = dx * dx + dy * dy;
      if (d2 > 4LL * r * r) continue;
      const int v = 4096 - static_cast<int>(d2 * 1400 / (4LL * r * r));
      pon(l, x, y, tono(p.rayo, v, x, y));
    }
  for (int k = r; k < r + 22; ++k) {
    const int v = 4096 - (k - r) * 4096 / 22;
    const int puntos[4][2] = {
        {COCO_X + k, COCO_Y}, {COCO_X - k - 1, COCO_Y}, {COCO_X, COCO_Y + k}, {COCO_X, COCO_Y - k - 1}};
    for (const auto& q : puntos) {
      pon(l, q[0], q[1], tono(p.rayo, v, q[0], q[1]));
      if (k < r + 8) {
        // Thicker near the dot.
        const bool horizontal = q[1] == COCO_Y;
        pon(l, q[0] + (horizontal ? 0 : 1), q[1] + (horizontal ? 1 : 0), tono(p.rayo, v * 3 / 4, q[0], q[1]));
        pon(l, q[0] - (horizontal ? 0 : 1), q[1] - (horizontal ? 1 : 0), tono(p.rayo, v * 3 / 4, q[0], q[1]));
      }
    }
  }
}

}  // namespace

void pinta_supercoco(LIENZO& l, const FANTASMAS& f) {
  const PALETA_SUPERCOCO p = paleta(l);
  pinta_laberinto(l, p);
  pinta_cocos(l, p);
  pinta_fantasmas(l, p, f);
  // The disc, lit hard from the right by the dot in front of its mouth.
  dibuja_disco(l, 96, COCO_Y, 46, 0, 84, p.disco, p.negro, luz_desde(10, 35));
  pinta_coco(l, p);
}

}  // namespace cuadros
