// The video BIOS's mode switch, segment A000h, the VGA's ports and the
// interrupt flag, over the machine's state.
#include "video.h"

#include "maquina.h"

namespace pc {

using namespace interno;

// modo_video hands its number to pon_modo unconverted, so both sets of constants must agree.
static_assert(MODO_TEXTO == interno::MODO_BIOS_TEXTO && MODO_VGA16 == interno::MODO_BIOS_VGA16 &&
              MODO_VGA256 == interno::MODO_BIOS_VGA256);

void modo_video(int modo) {
  // Any other mode number is ignored and the current mode stays.
  if (modo != MODO_TEXTO && modo != MODO_VGA256 && modo != MODO_VGA16) return;
  pon_modo(modo);
}

void pokeb(unsigned segmento, unsigned desplazamiento, unsigned char valor) {
  cobra(costes().memoria_video);
  // The access is charged before this test, so a write to another segment costs time but stores
  // nothing.
  if (segmento != 0xA000) return;
  maquina().memoria13[desplazamiento & 0xFFFF] = valor;
  memoria_escrita();
}

unsigned char peekb(unsigned segmento, unsigned desplazamiento) {
  cobra(costes().memoria_video);
  return segmento == 0xA000 ? maquina().memoria13[desplazamiento & 0xFFFF] : 0;
}

void outportb(unsigned puerto, unsigned char valor) {
  cobra(costes().puerto);
  MAQUINA& m = maquina();
  switch (puerto) {
    case PUERTO_DAC_ESCRIBIR:
      // Choosing an index restarts the triple, so a half-sent colour is forgotten.
      m.dac_escritura = valor;
      m.dac_fase_escritura = 0;
      break;
    case PUERTO_DAC_LEER:
      m.dac_lectura = valor;
      m.dac_fase_lectura = 0;
      break;
    case PUERTO_DAC_DATOS:
      // Red and green wait in dac_pendiente and the third byte commits all three. The index wraps
      // from 255 to 0, so 768 bytes after index 0 load the whole palette.
      if (m.dac_fase_escritura < 2) {
        m.dac_pendiente[m.dac_fase_escritura++] = valor & 63;
      } else {
        confirma_color(m.dac_escritura,
                       {m.dac_pendiente[0], m.dac_pendiente[1], static_cast<std::uint8_t>(valor & 63)});
        m.dac_escritura = (m.dac_escritura + 1) & 255;
        m.dac_fase_escritura = 0;
      }
      break;
    default: break;
  }
}

unsigned char inportb(unsigned puerto) {
  cobra(costes().puerto);
  MAQUINA& m = maquina();
  switch (puerto) {
    case PUERTO_DAC_DATOS: {
      // Reading keeps its own index and phase, so it does not disturb a colour half written.
      const RGB& c = m.dac[m.dac_lectura];
      unsigned char v = m.dac_fase_lectura == 0 ? c.r : (m.dac_fase_lectura == 1 ? c.g : c.b);
      if (++m.dac_fase_lectura == 3) {
        m.dac_fase_lectura = 0;
        m.dac_lectura = (m.dac_lectura + 1) & 255;
      }
      return v;
    }
    case PUERTO_ESTADO: return lee_estado_haz();
    default: return 0xFF;
  }
}

void disable() { maquina().interrupciones = false; }

void enable() {
  MAQUINA& m = maquina();
  m.interrupciones = true;
  // Held keys go straight to tecla_al_buffer, without a second pass through mete_tecla's check;
  // those that find the buffer full are lost. Zeroing the count afterwards keeps the next enable()
  // from delivering them again.
  for (int i = 0; i < m.diferidas_cuantas; ++i) tecla_al_buffer(m.diferidas[i].ascii, m.diferidas[i].scan);
  m.diferidas_cuantas = 0;
}

}  // namespace pc
