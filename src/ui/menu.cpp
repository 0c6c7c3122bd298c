#include "ui/menu.h"

#include "comun/modos.h"
#include "platform/graficos.h"
#include "platform/raton.h"
#include "platform/teclado.h"
#include "ui/marco.h"
#include "ui/titulo.h"

namespace zumbel {

namespace {

constexpr const char* ETIQUETAS[4] = {"1. PARTIDA NUEVA", "2. JUGAR FASE", "3. HALL OF FAME", "4. SALIR"};
constexpr OPCION RESULTADOS[4] = {JUGAR, CLAVE, FAME, SALIR};

bool es_eleccion(char o) { return o == '1' || o == '2' || o == '3' || o == '4' || o == 'k' || o == 'K'; }

void raton(int funcion, int x = 0, int y = 0) {
  pc::REGS_RATON r{funcion, 0, x, y};
  pc::int33(r);
}

}  // namespace

char mouse_pulsado(int x, int y) {
  if (x > 250 && x < 390 && y > 187 && y < 332) {
    if (y < 212) return '1';
    if (y > 227 && y < 252) return '2';
    if (y > 267 && y < 292) return '3';
    if (y > 307) return '4';
    return '6';
  }
  if (x > 550 && x < 600 && y > 420 && y < 440) return 'k';
  return '6';
}

OPCION menu(int botones) {
  char o = '6';
  int yconst = (pc::getmaxy() + 1) / 32;
  int y0 = (yconst + 40 * botones) / 2;

  pantalla_3D();
  titulo(13, 9);
  for (int b = 0; b < 4; ++b) crear_boton(250, y0 + 100 + 40 * b, ETIQUETAS[b]);
  boton_keldo();

  raton(4, 320, 255);
  raton(1);
  // Every look at the mouse and the keyboard costs the time it cost the
  // machine, so this loop waits at that pace instead of spinning. A held
  // left button chooses at once and keeps the keyboard unread meanwhile.
  while (!es_eleccion(o)) {
    pc::REGS_RATON r{3, 0, 0, 0};
    pc::int33(r);
    if (r.bx == 1) {
      o = mouse_pulsado(r.cx + 1, r.dx + 1);
    } else if (pc::kbhit()) {
      o = static_cast<char>(pc::getch());
      // An extended key's second code is a scan code, not a letter (the
      // Left arrow's is 'K'): the arrows and function keys choose nothing.
      if (o == 0) {
        pc::getch();
        o = '6';
      }
    }
  }
  raton(2);

  OPCION op = KELDO;
  if (o == 'k' || o == 'K') {
    pulsar_keldo();
  } else {
    int b = o - '1';
    op = RESULTADOS[b];
    pulsar_boton(250, y0 + 100 + 40 * b, ETIQUETAS[b]);
  }
  limpia_pantalla();
  return op;
}

}  // namespace zumbel
