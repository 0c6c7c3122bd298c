// The pad's buttons as keys. While the mouse pointer shows (the main
// menu, the only screen that shows it) the pad chooses its four entries as
// the digit keys do; elsewhere the D-pad and the left stick are the arrow
// keys, A is Enter, B is Esc, Start pauses, and the shoulders are - and +.
#include "mando.h"

#include <cstdint>
#include <cstdlib>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "maquina.h"

namespace pc::interno {

namespace {

// Where the stick leans beyond the dead zone: a D-pad direction, or -1.
int direccion_palanca = -1;
int palanca_x = 0, palanca_y = 0;

bool en_menu() { return maquina().raton_contador == 0; }

void pulsa_digito(int entrada) {
  // '1' ... '4' and the scan codes of the digit row.
  mete_tecla(static_cast<std::uint8_t>('0' + entrada), static_cast<std::uint8_t>(1 + entrada));
}

void pulsa_juego(TECLA_JUEGO t) {
  std::uint8_t ascii, scan;
  codigos_de(t, ascii, scan);
  mete_tecla(ascii, scan);
}

void pulsa_direccion(BOTON_MANDO b) {
  if (en_menu()) {
    pulsa_digito(b == BOTON_MANDO::ARRIBA ? 1 : b == BOTON_MANDO::DERECHA ? 2 : b == BOTON_MANDO::ABAJO ? 3 : 4);
    return;
  }
  pulsa_juego(b == BOTON_MANDO::ARRIBA    ? TECLA_JUEGO::ARRIBA
              : b == BOTON_MANDO::ABAJO   ? TECLA_JUEGO::ABAJO
              : b == BOTON_MANDO::DERECHA ? TECLA_JUEGO::DERECHA
                                          : TECLA_JUEGO::IZQUIERDA);
}

}  // namespace

void mando_boton(BOTON_MANDO boton, bool pulsado) {
  if (!ajustes().mando || !pulsado) return;
  switch (boton) {
    case BOTON_MANDO::ARRIBA:
    case BOTON_MANDO::ABAJO:
    case BOTON_MANDO::IZQUIERDA:
    case BOTON_MANDO::DERECHA: pulsa_direccion(boton); return;
    default: break;
  }
  if (en_menu()) {
    // A is the first entry, B the last (leaving), X and Y those between.
    switch (boton) {
      case BOTON_MANDO::A:
      case BOTON_MANDO::START: pulsa_digito(1); break;
      case BOTON_MANDO::X: pulsa_digito(2); break;
      case BOTON_MANDO::Y: pulsa_digito(3); break;
      case BOTON_MANDO::B: pulsa_digito(4); break;
      default: break;
    }
    return;
  }
  switch (boton) {
    case BOTON_MANDO::A: mete_tecla(13, 0x1C); break;
    case BOTON_MANDO::B: pulsa_juego(TECLA_JUEGO::ABANDONA); break;
    case BOTON_MANDO::START: pulsa_juego(TECLA_JUEGO::PAUSA); break;
    case BOTON_MANDO::LB: pulsa_juego(TECLA_JUEGO::DECELERA); break;
    case BOTON_MANDO::RB: pulsa_juego(TECLA_JUEGO::ACELERA); break;
    default: break;
  }
}

void mando_eje(EJE_MANDO eje, int valor) {
  if (!ajustes().mando) return;
  (eje == EJE_MANDO::X ? palanca_x : palanca_y) = valor;
  // The axis leaning furthest decides, once past the dead zone; a new
  // direction is one key press, as a tap on an arrow.
  const int zona = 32767 * ajustes().zona_muerta / 100;
  int ax = std::abs(palanca_x), ay = std::abs(palanca_y);
  int nueva = -1;
  if (ax > zona || ay > zona) {
    if (ax >= ay) nueva = static_cast<int>(palanca_x > 0 ? BOTON_MANDO::DERECHA : BOTON_MANDO::IZQUIERDA);
    else nueva = static_cast<int>(palanca_y > 0 ? BOTON_MANDO::ABAJO : BOTON_MANDO::ARRIBA);
  }
  if (nueva == direccion_palanca) return;
  direccion_palanca = nueva;
  if (nueva >= 0) pulsa_direccion(static_cast<BOTON_MANDO>(nueva));
}

void mando_suelto() {
  palanca_x = palanca_y = 0;
  direccion_palanca = -1;
}

}  // namespace pc::interno
