// zumbel6, the second intro picture: a piece of the maze seen from above
// and behind, in depth, with blue brick walls and glowing edges; the disc
// runs along a corridor eating dots with four of the game's ghosts hard
// behind it: the pink one, the witch, the pirate and the grinning one.
#include "cuadro_lienzo.h"

#include <algorithm>

namespace cuadros {

namespace {

// The maze, nearest row first: # wall, . dot, o power dot, space empty.
constexpr int ANCHO_LAB = 17;
constexpr int LARGO_LAB = 22;
// clang-format off
constexpr const char* LABERINTO_ESCENA[LARGO_LAB] = {
    "#################",
    "#o..............#",
    "#.##.###.###.##.#",
    "#.##.### ###.##.#",
    "#....... .......#",
    "#.##.#.# #.#.##.#",
    "#....#.# #.#....#",
    "####.#.# #.#.####",
    "#......# #......#",
    "#.####.# #.####.#",
    "#o...... ......o#",
    "###.##.# #.##.###",
    "#......# #......#",
    "#.####.# #.####.#",
    "#....... .......#",
    "#.##.### ###.##.#",
    "#.##.#.. ..#.##.#",
    "#....#.# #.#....#",
    "#.##.#.# #.#.##.#",
    "#.##.... ....##.#",
    "#...............#",
    "#################",
};
// clang-format on

constexpr int CELDA_U = 256;       // world units per cell
constexpr int ALTO_MURO = 120;     // wall height
constexpr int ESCALA_T = 1 << 16;  // ray parameter fixed point

// The camera: above the near end of the maze, looking along the rows and
// down onto them.
constexpr int CAM_X = ANCHO_LAB * CELDA_U / 2 - 150;
constexpr int CAM_Y = -230;
constexpr int CAM_Z = 640;
constexpr int INCLINACION = 18;  // degrees below the horizontal
constexpr int FOCAL = 210;       // pixels

struct PALETA_PERSECUCION {
  RAMPA muro, suelo, blanco, disco, cielo;
  int negro, fantasmas;
};

PALETA_PERSECUCION paleta(LIENZO& l) {
  PALETA_PERSECUCION p;
  p.negro = 161;
  p.fantasmas = 97;
  // The ghosts under the maze's blue night light.
  prepara_paleta(l,
                 {{p.muro, 1, 48, {0x000000, 0x060a2c, 0x0e1c6c, 0x1c38b0, 0x3868e8, 0x70a8ff, 0xc0e4ff, 0xffffff}},
                  {p.suelo, 49, 16, {0x000000, 0x06040e, 0x100c24, 0x1e1a40, 0x302c5c}},
                  {p.blanco, 65, 16, {0x303040, 0x9090b0, 0xe0e0f0, 0xffffff}},
                  {p.disco, 81, 16, {0x502800, 0xb07000, 0xf0c000, 0xffe830, 0xfff8a0, 0xffffff}},
                  {p.cielo, 145, 16, {0x000000, 0x08041c, 0x1c0c3c, 0x40185c}}},
                 p.negro, 0x04020c, p.fantasmas, 0x2030a0, 36);
  return p;
}

bool es_muro(int cx, int cy) {
  if (cx < 0 || cx >= ANCHO_LAB) return true;
  if (cy < 0) return false;  // open ground before the maze
  if (cy >= LARGO_LAB) return false;
  return LABERINTO_ESCENA[cy][cx] == '#';
}

// Ray directions and depths in fixed point: the direction of pixel
// (sx, sy) and how far along the view axis a point at parameter t lies.
struct RAYO {
  long long dx, dy, dz;
};

RAYO rayo(int sx, int sy) {
  const long long c = coseno(INCLINACION), s = seno(INCLINACION);
  const long long u = 100 - sy;
  return {static_cast<long long>(sx - 160) * 1024, FOCAL * c + u * s, -FOCAL * s + u * c};
}

enum class SUPERFICIE { NADA, SUELO, TAPA, LADO_X, LADO_Y };

struct IMPACTO {
  SUPERFICIE que = SUPERFICIE::NADA;
  long long x = 0, y = 0, z = 0;  // world point
  int celda_x = 0, celda_y = 0;
  int paso = 0;        // for sides: the ray's step across the face
  int prof = 1 << 30;  // depth along the view axis
};

long long divide_abajo(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

IMPACTO traza(int sx, int sy) {
  const RAYO r = rayo(sx, sy);
  IMPACTO h;
  int ix = static_cast<int>(divide_abajo(CAM_X, CELDA_U));
  int iy = static_cast<int>(divide_abajo(CAM_Y, CELDA_U));
  constexpr long long SIN_FIN = 1LL << 50;
  const int paso_x = r.dx > 0 ? 1 : -1;
  const int paso_y = r.dy > 0 ? 1 : -1;
  const auto primer_cruce = [](long long origen, int celda, int paso, long long d) {
    if (d == 0) return SIN_FIN;
    const long long borde = static_cast<long long>(celda + (paso > 0 ? 1 : 0)) * CELDA_U;
    return (borde - origen) * ESCALA_T / d;
  };
  long long t_x = primer_cruce(CAM_X, ix, paso_x, r.dx);
  long long t_y = primer_cruce(CAM_Y, iy, paso_y, r.dy);
  const long long delta_x = r.dx == 0 ? SIN_FIN : CELDA_U * ESCALA_T / (r.dx < 0 ? -r.dx : r.dx);
  const long long delta_y = r.dy == 0 ? SIN_FIN : CELDA_U * ESCALA_T / (r.dy < 0 ? -r.dy : r.dy);
  long long t = 0;
  SUPERFICIE lado = SUPERFICIE::NADA;
  bool venia_de_muro = false;
  const auto z_en = [&](long long tt) { return CAM_Z + r.dz * tt / ESCALA_T; };
  const auto acierta = [&](SUPERFICIE que, long long tt, int paso) {
    h.que = que;
    h.x = CAM_X + r.dx * tt / ESCALA_T;
    h.y = CAM_Y + r.dy * tt / ESCALA_T;
    h.z = z_en(tt);
    h.celda_x = ix;
    h.celda_y = iy;
    h.paso = paso;
    h.prof = static_cast<int>(std::min<long long>(1LL << 30, 1024LL * FOCAL * tt / ESCALA_T));
    return h;
  };
  for (int vuelta = 0; vuelta < 200; ++vuelta) {
    if (iy >= LARGO_LAB || ix < 0 || ix >= ANCHO_LAB) break;
    const long long t_sig = std::min(t_x, t_y);
    const bool muro = es_muro(ix, iy);
    if (muro) {
      // Coming from another wall cell the ray can only be on the top: a
      // side there is a rounding slip at the seam.
      if (t > 0 && z_en(t) <= ALTO_MURO)
        return venia_de_muro ? acierta(SUPERFICIE::TAPA, t, 0)
                             : acierta(lado, t, lado == SUPERFICIE::LADO_X ? paso_x : paso_y);
      if (r.dz < 0 && z_en(t_sig) <= ALTO_MURO)
        return acierta(SUPERFICIE::TAPA, (ALTO_MURO - CAM_Z) * ESCALA_T / r.dz, 0);
    } else if (iy < LARGO_LAB && r.dz < 0 && z_en(t_sig) <= 0) {
      return acierta(SUPERFICIE::SUELO, -CAM_Z * ESCALA_T / r.dz, 0);
    }
    venia_de_muro = muro;
    if (t_x < t_y) {
      t = t_x;
      t_x += delta_x;
      ix += paso_x;
      lado = SUPERFICIE::LADO_X;
    } else {
      t = t_y;
      t_y += delta_y;
      iy += paso_y;
      lado = SUPERFICIE::LADO_Y;
    }
  }
  return h;
}

// Distance fog: 4096 near, 0 at the far end of the maze.
int niebla(int prof) {
  constexpr int CERCA = 900;
  constexpr int LEJOS = 5200;
  if (prof <= CERCA) return 4096;
  if (prof >= LEJOS) return 0;
  const int t = (LEJOS - prof) * 4096 / (LEJOS - CERCA);
  return t * t / 4096 * 3 / 4 + t / 4;
}

int resto(long long v, int m) {
  long long r = v % m;
  if (r < 0) r += m;
  return static_cast<int>(r);
}

// Brightness of a brick face at face position u (along it) and height z.
int ladrillo(long long u, long long z, int base) {
  constexpr int ALTO_L = 30, LARGO_L = 64, JUNTA = 5;
  const int fila = static_cast<int>(z / ALTO_L);
  const int desfase = (fila & 1) ? LARGO_L / 2 : 0;
  const int pu = resto(u + desfase, LARGO_L);
  const int pz = resto(z, ALTO_L);
  if (pu < JUNTA || pz < JUNTA) return base * 30 / 100;
  // Each brick its own shade, lit on its top edge, shaded on its bottom.
  const unsigned id =
      static_cast<unsigned>((u + desfase) / LARGO_L) * 2654435761u ^ static_cast<unsigned>(fila) * 40503u;
  int v = base + static_cast<int>((id >> 7) % 9) * 40 - 160;
  if (pz > ALTO_L - 9) v += 500;
  if (pz < JUNTA + 4) v -= 400;
  if (pu < JUNTA + 3) v += 250;
  return v;
}

int brillo_tapa(const IMPACTO& h) {
  // A dark cap with a glowing line along every edge that faces a corridor.
  const int u = resto(h.x, CELDA_U);
  const int w = resto(h.y, CELDA_U);
  int borde = 1 << 20;
  if (!es_muro(h.celda_x - 1, h.celda_y)) borde = std::min(borde, u);
  if (!es_muro(h.celda_x + 1, h.celda_y)) borde = std::min(borde, CELDA_U - 1 - u);
  if (!es_muro(h.celda_x, h.celda_y - 1)) borde = std::min(borde, w);
  if (!es_muro(h.celda_x, h.celda_y + 1)) borde = std::min(borde, CELDA_U - 1 - w);
  // Inner corners too, where two wall runs meet round a corridor.
  const int esquinas[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& e : esquinas)
    if (!es_muro(h.celda_x + e[0], h.celda_y + e[1])) {
      const int du = e[0] < 0 ? u : CELDA_U - 1 - u;
      const int dw = e[1] < 0 ? w : CELDA_U - 1 - w;
      borde = std::min(borde, std::max(du, dw));
    }
  // Between two wall cells a faint seam, so a long cap reads as blocks.
  int v = (u < 6 || w < 6) ? 700 : 1100 + (u + w) * 2 / 3 - 170;
  if (borde >= 24 && borde < 44) v = 3900;
  else if (borde >= 16 && borde < 52) v = 2600;
  else if (borde < 16) v = 1900;
  return v;
}

// The night haze the far maze fades into: the sky's colour at the
// horizon, thinning towards the ground nearer us, so the maze melts into
// the sky with no dark band between them. alto is the ray's slope.
int bruma(const PALETA_PERSECUCION& p, long long alto, int sx, int sy) {
  const long long v =
      alto >= 0 ? 4096 - std::min<long long>(4096, alto * 3) : 4000 - std::min<long long>(2600, -alto * 3);
  return tono(p.cielo, static_cast<int>(v), sx, sy);
}

void pinta_escena(LIENZO& l, const PALETA_PERSECUCION& p, std::vector<int>& prof) {
  for (int sy = 0; sy < ALTO_PANTALLA; ++sy)
    for (int sx = 0; sx < ANCHO_PANTALLA; ++sx) {
      const IMPACTO h = traza(sx, sy);
      prof[static_cast<std::size_t>(sy) * ANCHO_PANTALLA + static_cast<std::size_t>(sx)] = h.prof;
      const int f = niebla(h.prof);
      const RAYO r = rayo(sx, sy);
      const int lejano = bruma(p, r.dz * 4096 / r.dy, sx, sy);
      // Far surfaces dim a little and give way to the haze, pixel by
      // pixel in an ordered pattern, as the fog thickens.
      const auto en_niebla = [&](RAMPA rampa, int v) {
        if (f < 2048 && f / 128 <= bayer(sx, sy)) return lejano;
        return tono(rampa, v * (1024 + f * 3 / 4) / 4096, sx, sy);
      };
      int color = lejano;  // the sky, and the open plain beyond the maze
      switch (h.que) {
        case SUPERFICIE::NADA: break;
        case SUPERFICIE::SUELO: {
          // Dark tiles with faint seams on the cell borders.
          const int u = resto(h.x, CELDA_U);
          const int w = resto(h.y, CELDA_U);
          int v = 2600;
          if (u < 8 || w < 8 || u > CELDA_U - 9 || w > CELDA_U - 9) v = 1400;
          color = en_niebla(p.suelo, v);
          break;
        }
        case SUPERFICIE::TAPA: color = en_niebla(p.muro, brillo_tapa(h)); break;
        case SUPERFICIE::LADO_Y: {
          // Faces towards us (the ray stepped away from us).
          const int base = h.paso > 0 ? 2500 : 1300;
          color = en_niebla(p.muro, ladrillo(h.x, h.z, base));
          break;
        }
        case SUPERFICIE::LADO_X: {
          // The light comes from the left: faces turned left are brighter.
          const int base = h.paso > 0 ? 2100 : 1500;
          color = en_niebla(p.muro, ladrillo(h.y, h.z, base));
          break;
        }
      }
      pon(l, sx, sy, color);
    }
}

// Where a world point shows on the screen, and how deep it lies.
struct PROYECCION {
  int x, y, prof;
  bool delante;
};

PROYECCION proyecta(long long wx, long long wy, long long wz) {
  const long long c = coseno(INCLINACION), s = seno(INCLINACION);
  const long long rx = wx - CAM_X, ry = wy - CAM_Y, rz = wz - CAM_Z;
  const long long prof = (ry * c - rz * s) / 1024;
  const long long arriba = (ry * s + rz * c) / 1024;
  if (prof < 50) return {0, 0, 0, false};
  return {static_cast<int>(160 + rx * FOCAL / prof), static_cast<int>(100 - arriba * FOCAL / prof),
          static_cast<int>(prof), true};
}

// A figure standing on the corridor floor at world (wx, wy), lo high.
struct FIGURA {
  int tipo;  // 0 dot, 1 power dot, 2 disc, 3.. ghosts
  long long wx, wy;
  int prof;
  int mira_x = 0, mira_y = 0;  // where a ghost looks
};

void pinta_figuras(LIENZO& l, const PALETA_PERSECUCION& p, std::vector<int>& prof, const FANTASMAS& fantasmas) {
  std::vector<FIGURA> figuras;
  const auto centro = [](int c) { return static_cast<long long>(c) * CELDA_U + CELDA_U / 2; };
  for (int y = 0; y < LARGO_LAB; ++y)
    for (int x = 0; x < ANCHO_LAB; ++x) {
      const char c = LABERINTO_ESCENA[y][x];
      if (c == '.' || c == 'o') figuras.push_back({c == 'o' ? 1 : 0, centro(x), centro(y), 0});
    }
  // Down the long middle corridor: the disc in front, coming our way,
  // the ghosts strung out behind it. The dots behind it are eaten.
  figuras.push_back({2, centro(8), centro(3) - 40, 0});
  figuras.push_back({3, centro(8) - 30, centro(5) - 40, 0, 0, 2});
  figuras.push_back({4, centro(6) + 60, centro(4), 0, 2, 1});
  figuras.push_back({5, centro(11) - 30, centro(4), 0, -2, 1});
  figuras.push_back({6, centro(8), centro(12), 0, 1, 2});
  for (FIGURA& f : figuras) f.prof = proyecta(f.wx, f.wy, 0).prof;
  std::stable_sort(figuras.begin(), figuras.end(), [](const FIGURA& a, const FIGURA& b) { return a.prof > b.prof; });

  l.profundidad = &prof;
  const int cuales[4] = {1, 4, 6, 8};
  for (const FIGURA& f : figuras) {
    l.prof_actual = f.prof;
    const int fog = niebla(f.prof);
    if (f.tipo <= 1) {
      const int radio_m = f.tipo == 1 ? 48 : 20;
      const PROYECCION c = proyecta(f.wx, f.wy, radio_m + 30);
      const PROYECCION borde = proyecta(f.wx + radio_m, f.wy, radio_m + 30);
      if (!c.delante || fog <= 0) continue;
      const int r = std::max(1, borde.x - c.x);
      if (fog < 2000) {
        pon(l, c.x, c.y, tono(p.blanco, fog * 2, c.x, c.y));
        continue;
      }
      coco(l, c.x, c.y, r, p.blanco);
      continue;
    }
    if (f.tipo == 2) {
      const PROYECCION c = proyecta(f.wx, f.wy, 105);
      const PROYECCION borde = proyecta(f.wx + 105, f.wy, 105);
      dibuja_disco(l, c.x, c.y, borde.x - c.x, 250, 80, p.disco, p.negro);
      continue;
    }
    // A ghost at the whole number of times its size nearest to how big
    // it would stand there, so its pixels stay square.
    const PROYECCION pie = proyecta(f.wx, f.wy, 0);
    const PROYECCION lado = proyecta(f.wx + 140, f.wy, 0);
    const int ancho = 2 * (lado.x - pie.x);
    const int escala = std::max(1, (ancho + LADO_FANTASMA / 2) / LADO_FANTASMA);
    const int lado_px = LADO_FANTASMA * escala;
    dibuja_fantasma(l, fantasmas[static_cast<std::size_t>(cuales[f.tipo - 3])], pie.x - lado_px / 2, pie.y - lado_px,
                    escala, p.fantasmas, p.negro, f.mira_x < 0);
  }
  l.profundidad = nullptr;
}

}  // namespace

void pinta_persecucion(LIENZO& l, const FANTASMAS& f) {
  const PALETA_PERSECUCION p = paleta(l);
  std::vector<int> prof(TOTAL_PIXELES, 1 << 30);
  pinta_escena(l, p, prof);
  // Stars only above the horizon, not in the mist below it.
  const int horizonte = 100 - FOCAL * seno(INCLINACION) / coseno(INCLINACION);
  estrellas(l, 0x600dbeefu, 120, p.cielo, p.blanco, horizonte - 1);
  pinta_figuras(l, p, prof, f);
}

}  // namespace cuadros
