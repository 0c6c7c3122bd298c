// A gamepad as keys on the PC's keyboard. The window feeds it SDL's game
// controller events; the in-memory machine feeds it a test's script. The
// pad only ever puts in the key buffer what a key of the period would.
#pragma once

namespace pc::interno {

enum class BOTON_MANDO { A, B, X, Y, LB, RB, START, ARRIBA, ABAJO, IZQUIERDA, DERECHA };
enum class EJE_MANDO { X, Y };  // the left stick

// A button went down or up.
void mando_boton(BOTON_MANDO boton, bool pulsado);
// The left stick moved: -32768 (left, up) to 32767 (right, down).
void mando_eje(EJE_MANDO eje, int valor);
// The pad was unplugged: whatever it held is let go.
void mando_suelto();

}  // namespace pc::interno
