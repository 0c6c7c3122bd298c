// Contact between the player and the ghosts, the ghosts' start cells, an
// eaten ghost sent home and every figure erased after a lost life.
#include "game/choques.h"

#include "maze/pantalla.h"
#include "platform/graficos.h"

namespace zumbel {

namespace {

bool misma(COORDENADAS c, int x, int y) { return c.x == x && c.y == y; }

}  // namespace

int contacto(const FIGURAS& f) {
  const VECT_COOR& vc = f.fan_coor;
  const VECT_CURSOR& vd = f.dir_fan;
  const int px = f.zumx, py = f.zumy;
  const CURSOR dir = f.direccion;
  // The cell ahead of the player, and the ghost direction that comes
  // straight at it from there.
  const COORDENADAS delante_zum = vecina({px, py}, dir);
  const int ax = delante_zum.x, ay = delante_zum.y;
  const bool hay_delante = es_direccion(dir);
  const CURSOR de_frente = hay_delante ? static_cast<CURSOR>((dir + 2) % 4) : NO_DEFINIDO;
  int contact = -1;
  for (int i = 0; i < 4 && contact == -1; ++i) {
    const bool delante = hay_delante && misma(vc[i], ax, ay) && (vd[i] == de_frente || vd[i] == NO_DEFINIDO);
    if (delante || misma(vc[i], px, py)) contact = i;
  }
  return contact;
}

COORDENADAS inicio_zum() {
  const int x = (pc::getmaxx() + 1) / 2;
  const int y = (pc::getmaxy() + 1) / 2;
  return {x, y};
}

void inicializa_coordenadas(VECT_COOR& vect_c, int x, int y) {
  for (int i = 0; i < 4; ++i) {
    vect_c[i].x = x + DESPLAZAMIENTO_FANTASMA[i][0];
    vect_c[i].y = y + DESPLAZAMIENTO_FANTASMA[i][1];
  }
}

void muere_fantasma(int n, VECT_COOR& coor) {
  if (n < 0 || n > 3) return;
  // Home is reckoned from the player's start, wherever the player is.
  const COORDENADAS inicio = inicio_zum();
  const int basex = inicio.x, basey = inicio.y;
  borra_casilla(coor[n]);
  coor[n].x = basex + DESPLAZAMIENTO_FANTASMA[n][0];
  coor[n].y = basey + DESPLAZAMIENTO_FANTASMA[n][1];
}

void borra_tolmundo(const FIGURAS& f, const MAPA& map) {
  const VECT_COOR& coor = f.fan_coor;
  const COORDENADAS zum = {f.zumx, f.zumy};
  borra_casilla(zum);
  for (int i = 0; i < 4; ++i) {
    borra_casilla(coor[i]);
    // A dot under a ghost is drawn again; the player's cell waits for the
    // caller's repaint of every dot.
    const int fila = coor[i].y >= 0 ? coor[i].y / LADO_CASILLA : -1;
    const int columna = coor[i].x >= 0 ? coor[i].x / LADO_CASILLA : -1;
    pinta_casilla(coor[i], celda_o_nada(map, fila, columna));
  }
}

}  // namespace zumbel
