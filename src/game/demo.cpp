// The attract run: on an empty screen the figure flees four ghosts from
// right to left, then, powered, chases them back, scared, from left to
// right. The step animation of play does the drawing on a grid of empty
// cells, so nothing but the figures appears.
#include "game/demo.h"

#include "comun/globales.h"
#include "comun/modos.h"
#include "game/paso.h"
#include "ghosts/fantasmas.h"
#include "platform/graficos.h"
#include "platform/reloj.h"

namespace zumbel {

namespace {

constexpr int PASOS_CARRERA = 40;

void espera_paso() {
  if (retraso > 0) pc::delay(static_cast<unsigned>(retraso) * 2);
}

}  // namespace

void intro_demo() {
  VECT_BITMAP bitmap;
  MAPA basura;
  VECT_COOR f_coor;
  VECT_CURSOR f_dir;

  carga_fantasmas(bitmap);
  for (auto& fila : basura)
    for (CELDA& c : fila) c = NADA;
  const int centro_y = (pc::getmaxy() + 1) / 2;
  for (int i = 0; i < 4; ++i) {
    f_dir[i] = IZQUIERDA;
    f_coor[i] = {pc::getmaxx() + 40 * i + 61, centro_y};
  }
  int zumx = pc::getmaxx() + 20;
  int zumy = centro_y;
  CURSOR dir = IZQUIERDA;
  ESTADO estado = NORM;

  limpia_pantalla();
  for (int paso = 0; paso < PASOS_CARRERA; ++paso) {
    mueve_todo(zumx, zumy, dir, estado, f_dir, f_coor, bitmap, basura);
    zumx -= 20;
    espera_paso();
  }

  for (CURSOR& d : f_dir) d = DERECHA;
  dir = DERECHA;
  estado = SUP;
  limpia_pantalla();
  for (int paso = 0; paso < PASOS_CARRERA; ++paso) {
    mueve_todo(zumx, zumy, dir, estado, f_dir, f_coor, bitmap, basura);
    zumx += 20;
    espera_paso();
  }
  limpia_pantalla();
}

}  // namespace zumbel
