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
  FIGURAS f;
  MAPA basura;

  carga_fantasmas(f.bit_fant);
  for (auto& fila : basura)
    for (CELDA& c : fila) c = NADA;
  const int centro_y = (pc::getmaxy() + 1) / 2;
  for (int i = 0; i < 4; ++i) {
    f.dir_fan[i] = IZQUIERDA;
    f.fan_coor[i] = {pc::getmaxx() + 40 * i + 61, centro_y};
  }
  f.zumx = pc::getmaxx() + 20;
  f.zumy = centro_y;
  f.direccion = IZQUIERDA;
  f.estado_zum = NORM;

  limpia_pantalla();
  for (int paso = 0; paso < PASOS_CARRERA; ++paso) {
    mueve_todo(f, basura);
    f.zumx -= 20;
    espera_paso();
  }

  for (CURSOR& d : f.dir_fan) d = DERECHA;
  f.direccion = DERECHA;
  f.estado_zum = SUP;
  limpia_pantalla();
  for (int paso = 0; paso < PASOS_CARRERA; ++paso) {
    mueve_todo(f, basura);
    f.zumx += 20;
    espera_paso();
  }
  limpia_pantalla();
}

}  // namespace zumbel
