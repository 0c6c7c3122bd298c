// zumbel9, the makers' screen: KELDO in big steel letters on a slow plasma
// of blues and violets, inside a bevelled frame like the game's own
// screens, with the makers' names and the year in gold below.
#include "cuadro_lienzo.h"

#include <algorithm>

namespace cuadros {

namespace {

constexpr int MARCO = 6;

struct PALETA_KELDO {
  RAMPA plasma, acero, oro, disco, blanco, marco;
  int negro, fantasmas;
};

PALETA_KELDO paleta(LIENZO& l) {
  PALETA_KELDO p;
  p.negro = 205;
  p.fantasmas = 207;
  prepara_paleta(l,
                 {{p.plasma, 1, 64, {0x020008, 0x0a0428, 0x180a4c, 0x2a0e6c, 0x2a1c8c, 0x1c3098, 0x3a2aa8}},
                  {p.acero, 65, 48, {0x000008, 0x0a1030, 0x223a70, 0x4870b0, 0x88b0e0, 0xd0e8ff, 0xffffff}},
                  {p.oro, 113, 32, {0x201000, 0x603000, 0xa86810, 0xe0a828, 0xffd860, 0xfff4c0}},
                  {p.disco, 145, 16, {0x502800, 0xb07000, 0xf0c000, 0xffe830, 0xfff8a0, 0xffffff}},
                  {p.blanco, 173, 16, {0x282838, 0x7878a0, 0xc8c8e0, 0xffffff}},
                  {p.marco, 189, 16, {0x0a0c18, 0x283050, 0x58688c, 0xa0b0cc, 0xf0f4ff}}},
                 p.negro, 0x02020a, p.fantasmas, 0x3020a0, 24);
  return p;
}

void pinta_plasma(LIENZO& l, const PALETA_KELDO& p) {
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      // Four slow waves added up, one of them in rings from off-centre.
      const int dx = x - 210, dy = y - 60;
      const int d = raiz(static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy);
      const int s = seno(x * 2 + 30) + seno(y * 3 + 100) + seno((x + y) * 3 / 2) + seno(d * 4);
      int v = (s + 4096) / 2;  // 0..4096
      // Darker towards the middle, where the lettering goes.
      const int cx = x - 160, cy = y - 90;
      v = v * (2200 + std::min(1896, (cx * cx + cy * cy * 3) / 12)) / 4096;
      pon(l, x, y, tono(p.plasma, v, x, y));
    }
}

void pinta_marco(LIENZO& l, const PALETA_KELDO& p) {
  for (int y = 0; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      const int borde = std::min(std::min(x, y), std::min(ANCHO_PANTALLA - 1 - x, ALTO_PANTALLA - 1 - y));
      if (borde >= MARCO) continue;
      // Raised: the outer half lit on the top and left sides and in shade
      // on the others, the inner half sloping back the other way.
      const bool arriba_izq = std::min(x, y) <= std::min(ANCHO_PANTALLA - 1 - x, ALTO_PANTALLA - 1 - y) &&
                              !(x > ANCHO_PANTALLA - 1 - y && y >= ALTO_PANTALLA - 1 - MARCO) &&
                              !(y > ALTO_PANTALLA - 1 - x && x >= ANCHO_PANTALLA - 1 - MARCO);
      const bool luz = borde < MARCO / 2 ? arriba_izq : !arriba_izq;
      int v = luz ? 3400 : 1200;
      if (borde == 0 || borde == MARCO - 1) v -= 800;
      if (borde == MARCO / 2 - 1 || borde == MARCO / 2) v += 300;
      pon(l, x, y, tono(p.marco, v, x, y));
    }
}

void pinta_keldo_letras(LIENZO& l, const PALETA_KELDO& p) {
  const ESTILO_LETRERO e{10, 11, 8, 20, 18, 16 * 16, 6, 6, -40 * 16, 2, p.negro, 4};
  const int sx = e.sx, paso = e.paso, y0 = e.y0, alto = 7 * e.sy;
  const int x0 = letrero(l, "KELDO", e, [&](int x, int y, int luz) {
    // Chrome: a sky that lightens down to a sharp horizon in the middle,
    // dark ground just under it, lighter again towards the bottom.
    const int t = (y - y0) * 1024 / alto;
    int v;
    if (t < 520) v = 1900 + t * 4;
    else if (t < 560) v = 900;
    else v = 900 + (t - 560) * 5;
    v += (luz - 574) * 2;
    pon(l, x, y, tono(p.acero, v, x, y));
  });
  // Glints on the letters' top-left corners.
  const int brillos[][2] = {
      {x0 + 3, y0 + 3}, {x0 + 2 * (5 * sx + paso) + 4, y0 + 4}, {x0 + 4 * (5 * sx + paso) + 14, y0 + 2}};
  for (const auto& b : brillos)
    for (int k = -6; k <= 6; ++k) {
      const int v = 4096 - (k < 0 ? -k : k) * 550;
      pon(l, b[0] + k, b[1], tono(p.acero, v, b[0] + k, b[1]));
      pon(l, b[0], b[1] + k, tono(p.acero, v, b[0], b[1] + k));
      if (k > -3 && k < 3) {
        pon(l, b[0] + k, b[1] + k, tono(p.acero, v * 3 / 4, b[0] + k, b[1] + k));
        pon(l, b[0] + k, b[1] - k, tono(p.acero, v * 3 / 4, b[0] + k, b[1] - k));
      }
    }
}

void texto_dorado(LIENZO& l, const PALETA_KELDO& p, const char* texto, int y0, int sx, int sy, int paso) {
  const ESTILO_LETRERO e{sx, sy, paso, y0, 0, 0, 2, 2, -30 * 16, 1, p.negro, 1};
  const int alto = 7 * sy;
  letrero(l, texto, e, [&](int x, int y, int luz) {
    const int t = (y - y0) * 4096 / alto;
    pon(l, x, y, tono(p.oro, 3800 - t / 2 + (luz - 574), x, y));
  });
}

void pinta_creditos(LIENZO& l, const PALETA_KELDO& p, const FANTASMAS& f) {
  // A gold rule under the name.
  for (int x = 60; x < 260; ++x) {
    const int d = x < 160 ? 160 - x : x - 160;
    const int v = 4096 - d * 4096 / 110;
    pon(l, x, 110, tono(p.oro, v, x, 110));
    pon(l, x, 111, tono(p.oro, v * 2 / 3, x, 111));
  }
  texto_dorado(l, p, "TARQUINO & MILVO", 121, 2, 3, 2);
  texto_dorado(l, p, "1996", 154, 3, 4, 3);
  // The disc chasing the cyclops around the year.
  dibuja_disco(l, 94, 166, 16, 0, 70, p.disco, p.negro);
  for (int i = 0; i < 2; ++i) coco(l, 115 + i * 7, 166, 2, p.blanco);
  dibuja_fantasma(l, f[2], 204, 148, 2, p.fantasmas, p.negro);
}

}  // namespace

void pinta_keldo(LIENZO& l, const FANTASMAS& f) {
  const PALETA_KELDO p = paleta(l);
  pinta_plasma(l, p);
  estrellas(l, 0xce1d0u, 160, p.plasma, p.blanco, ALTO_PANTALLA);
  pinta_keldo_letras(l, p);
  pinta_creditos(l, p, f);
  pinta_marco(l, p);
}

}  // namespace cuadros
