// The mouse driver, interrupt 33h.
#include "raton.h"

#include "maquina.h"
#include "repeticion_interna.h"

namespace pc {

using namespace interno;

namespace interno {
// Host mouse reports are dropped while a playback runs, so that only the recorded positions reach
// the program.
void llega_raton(int x, int y, int botones) {
  if (repeticion_admite_raton()) mueve_raton(x, y, botones);
}
}  // namespace interno

void int33(REGS_RATON& r) {
  MAQUINA& m = maquina();
  sondeo(costes().raton, true);
  switch (r.ax) {
    case 0:  // reset: installed, three buttons, pointer hidden and centred
      if (!m.raton_presente) {
        r.ax = 0;
        break;
      }
      r.ax = 0xFFFF;
      r.bx = 3;
      if (m.raton_contador == 0) backend().raton_visible(false);
      m.raton_contador = -1;
      coloca_raton(320, 240);
      // Notes the new place as already known, so the next read does not record it as a movement of
      // the player's.
      raton_puesto();
      backend().raton_mueve(m.raton_x, m.raton_y);
      break;
    case 1:
      // The count stops at 0, the visible state, while hides go on counting down: from 0, two
      // hides give -2 and it takes two shows to bring the pointer back.
      if (m.raton_contador < 0 && ++m.raton_contador == 0) backend().raton_visible(true);
      break;
    case 2:
      if (m.raton_contador-- == 0) backend().raton_visible(false);
      break;
    case 3: {
      int botones;
      lee_raton(r.cx, r.dx, botones);
      r.bx = m.raton_presente ? botones : 0;
      break;
    }
    case 4:
      coloca_raton(r.cx, r.dx);
      raton_puesto();
      backend().raton_mueve(m.raton_x, m.raton_y);
      break;
    default: break;
  }
}

}  // namespace pc
