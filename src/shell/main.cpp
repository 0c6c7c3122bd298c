// ZUMBEL [/NOINTRO] [/NODELAY]
#include "shell/entrada.h"
#include "shell/secuencia.h"

int main(int argc, char** argv) {
  zumbel::LOGICO con_intro = zumbel::arranque(argc, argv);
  zumbel::secuencia_principal(con_intro);
}
