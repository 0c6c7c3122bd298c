// Ghost steering: each ghost, every step, either follows the chase rule
// (towards the player along the longer axis, away from it while powered)
// or wanders to a random open neighbour.
#include "ghosts/persecucion.h"

#include <cstdint>
#include <cstdlib>

#include "platform/azar.h"

namespace zumbel {

namespace {

// A draw of 0 ... k-1, scaled in 32-bit arithmetic.
int sorteo(int k) { return static_cast<int>(static_cast<std::int32_t>(pc::rand()) * k / 32768); }

// Is the neighbour of (columna, fila) in direction d open? A cell outside
// the grid counts as a wall, so no read ever leaves it.
bool abierta(const LABERINTO& l, int columna, int fila, CURSOR d) {
  if (!es_direccion(d)) return false;
  fila += vector_de(d).dy;
  columna += vector_de(d).dx;
  if (!en_la_cuadricula(fila, columna)) return false;
  return l[fila][columna] == NON;
}

// The order in which each case tries the four neighbours.
constexpr CURSOR ORDEN_CASO[4][4] = {
    {ARRIBA, ABAJO, IZQUIERDA, DERECHA},
    {ABAJO, DERECHA, IZQUIERDA, ARRIBA},
    {DERECHA, ARRIBA, ABAJO, IZQUIERDA},
    {IZQUIERDA, ARRIBA, ABAJO, DERECHA},
};

}  // namespace

INTELIGENCIA genera_inteligencia_aleatoria() { return sorteo(50) % 17 == 0 ? TONTO : LISTO; }

CURSOR direccion_aleatoria(const LABERINTO& l, const VECT_COOR& cor, int j) {
  // Both draws are always made; their parities pick the case.
  int primera = sorteo(100);
  int segunda = sorteo(100);
  int caso = 2 * (primera % 2) + segunda % 2;
  int gx = cor[j].x / LADO_CASILLA, gy = cor[j].y / LADO_CASILLA;
  for (CURSOR d : ORDEN_CASO[caso])
    if (abierta(l, gx, gy, d)) return d;
  return NO_DEFINIDO;
}

void busca_zum(const LABERINTO& l, ESTADO e, const VECT_COOR& cor, int px, int py, VECT_CURSOR& direccion) {
  int pj = px / LADO_CASILLA, pi = py / LADO_CASILLA;
  for (int n = 0; n < 4; ++n) {
    INTELIGENCIA cerebro = genera_inteligencia_aleatoria();
    if (cerebro == TONTO) {
      direccion[n] = direccion_aleatoria(l, cor, n);
      continue;
    }
    int gx = cor[n].x / LADO_CASILLA, gy = cor[n].y / LADO_CASILLA;
    int dx = std::abs(gx - pj), dy = std::abs(gy - pi);
    bool huye = e == SUP;
    CURSOR quiere;
    if (dx == 0 && dy == 0) quiere = huye ? ABAJO : ARRIBA;
    else if (dy <= dx) quiere = (gx < pj) != huye ? DERECHA : IZQUIERDA;
    else quiere = (gy < pi) != huye ? ABAJO : ARRIBA;
    direccion[n] = abierta(l, gx, gy, quiere) ? quiere : direccion_aleatoria(l, cor, n);
  }
}

}  // namespace zumbel
