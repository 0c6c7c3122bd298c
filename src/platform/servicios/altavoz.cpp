// The PC speaker.
#include "altavoz.h"

#include "maquina.h"

namespace pc {

using namespace interno;

void sound(unsigned hercios) {
  MAQUINA& m = maquina();
  cobra(costes().altavoz);
  if (hercios == 0) hercios = 1;  // the timer's slowest rate, below hearing
  if (hercios == m.tono_hz) return;
  m.tono_hz = hercios;
  backend().tono(hercios);
}

void nosound() {
  MAQUINA& m = maquina();
  cobra(costes().altavoz);
  if (m.tono_hz == 0) return;
  m.tono_hz = 0;
  backend().tono(0);
}

}  // namespace pc
