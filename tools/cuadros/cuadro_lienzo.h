// The canvas the pictures are painted on, and the painting helpers they
// share: palette ramps, ordered dithering, raised shapes with outlines and
// shadows, the game's figures, big lettering. Integer arithmetic only, so
// every build paints the same bytes. Used by the five pictures and by
// cuadros.cpp, which runs them for the data tool.
#pragma once

#include <array>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "pcx.h"
#include "tipos.h"

namespace cuadros {

constexpr int TOTAL_PIXELES = ANCHO_PANTALLA * ALTO_PANTALLA;

// A run of palette entries from dark to light that shading moves along.
struct RAMPA {
  int base = 0;
  int n = 1;
};

struct LIENZO {
  std::array<unsigned char, TOTAL_PIXELES> px{};
  PALETA_VGA paleta{};
  std::vector<RAMPA> rampas;  // every ramp set, for darkening and glow
  // For scenes in depth: when set, a pixel is only put where the scene
  // already there is farther away than prof_actual.
  const std::vector<int>* profundidad = nullptr;
  int prof_actual = 0;
};

IMAGEN_PCX imagen_de(const LIENZO& lienzo);

// ---- Pixels -------------------------------------------------------------

// Puts one pixel; points outside the picture are ignored.
void pon(LIENZO& l, int x, int y, int color);

// ---- Integer maths ------------------------------------------------------

int raiz(long long v);   // floor of the square root, 0 for v <= 0
int seno(int grados);    // sine times 1024
int coseno(int grados);  // cosine times 1024
// The direction of (dx, dy) on the screen in degrees 0-359,
// counter-clockwise from 3 o'clock (screen y grows downwards).
int angulo(int dx, int dy);
int bayer(int x, int y);  // 4 x 4 ordered-dither threshold 0-15

// A small fixed-seed generator for stars and sparkles.
struct AZAR {
  unsigned estado;
  unsigned siguiente();
  int entre(int minimo, int maximo);  // minimo..maximo inclusive
};

// ---- Palette ------------------------------------------------------------

// The entry of ramp r for brightness v (0 dark .. 4096 light), dithered
// between neighbouring entries by the pixel's place.
int tono(RAMPA r, int v, int x, int y);
// Moves the pixel along its own ramp by delta16 sixteenths of an entry
// (negative darkens), dithered; pixels outside every ramp are left alone.
void desplaza(LIENZO& l, int x, int y, int delta16);

// ---- Shapes -------------------------------------------------------------

// A screen-sized map of shape numbers (0 = none) painted before colouring,
// so shapes can be outlined, shadowed and lit as a whole.
struct MASCARA {
  std::vector<unsigned char> m = std::vector<unsigned char>(TOTAL_PIXELES, 0);
  bool en(int x, int y, int id) const;  // id 0: any shape
  void pon(int x, int y, int id);
};

// Disc centred on the pixel corner (cx, cy): pixels whose centres lie
// within r.
void masc_disco(MASCARA& m, int cx, int cy, int r, int id);
void masc_elipse(MASCARA& m, int cx, int cy, int rx, int ry, int id);
void masc_rectangulo(MASCARA& m, int x0, int y0, int x1, int y1, int id);
// Chamfer distance (3 per straight step, 4 per diagonal one) from each
// pixel of shape id to the nearest pixel outside it; 0 outside.
std::vector<int> distancia_dentro(const MASCARA& m, int id);

// Light falling on a shape raised from the picture (light from the top
// left): -1024 facing away .. 1024 facing the light, per pixel. radio is
// how far in from the edge the shape keeps rising; redondo gives a
// rounded cushion, otherwise a straight bevel.
std::vector<int> relieve(const MASCARA& m, int id, int radio, bool redondo);

// Colours the pixels within grosor pixels outside shape id.
void contorno(LIENZO& l, const MASCARA& m, int id, int grosor, int color);
// Darkens (delta16 < 0) whatever lies under the shape moved by dx, dy.
void sombra(LIENZO& l, const MASCARA& m, int id, int dx, int dy, int delta16);
// Brightens the pixels around shape id, fading out over radio pixels.
void resplandor(LIENZO& l, const MASCARA& m, int id, int radio, int fuerza16);

// ---- Lettering ----------------------------------------------------------

// Big letters from our own 5 x 7 grid font, each grid cell sx x sy
// pixels: cells touching only at a corner are joined by a straight
// diagonal stroke, free corners are cut, and every pixel is taken by how
// much of it the letter covers (16 samples, at least half), so edges stay
// clean at any size.
// Letters are paso pixels apart beyond their own width. Upper-case
// letters, digits, space and - & ! . : ' are drawn; others leave a gap.
void masc_texto(MASCARA& m, int x, int y, const char* texto, int sx, int sy, int paso, int id);
int ancho_texto(const char* texto, int sx, int paso);

// How a big title is set: letter size and spacing, its top row, and the
// glow (radio 0 for none), drop shadow, outline and bevel around its face.
struct ESTILO_LETRERO {
  int sx, sy, paso, y0;
  int radio_resplandor, fuerza_resplandor16;
  int sombra_dx, sombra_dy, sombra16;
  int grosor_contorno, color_contorno;
  int radio_relieve;
};

// Sets texto centred across the picture in that style and has cara(x, y,
// luz) colour every pixel of the letters' face, luz being the bevel's
// light there. Returns the left edge of the text.
template <class CARA>
int letrero(LIENZO& l, const char* texto, const ESTILO_LETRERO& e, CARA cara) {
  const int ancho = ancho_texto(texto, e.sx, e.paso);
  const int x0 = (ANCHO_PANTALLA - ancho) / 2;
  MASCARA m;
  masc_texto(m, x0, e.y0, texto, e.sx, e.sy, e.paso, 1);
  if (e.radio_resplandor > 0) resplandor(l, m, 1, e.radio_resplandor, e.fuerza_resplandor16);
  sombra(l, m, 1, e.sombra_dx, e.sombra_dy, e.sombra16);
  contorno(l, m, 1, e.grosor_contorno, e.color_contorno);
  const std::vector<int> luz = relieve(m, 1, e.radio_relieve, false);
  for (int y = e.y0; y < e.y0 + 7 * e.sy; ++y)
    for (int x = x0; x < x0 + ancho; ++x)
      if (m.en(x, y, 1)) cara(x, y, luz[static_cast<std::size_t>(y) * ANCHO_PANTALLA + static_cast<std::size_t>(x)]);
  return x0;
}

// ---- The game's figures -------------------------------------------------

// Where the light comes from: a unit vector times 1024 pointing at it,
// x right, y down, z out of the picture. The default is the top left.
struct LUZ {
  int x = -543;
  int y = -652;
  int z = 574;
};
// The light from screen direction grados (counter-clockwise from 3
// o'clock) at elevacion degrees above the picture's plane.
LUZ luz_desde(int grados, int elevacion);

// The player's disc with its mouth open, lit, outlined.
void dibuja_disco(LIENZO& l, int cx, int cy, int r, int direccion, int abertura, RAMPA cuerpo, int color_contorno,
                  LUZ luz = {});

// The game's own ghosts, as zumbel2.dat holds them: 18 x 18 pixels of the
// 16 standard colours, [row][column]; nine ghosts and the scared one last.
constexpr int LADO_FANTASMA = static_cast<int>(std::extent_v<zumbel::BITMAP_FANTASMA, 0>);
constexpr int NUM_FANTASMAS = 10;
constexpr int FANTASMA_ASUSTADO = 9;
using DIBUJO_FANTASMA = std::array<std::array<unsigned char, LADO_FANTASMA>, LADO_FANTASMA>;
using FANTASMAS = std::array<DIBUJO_FANTASMA, NUM_FANTASMAS>;

// One ramp of a picture's palette: n colours from base through the stops,
// kept in `rampa`.
struct TRAMO {
  RAMPA& rampa;
  int base, n;
  std::initializer_list<unsigned> colores;
};
// Every picture's palette: colour 0 black, its ramps in order, its own
// near-black at `negro` and the ghosts' 16 colours at `fantasmas` in the
// scene's light.
void prepara_paleta(LIENZO& l, std::initializer_list<TRAMO> tramos, int negro, unsigned rgb_negro, int fantasmas,
                    unsigned tinte, int mezcla);

// A ghost enlarged escala times, every one of its pixels a clean square,
// top-left corner at (x0, y0), its colours at base..base+15 (prepara_paleta),
// outlined. Colour 0 is the background where it reaches the picture's
// edge and black where the ghost encloses it (a mouth, a patch). espejo
// turns it to look the other way.
void dibuja_fantasma(LIENZO& l, const DIBUJO_FANTASMA& d, int x0, int y0, int escala, int base, int color_contorno,
                     bool espejo = false);

// A dot: a small lit ball.
void coco(LIENZO& l, int cx, int cy, int r, RAMPA blanco);

// Stars over the pixels of the given ramp only (the sky), seeded.
void estrellas(LIENZO& l, unsigned semilla, int cuantas, RAMPA cielo, RAMPA brillo, int y_maximo);

// ---- The pictures -------------------------------------------------------

void pinta_fin_del_juego(LIENZO& l, const FANTASMAS& f);  // zumbel4
void pinta_titulo(LIENZO& l, const FANTASMAS& f);         // zumbel5
void pinta_persecucion(LIENZO& l, const FANTASMAS& f);    // zumbel6
void pinta_supercoco(LIENZO& l, const FANTASMAS& f);      // zumbel7
void pinta_keldo(LIENZO& l, const FANTASMAS& f);          // zumbel9

}  // namespace cuadros
