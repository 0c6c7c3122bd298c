// zumbel5, the first intro picture: the title in gold over a sunset, the
// disc running over a glowing floor with four of the game's ghosts behind
// it: the red one, the cyclops, the horned one and the crowned one.
#include "cuadro_lienzo.h"

namespace cuadros {

namespace {

constexpr int HORIZONTE = 130;

struct PALETA_TITULO {
  RAMPA cielo, oro, disco, blanco, suelo, rejilla, perfil, sol;
  int negro, fantasmas;
};

PALETA_TITULO paleta(LIENZO& l) {
  PALETA_TITULO p;
  p.negro = 232;
  p.fantasmas = 112;
  // The ghosts in the warm light of the sunset.
  prepara_paleta(l,
                 {{p.cielo, 1, 63, {0x04021a, 0x160a42, 0x3c126c, 0x80207c, 0xc83c6c, 0xf4704c, 0xffb050, 0xffe8a0}},
                  {p.oro, 64, 32, {0x200800, 0x5c2800, 0xa05808, 0xd89020, 0xf8c840, 0xfff090, 0xffffff}},
                  {p.disco, 96, 16, {0x502800, 0xb07000, 0xf0c000, 0xffe830, 0xfff8a0, 0xffffff}},
                  {p.blanco, 160, 16, {0x282838, 0x7878a0, 0xc8c8e0, 0xffffff}},
                  {p.suelo, 176, 16, {0x06020e, 0x120624, 0x2a0c40, 0x5a1a58}},
                  {p.rejilla, 192, 32, {0x3a0e4c, 0x8a1c8c, 0xe040c0, 0xff90e8, 0xffffff}},
                  {p.perfil, 224, 8, {0x0c0418, 0x2a1040, 0x602a60}},
                  {p.sol, 240, 16, {0xff3068, 0xff7050, 0xffb040, 0xffe860, 0xfffff0}}},
                 p.negro, 0x0a0010, p.fantasmas, 0xff9060, 28);
  return p;
}

void pinta_cielo(LIENZO& l, const PALETA_TITULO& p) {
  for (int y = 0; y < HORIZONTE; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      // Darker at the top, a little lighter towards the middle, where the
      // sun goes down.
      const int dx = x - 160;
      const int v = y * 4096 / HORIZONTE + 300 - (dx < 0 ? -dx : dx) * 3;
      pon(l, x, y, tono(p.cielo, v, x, y));
    }
}

void pinta_sol(LIENZO& l, const PALETA_TITULO& p) {
  const int cx = 160, cy = HORIZONTE - 6, r = 46;
  MASCARA m;
  masc_disco(m, cx, cy, r, 1);
  // The setting sun's stripes widen towards the horizon.
  for (int y = cy - r; y < HORIZONTE; ++y) {
    const int bajo = y - (cy - 14);
    if (bajo < 0) continue;
    const int periodo = 7;
    const int hueco = 1 + bajo / 6;
    if (bajo % periodo < hueco) masc_rectangulo(m, cx - r - 1, y, cx + r + 1, y, 0);
  }
  masc_rectangulo(m, 0, HORIZONTE, ANCHO_PANTALLA - 1, ALTO_PANTALLA - 1, 0);
  resplandor(l, m, 1, 40, 12 * 16);
  for (int y = cy - r - 1; y < HORIZONTE; ++y)
    for (int x = cx - r - 1; x <= cx + r; ++x)
      if (m.en(x, y, 1)) pon(l, x, y, tono(p.sol, 4096 - (y - (cy - r)) * 4096 / (HORIZONTE - (cy - r)), x, y));
}

// A far-off skyline of maze walls along the horizon.
void pinta_perfil(LIENZO& l, const PALETA_TITULO& p) {
  AZAR azar{0x5eed0005u};
  int x = 0;
  while (x < ANCHO_PANTALLA) {
    const int ancho = azar.entre(6, 22);
    const int alto = azar.entre(2, 11);
    const bool hueco = azar.entre(0, 9) < 2;
    if (!hueco)
      for (int yy = HORIZONTE - alto; yy < HORIZONTE; ++yy)
        for (int xx = x; xx < x + ancho && xx < ANCHO_PANTALLA; ++xx) {
          // Rim light on the top edge, from the sun behind.
          int v = yy == HORIZONTE - alto ? 4096 : 1200 - (yy - (HORIZONTE - alto)) * 100;
          if (xx == x) v = 2000;
          pon(l, xx, yy, tono(p.perfil, v, xx, yy));
        }
    x += ancho;
  }
}

void pinta_suelo(LIENZO& l, const PALETA_TITULO& p) {
  for (int y = HORIZONTE; y < ALTO_PANTALLA; ++y) {
    const int d = y - HORIZONTE + 1;  // 1 at the horizon, 70 at the bottom
    // Depth lines: the floor's rows of cells come closer as they recede.
    int dist_z = 1 << 20;
    for (int k = 1; k < 40; ++k) {
      const int dk16 = 150 * 16 * 10 / (k * 10 + 3);  // the row line's depth, 1/16 px
      const int e = d * 16 - dk16;
      dist_z = std::min(dist_z, e < 0 ? -e : e);
    }
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      // Lines running away from us, every 600 world units.
      const int wx = (x - 160) * 1024 * 16 / d + 300 * 16;  // world x, 1/16 units
      int resto = wx % (600 * 16);
      if (resto < 0) resto += 600 * 16;
      if (resto > 300 * 16) resto = 600 * 16 - resto;
      const int dist_x = resto * d / 1024;  // 1/16 px
      const int dist = std::min(dist_x, dist_z);
      const int alcance = 26;  // the glow reaches 1.6 px
      int brillo = 0;
      if (dist < alcance) {
        const int t = alcance - dist;
        brillo = 4096 * t * t / (alcance * alcance);
      }
      // Lines fade into the haze at the horizon.
      brillo = brillo * std::min(d, 40) / 40;
      const int base = 3000 - d * 3000 / 70;
      if (brillo > 700) pon(l, x, y, tono(p.rejilla, brillo, x, y));
      else pon(l, x, y, tono(p.suelo, base + brillo, x, y));
    }
  }
}

void pinta_letras(LIENZO& l, const PALETA_TITULO& p) {
  const ESTILO_LETRERO e{7, 9, 6, 16, 14, 6 * 16, 5, 5, -24 * 16, 2, p.negro, 3};
  const int y0 = e.y0, alto = 7 * e.sy;
  const int x0 = letrero(l, "ZUM-BEL", e, [&](int x, int y, int luz) {
    // Polished gold: bright sky reflected above, a dark band of ground
    // just below the middle, warm light again at the bottom.
    const int t = (y - y0) * 1024 / alto;
    int v;
    if (t < 500) v = 4000 - t * 4;
    else if (t < 540) v = 2000 - (t - 500) * 30;
    else v = 500 + (t - 540) * 6;
    v += luz * 2 - 1000;
    pon(l, x, y, tono(p.oro, v, x, y));
  });
  // A few glints where the light catches the top-left edges.
  const int brillos[][2] = {{x0 + 4, y0 + 3}, {x0 + 86, y0 + 4}, {x0 + 168, y0 + 3}, {x0 + 212, y0 + 3}};
  for (const auto& b : brillos) {
    for (int k = -4; k <= 4; ++k) {
      const int v = 4096 - (k < 0 ? -k : k) * 700;
      pon(l, b[0] + k, b[1], tono(p.oro, v, b[0] + k, b[1]));
      pon(l, b[0], b[1] + k, tono(p.oro, v, b[0], b[1] + k));
    }
  }
}

void sombra_en_suelo(LIENZO& l, int cx, int cy, int rx, int ry) {
  MASCARA m;
  masc_elipse(m, cx, cy, rx, ry, 1);
  sombra(l, m, 1, 0, 0, -8 * 16);
}

void pinta_figuras(LIENZO& l, const PALETA_TITULO& p, const FANTASMAS& f) {
  const int suelo_y = 178;
  constexpr int ESCALA = 2, LADO = LADO_FANTASMA * ESCALA;
  const int cuales[4] = {0, 2, 3, 7};
  const int xs[4] = {36, 80, 124, 168};
  for (int i = 0; i < 4; ++i) sombra_en_suelo(l, xs[i], suelo_y + 1, 17, 4);
  sombra_en_suelo(l, 232, suelo_y + 1, 24, 5);
  for (int i = 0; i < 4; ++i)
    dibuja_fantasma(l, f[static_cast<std::size_t>(cuales[i])], xs[i] - LADO / 2, suelo_y - LADO - 2 - (i % 2) * 3,
                    ESCALA, p.fantasmas, p.negro);
  dibuja_disco(l, 232, suelo_y - 24, 24, 0, 70, p.disco, p.negro);
  for (int i = 0; i < 3; ++i) coco(l, 274 + i * 18, suelo_y - 24, 3, p.blanco);
}

}  // namespace

void pinta_titulo(LIENZO& l, const FANTASMAS& f) {
  const PALETA_TITULO p = paleta(l);
  pinta_cielo(l, p);
  estrellas(l, 0x51a75u, 260, p.cielo, p.blanco, 90);
  pinta_sol(l, p);
  pinta_perfil(l, p);
  pinta_suelo(l, p);
  pinta_letras(l, p);
  pinta_figuras(l, p, f);
}

}  // namespace cuadros
