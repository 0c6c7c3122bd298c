// zumbel4, the game-over picture: "FIN DEL JUEGO" in red-hot letters, the
// disc fallen on the maze floor with its ghost rising from it, and the
// four ghosts gloating on either side, all in the dark reds of defeat.
#include "cuadro_lienzo.h"

#include <algorithm>

namespace cuadros {

namespace {

constexpr int SUELO = 172;  // where the floor of the maze begins

struct PALETA_FIN {
  RAMPA fondo, letras, rojo, rosa, cian, naranja, blanco, espiritu, aureola, muro, caido;
  int negro, pupila;
};

PALETA_FIN prepara_paleta(LIENZO& l) {
  PALETA_FIN p;
  pon_color(l, 0, 0x000000);
  p.fondo = rampa(l, 1, 63, {0x000000, 0x0c0004, 0x22000a, 0x440810, 0x741414, 0xa82818, 0xd85424, 0xff9848});
  p.letras = rampa(l, 64, 32, {0x140000, 0x4c0000, 0x980808, 0xe02818, 0xff7038, 0xffc080, 0xfff4e0});
  p.rojo = rampa(l, 112, 12, {0x280006, 0x880014, 0xe82424, 0xff7868, 0xffd8c8});
  p.rosa = rampa(l, 124, 12, {0x300624, 0x982a6c, 0xf070b4, 0xffb0d8, 0xffeef6});
  p.cian = rampa(l, 136, 12, {0x002030, 0x10707c, 0x40c8c8, 0x98f0ec, 0xf0fffc});
  p.naranja = rampa(l, 148, 12, {0x301000, 0xa04800, 0xf08c28, 0xffc078, 0xfff0d8});
  p.blanco = rampa(l, 160, 16, {0x402830, 0xa08890, 0xf0e0e0, 0xffffff});
  p.espiritu = rampa(l, 176, 16, {0x806040, 0xd0b070, 0xfff0b0, 0xffffff});
  p.aureola = rampa(l, 192, 8, {0x805000, 0xe0a020, 0xffe070, 0xffffe0});
  p.muro = rampa(l, 200, 16, {0x080002, 0x200408, 0x441014, 0x882820, 0xe06040});
  p.caido = rampa(l, 216, 12, {0x201404, 0x5c4410, 0x987820, 0xc8a840, 0xe8d070});
  p.negro = 228;
  pon_color(l, p.negro, 0x080000);
  p.pupila = 229;
  pon_color(l, p.pupila, 0x600000);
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

// The fallen disc: lying flat on the floor, seen edge-on as a dull
// ellipse with its mouth still open, its rim in shadow underneath.
void pinta_caido(LIENZO& l, const PALETA_FIN& p) {
  const int cx = 160, cy = SUELO - 3, rx = 22, ry = 6;
  MASCARA cara, canto;
  masc_elipse(cara, cx, cy, rx, ry, 1);
  masc_boca(cara, cx, cy, rx + 2, 340, 80);
  masc_elipse(canto, cx, cy + 3, rx, ry, 1);
  masc_boca(canto, cx, cy + 3, rx + 2, 340, 80);
  MASCARA todo = canto;
  for (int i = 0; i < TOTAL_PIXELES; ++i)
    if (cara.m[static_cast<std::size_t>(i)]) todo.m[static_cast<std::size_t>(i)] = 1;
  contorno(l, todo, 1, 1, p.negro);
  for (int y = cy - ry - 1; y <= cy + ry + 4; ++y)
    for (int x = cx - rx - 1; x <= cx + rx; ++x) {
      if (cara.en(x, y, 1))
        pon(l, x, y, tono(p.caido, 3400 - (y - cy) * 150 - (x - cx) * 40, x, y));
      else if (canto.en(x, y, 1))
        pon(l, x, y, tono(p.caido, 1100 - (x - cx) * 20, x, y));
    }
}

// Its ghost going up: see-through, every other pixel, brightening what is
// behind it, with a halo over it and a fading trail below.
void pinta_espiritu(LIENZO& l, const PALETA_FIN& p) {
  const int cx = 160, cy = 104, r = 22;
  MASCARA m;
  masc_disco(m, cx, cy, r, 1);
  masc_boca(m, cx, cy, r, 0, 60);
  // The trail: a narrowing wisp down to the fallen disc.
  for (int y = cy + r - 4; y < SUELO - 10; ++y) {
    const int t = y - (cy + r - 4);
    const int ancho = std::max(1, 14 - t / 3);
    const int vaiven = seno(t * 18) * 4 / 1024;
    for (int x = cx - ancho + vaiven; x <= cx + ancho + vaiven; ++x)
      if (((x + y) & 1) == 0) desplaza(l, x, y, (16 - t / 3) * 16);
  }
  for (int y = cy - r - 1; y <= cy + r; ++y)
    for (int x = cx - r - 1; x <= cx + r; ++x) {
      if (!m.en(x, y, 1)) continue;
      const int dx = x - cx, dy = y - cy;
      const int v = 3600 - (dx * dx + dy * dy) * 2000 / (r * r);
      if (((x + y) & 1) == 0)
        pon(l, x, y, tono(p.espiritu, v, x, y));
      else
        desplaza(l, x, y, 14 * 16);
    }
  // The halo: a thin bright ring seen at a slant.
  for (int y = cy - r - 16; y <= cy - r - 2; ++y)
    for (int x = cx - 22; x <= cx + 22; ++x) {
      const long long dx = 2 * (x - cx) + 1, dy = 2 * (y - (cy - r - 9)) + 1;
      // Between an outer ellipse of 20 x 6 pixels and an inner one of
      // 14 x 3 (sizes in half-pixels below).
      const bool en_fuera = dx * dx * (12 * 12) + dy * dy * (40 * 40) <= (40LL * 12) * (40 * 12);
      const bool en_dentro = dx * dx * (6 * 6) + dy * dy * (28 * 28) <= (28LL * 6) * (28 * 6);
      if (en_fuera && !en_dentro) {
        const int v = 4096 - static_cast<int>(dy < 0 ? -dy : dy) * 300 - (dx < 0 ? 400 : 0);
        pon(l, x, y, tono(p.aureola, v, x, y));
      }
    }
}

void pinta_fantasmas(LIENZO& l, const PALETA_FIN& p) {
  struct SITIO {
    int cx, ancho, alto_sobre_suelo, mira;
  };
  const SITIO sitios[4] = {{38, 46, 4, 2}, {96, 50, 10, 2}, {224, 50, 8, -2}, {282, 46, 2, -2}};
  const RAMPA colores[4] = {p.rojo, p.rosa, p.cian, p.naranja};
  for (int i = 0; i < 4; ++i) {
    const SITIO& s = sitios[i];
    const int alto = s.ancho * 21 / 20;
    const int arriba = SUELO + 4 - s.alto_sobre_suelo - alto;
    // Their shadows on the floor, smaller the higher they float.
    MASCARA sombra_m;
    masc_elipse(sombra_m, s.cx, SUELO + 4, s.ancho / 2 - s.alto_sobre_suelo, 3, 1);
    sombra(l, sombra_m, 1, 0, 0, -5 * 16);
    ESTILO_FANTASMA a;
    a.cuerpo = colores[i];
    a.blanco = p.blanco;
    a.pupila = p.pupila;
    a.color_contorno = p.negro;
    a.cara = CARA::FURIOSA;
    a.mira_x = s.mira;
    a.mira_y = 2;
    fantasma(l, s.cx, arriba, s.ancho, alto, i * 90 + 30, a);
  }
}

}  // namespace

void pinta_fin_del_juego(LIENZO& l) {
  const PALETA_FIN p = prepara_paleta(l);
  pinta_fondo(l, p);
  pinta_ascuas(l);
  pinta_suelo(l, p);
  pinta_letras(l, p);
  pinta_caido(l, p);
  pinta_espiritu(l, p);
  pinta_fantasmas(l, p);
}

}  // namespace cuadros
