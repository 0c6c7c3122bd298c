// One step of play in four frames: the player's two cells erased, its dot
// repainted and the figure drawn; then each moving ghost's two cells
// erased and repainted and the ghost drawn, with a delay after each.
#include "game/paso.h"

#include "comun/globales.h"
#include "game/figura.h"
#include "ghosts/fantasmas.h"
#include "maze/pantalla.h"
#include "platform/reloj.h"
#include "ui/pitos.h"

namespace zumbel {

namespace {

// Pixel to cell index by floor division: a figure left of or above the
// screen is in a cell outside the grid, never in column or row 0.
int celda_de(int pixel) { return pixel >= 0 ? pixel / LADO_CASILLA : -((LADO_CASILLA - 1 - pixel) / LADO_CASILLA); }

CELDA celda_en(const MAPA& map, COORDENADAS c) { return celda_o_nada(map, celda_de(c.y), celda_de(c.x)); }

}  // namespace

void mueve_todo(FIGURAS& f, const MAPA& map) {
  const int x = f.zumx, y = f.zumy;
  const CURSOR direccion = f.direccion;
  const ESTADO est = f.estado_zum;
  const VECT_CURSOR& dir = f.dir_fan;
  VECT_COOR& cord = f.fan_coor;
  const VECT_BITMAP& fant = f.bit_fant;
  const unsigned espera = retraso > 0 ? static_cast<unsigned>(retraso) : 0;
  const bool jugador = es_direccion(direccion);
  const COORDENADAS coor_zum = {x, y};
  const COORDENADAS aux_zum = vecina(coor_zum, direccion);
  const int cx = x + 10, cy = y + 10;

  for (int cont = 0; cont < 4; ++cont) {
    if (jugador) {
      borra_casilla(coor_zum);
      borra_casilla(aux_zum);
      pinta_casilla(aux_zum, celda_en(map, aux_zum));  // the dot being eaten stays under the figure
      switch (direccion) {
        case ARRIBA: comearriba(cx, cy - 6 * cont, cont, est); break;
        case DERECHA: comedcha(cx + 6 * cont, cy, cont, est); break;
        case ABAJO: comeabajo(cx, cy + 6 * cont, cont, est); break;
        default: comeizda(cx - 6 * cont, cy, cont, est); break;
      }
    }
    for (int i = 0; i < 4; ++i) {
      if (!es_direccion(dir[i])) continue;  // a ghost that stands is neither erased, drawn nor waited for
      const int dib = est == SUP ? 4 : i;
      const VECTOR g = vector_de(dir[i]);
      const int r = celda_de(cord[i].y), c = celda_de(cord[i].x);
      actualiza_casilla(cord[i], dir[i], celda_o_nada(map, r, c), celda_o_nada(map, r + g.dy, c + g.dx));
      dibuja_fantasma(cord[i].x + 2 + 5 * (cont + 1) * g.dx, cord[i].y + 2 + 5 * (cont + 1) * g.dy, fant[dib]);
      pc::delay(espera);
    }
  }
  if (jugador) pita(NORMAL);
  for (int i = 0; i < 4; ++i) { cord[i] = vecina(cord[i], dir[i]); }
}

}  // namespace zumbel
