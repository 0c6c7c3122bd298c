// The BIOS keyboard buffer as the console routines read it.
#include "teclado.h"

#include <cstring>

#include "maquina.h"
#include "repeticion_interna.h"

namespace pc {

using namespace interno;

namespace interno {
// A key that repeticion_admite_tecla refuses is dropped here; mete_tecla_en_buffer is the way in
// without that check.
void mete_tecla(std::uint8_t ascii, std::uint8_t scan) {
  if (repeticion_admite_tecla(ascii, scan)) mete_tecla_en_buffer(ascii, scan);
}

void mete_tecla_en_buffer(std::uint8_t ascii, std::uint8_t scan) {
  MAQUINA& m = maquina();
  // With interrupts off, keys wait in diferidas until enable() moves them on in order; once
  // TECLAS_BUFFER are held, further ones are lost.
  if (!m.interrupciones) {
    if (m.diferidas_cuantas < TECLAS_BUFFER) m.diferidas[m.diferidas_cuantas++] = {ascii, scan};
    return;
  }
  tecla_al_buffer(ascii, scan);
}

void tecla_al_buffer(std::uint8_t ascii, std::uint8_t scan) {
  MAQUINA& m = maquina();
  // A full buffer drops the new key and keeps the older ones.
  if (m.teclas_cuantas >= TECLAS_BUFFER) return;
  m.teclas[m.teclas_cuantas++] = {ascii, scan};
  tecla_en_buffer(ascii, scan);
}
}  // namespace interno

int kbhit() {
  sondeo(costes().teclado, false);
  const MAQUINA& m = maquina();
  return m.scan_pendiente >= 0 || m.teclas_cuantas > 0;
}

int getch() {
  MAQUINA& m = maquina();
  sondeo(costes().teclado, false);
  // Second half of an extended key: up gives 0, then 72 here, ahead of any buffered key.
  if (m.scan_pendiente >= 0) {
    int scan = m.scan_pendiente;
    m.scan_pendiente = -1;
    return scan;
  }
  // The wait must end with a key in the buffer, since teclas[0] is taken below unchecked.
  if (m.teclas_cuantas == 0 && !repeticion_espera_tecla()) espera_tecla();
  PULSACION t = m.teclas[0];
  std::memmove(m.teclas, m.teclas + 1, sizeof(PULSACION) * static_cast<std::size_t>(--m.teclas_cuantas));
  if (t.ascii == 0) m.scan_pendiente = t.scan;
  return t.ascii;
}

void vacia_teclado() {
  MAQUINA& m = maquina();
  sondeo(costes().teclado, false);
  m.teclas_cuantas = 0;
  m.scan_pendiente = -1;
}

}  // namespace pc
