// The BIOS keyboard buffer: key codes first in, first out, 15 at most.
// Extended keys give 0 and then their scan code: up 72, left 75, right 77,
// down 80, F1-F10 59-68, Home 71, PgUp 73, End 79, PgDn 81, Ins 82, Del 83.
#pragma once

namespace pc {

enum {
  TECLA_ARRIBA = 72,
  TECLA_IZQUIERDA = 75,
  TECLA_DERECHA = 77,
  TECLA_ABAJO = 80,
  TECLA_F1 = 59,
  TECLA_F10 = 68,
  TECLA_INICIO = 71,
  TECLA_REPAG = 73,
  TECLA_FIN = 79,
  TECLA_AVPAG = 81,
  TECLA_INSERT = 82,
  TECLA_SUPR = 83,
  TECLA_ENTER = 13,
  TECLA_ESC = 27,
  TECLA_RETROCESO = 8,
  TECLA_TAB = 9,
};

int getch();           // waits for one code; no echo
int kbhit();           // non-zero while a code waits; takes nothing
void vacia_teclado();  // discards every waiting code, a pending scan code too

}  // namespace pc
