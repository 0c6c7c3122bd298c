/*
 * Holds the shared timing state; jugar copies retraso_base into retraso each game.
 */
#include "comun/globales.h"

namespace zumbel {

int retraso_base = 0;
int retraso = 0;
LOGICO DELAY_LOGICO = FALSO;
const float version = 1.01f;

}  // namespace zumbel
