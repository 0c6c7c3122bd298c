// zumbel4, the game-over picture: "FIN DEL JUEGO" in red-hot letters, the
// disc knocked over on the maze floor, eye crossed out and stars circling
// over it, and four of the game's ghosts gloating on either side, all in
// the dark reds of defeat.
#include "cuadro_lienzo.h"

#include <algorithm>

namespace cuadros {

namespace {

constexpr int SUELO = 172;  // where the floor of the maze begins

struct PALETA_FIN {
  RAMPA fondo, letras, blanco, estrella, muro, disco;
  int negro, fantasmas;
};

PALETA_FIN paleta(LIENZO& l) {
  PALETA_FIN p;
  p.negro = 228;
  p.fantasmas = 112;
  // The ghosts in the red glow of defeat.
  prepara_paleta(l,
                 {{p.fondo, 1, 63, {0x000000, 0x0c0004, 0x22000a, 0x440810, 0x741414, 0xa82818, 0xd85424, 0xff9848}},
                  {p.letras, 64, 32, {0x140000, 0x4c0000, 0x980808, 0xe02818, 0xff7038, 0xffc080, 0xfff4e0}},
                  {p.blanco, 160, 16, {0x402830, 0xa08890, 0xf0e0e0, 0xffffff}},
                  {p.estrella, 176, 16, {0x806040, 0xd0b070, 0xfff0b0, 0xffffff}},
                  {p.muro, 200, 16, {0x080002, 0x200408, 0x441014, 0x882820, 0xe06040}},
                  {p.disco, 216, 12, {0x401800, 0xa05c00, 0xe8b000, 0xffe030, 0xfff4a0, 0xffffff}}},
                 p.negro, 0x080000, p.fantasmas, 0xff3818, 40);
  return p;
}

void pinta_fondo(LIENZO& l, const PALETA_FIN& p) {
  // Black at the top, then the red of a glow rising from behind the floor,
  // strongest in the middle where the disc fell.
  for (int y = 0; y < SUELO; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      const int dx = x - 160;
      const int dy = SUELO + 10 - y;
      const long long d2 = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy * 3;
      const int v = static_cast<int>(4096LL * 150 * 150 / (150 * 150 + d2)) - 600;
      pon(l, x, y, tono(p.fondo, v, x, y));
    }
}

// Embers drifting up in the glow.
void pinta_ascuas(LIENZO& l) {
  AZAR azar{0xa5c0a500u};
  for (int i = 0; i < 90; ++i) {
    const int x = azar.entre(0, ANCHO_PANTALLA - 1);
    const int y = azar.entre(60, SUELO - 2);
    const int largo = azar.entre(1, 3);
    for (int k = 0; k < largo; ++k) desplaza(l, x, y - k, (largo - k) * 10 * 16);
  }
}

// The floor: the tops of maze walls, dark, their edges caught by the glow.
void pinta_suelo(LIENZO& l, const PALETA_FIN& p) {
  for (int y = SUELO; y < ALTO_PANTALLA; ++y)
    for (int x = 0; x < ANCHO_PANTALLA; ++x) {
      const int fila = (y - SUELO) < 10 ? 0 : 1;
      const int ancho_bloque = fila == 0 ? 40 : 52;
      const int desfase = fila == 0 ? 12 : 30;
      const int u = (x + desfase) % ancho_bloque;
      const int w = fila == 0 ? y - SUELO : y - SUELO - 10;
      int v = 1300 - (y - SUELO) * 40;
      if (w == 0) v = 4096 - std::min(3000, (x - 160) * (x - 160) / 10);  // lit top edge
      else if (w == 1) v = 2600 - std::min(2000, (x - 160) * (x - 160) / 14);
      if (u < 2) v = 300;  // joint between blocks
      const int glow = 2000 - std::min(2000, (x - 160) * (x - 160) / 8);
      pon(l, x, y, tono(p.muro, v + glow / 3, x, y));
    }
}

void pinta_letras(LIENZO& l, const PALETA_FIN& p) {
  const ESTILO_LETRERO e{4, 8, 4, 8, 12, 14 * 16, 3, 4, -30 * 16, 1, p.negro, 2};
  const int y0 = e.y0, alto = 7 * e.sy;
  letrero(l, "FIN DEL JUEGO", e, [&](int x, int y, int luz) {
    // Red-hot iron: white-hot along the top, cooling to deep red below.
    const int t = (y - y0) * 4096 / alto;
    int v = 3900 - t * 5 / 10;
    if (t > 2800) v -= (t - 2800);
    v += (luz - 574) * 3 / 2;
    pon(l, x, y, tono(p.letras, v, x, y));
  });
}

// The fallen disc: knocked over onto its back on the floor, its mouth
// gaping at the sky, its eye a cross, and stars going round over it.
void pinta_caido(LIENZO& l, const PALETA_FIN& p) {
  const int r = 21, cx = 160, cy = SUELO - r;
  const int boca = 50;  // where the mouth points, counter-clockwise from 3 o'clock
  MASCARA sombra_m;
  masc_elipse(sombra_m, cx + 3, SUELO + 3, r + 4, 3, 1);
  sombra(l, sombra_m, 1, 0, 0, -7 * 16);
  // Lit from the glow behind and above it.
  dibuja_disco(l, cx, cy, r, boca, 60, p.disco, p.negro, luz_desde(110, 40));

  // The eye sits on the disc's brow, a little behind the mouth.
  const int ojo = boca + 78;
  const int ex = cx + coseno(ojo) * r * 50 / 100 / 1024;
  const int ey = cy - seno(ojo) * r * 50 / 100 / 1024;
  for (int k = -3; k <= 3; ++k)
    for (int g = 0; g <= 1; ++g) {
      pon(l, ex + k + g, ey + k, p.negro);
      pon(l, ex + k + g, ey - k, p.negro);
    }

  // Stars on a tilted ring over it, the far side fainter.
  const int ox = cx - 2, oy = cy - r - 10, rx = 26, ry = 7;
  for (int a = 0; a < 360; a += 6) {
    const int x = ox + coseno(a) * rx / 1024, y = oy - seno(a) * ry / 1024;
    if (((a / 6) & 1) == 0) desplaza(l, x, y, seno(a) < 0 ? 8 * 16 : 4 * 16);
  }
  const int angulos[3] = {200, 320, 80};
  for (int i = 0; i < 3; ++i) {
    const int a = angulos[i];
    const int x = ox + coseno(a) * rx / 1024, y = oy - seno(a) * ry / 1024;
    const bool cerca = seno(a) < 0;
    const int brazo = cerca ? 4 : 3;
    for (int k = -brazo; k <= brazo; ++k) {
      const int v = 4096 - (k < 0 ? -k : k) * (cerca ? 700 : 1000);
      pon(l, x + k, y, tono(p.estrella, v, x + k, y));
      pon(l, x, y + k, tono(p.estrella, v, x, y + k));
    }
    for (int k = -1; k <= 1; k += 2) {
      pon(l, x + k, y + k, tono(p.estrella, 2600, x + k, y + k));
      pon(l, x + k, y - k, tono(p.estrella, 2600, x + k, y - k));
    }
  }
}

void pinta_fantasmas(LIENZO& l, const PALETA_FIN& p, const FANTASMAS& f) {
  constexpr int ESCALA = 3, LADO = LADO_FANTASMA * ESCALA;
  struct SITIO {
    int cual, cx, alto_sobre_suelo;
    bool espejo;  // turned to look at the disc
  };
  const SITIO sitios[4] = {{5, 38, 4, false}, {3, 98, 12, false}, {8, 222, 10, true}, {4, 282, 2, true}};
  for (const SITIO& s : sitios) {
    // Their shadows on the floor, smaller the higher they float.
    MASCARA sombra_m;
    masc_elipse(sombra_m, s.cx, SUELO + 4, LADO / 2 - s.alto_sobre_suelo, 3, 1);
    sombra(l, sombra_m, 1, 0, 0, -5 * 16);
    dibuja_fantasma(l, f[static_cast<std::size_t>(s.cual)], s.cx - LADO / 2, SUELO + 2 - s.alto_sobre_suelo - LADO,
                    ESCALA, p.fantasmas, p.negro, s.espejo);
  }
}

}  // namespace

void pinta_fin_del_juego(LIENZO& l, const FANTASMAS& f) {
  const PALETA_FIN p = paleta(l);
  pinta_fondo(l, p);
  pinta_ascuas(l);
  pinta_suelo(l, p);
  pinta_letras(l, p);
  pinta_caido(l, p);
  pinta_fantasmas(l, p, f);
}

}  // namespace cuadros
