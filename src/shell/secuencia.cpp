#include "shell/secuencia.h"

#include "comun/modos.h"
#include "game/demo.h"
#include "game/jugar.h"
#include "shell/entrada.h"
#include "show/intro.h"
#include "show/pcx.h"
#include "ui/hiscore.h"
#include "ui/menu.h"

namespace zumbel {

void secuencia_principal(LOGICO con_intro) {
  // From here on, closing the window or an interrupt leaves through the
  // exit screen, whatever is on screen.
  salida_por_la_despedida();

  if (con_intro == CIERTO) presentacion();
  modo_vga();
  intro_demo();
  carga_hiscore(vector_hiscores);
  records_cargados();

  OPCION op = menu(4);
  while (op != SALIR) {
    switch (op) {
      case JUGAR:
      case CLAVE:
        jugar(op);
        limpia_pantalla();
        break;
      case FAME: visualiza_hiscore(vector_hiscores); break;
      case KELDO: keldo(); break;
      default: break;
    }
    op = menu(4);
  }
  hasta_luego_lucas();
}

}  // namespace zumbel
