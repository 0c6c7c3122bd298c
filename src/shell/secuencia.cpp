#include "shell/secuencia.h"

#include <cstdlib>

#include "platform/graficos.h"
#include "platform/teclado.h"
#include "shell/entrada.h"

namespace zumbel {

// The intro, the attract run and the menu loop are not in the program
// yet: for now the graphics mode opens and waits for a key.
void secuencia_principal(LOGICO) {
  modo_vga();
  pc::getch();
  pc::closegraph();
  std::exit(0);
}

}  // namespace zumbel
