// The exit screen, and the way out for a closed window or an interrupt.
#include <cstdlib>

#include "comun/globales.h"
#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/repeticion.h"
#include "shell/secuencia.h"
#include "ui/hiscore.h"

namespace zumbel {

namespace {

// The table is written back only once it has been read: a window closed
// during the intro must not overwrite the file with an empty table.
bool hay_records = false;
// Set as the exit screen starts: a second close while it runs is ignored.
bool despidiendo = false;

}  // namespace

void records_cargados() { hay_records = true; }

void cierre_pedido() {
  if (despidiendo) return;
  hasta_luego_lucas();
}

void salida_por_la_despedida() {
  pc::al_cerrar_ventana(cierre_pedido);
  pc::cierre_por_senales();
}

void hasta_luego_lucas() {
  despidiendo = true;
  // From here the window shows nothing new: the exit screen is for the text
  // screen and standard output, and a display lost meanwhile is not touched.
  pc::de_salida();
  pc::closegraph();
  pc::textcolor(10);
  pc::cprintf("\nGRACIAS POR UTILIZAR NUESTRO PROGRAMA:");
  pc::textcolor(14);
  pc::printf("\n");
  pc::cprintf(" \n                   ZUM-BEL Version %.2f\r", static_cast<double>(version));
  pc::textcolor(12);
  pc::cprintf("\n                            (c) 1996 Tarquino & Milvo");
  pc::textcolor(7);
  pc::printf("\n");
  if (hay_records) salva_hiscore(vector_hiscores);
  std::exit(pc::estado_de_salida(0));
}

}  // namespace zumbel
