// ZUMBEL [/NOINTRO] [/NODELAY]
#include "platform/plataforma.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"

int main(int argc, char** argv) {
  // Before anything else: a signal in the first instants, while the window
  // opens, leaves through the exit screen like any later one.
  pc::cierre_por_senales();
  zumbel::LOGICO con_intro = zumbel::arranque(argc, argv);
  zumbel::secuencia_principal(con_intro);
}
