// Starting and stopping the PC: the machine at power-on on the backend
// asked for, the close action, and signals turned into it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "azar.h"
#include "consola_interna.h"
#include "graficos_interno.h"
#include "mando.h"
#include "maquina.h"
#include "plataforma.h"
#include "registro.h"
#include "repeticion_interna.h"
#include "senales.h"
#include "sistema.h"

namespace pc {

using namespace interno;

namespace {

void (*accion_cierre)() = nullptr;

// The period costs of the PC the settings ask for.
const COSTES& costes_de(PC_EPOCA pc) {
  switch (pc) {
    case PC_EPOCA::I386DX_25: return COSTES_386DX_25;
    case PC_EPOCA::I486DX2_66: return COSTES_486DX2_66;
    case PC_EPOCA::PENTIUM_90: return COSTES_PENTIUM_90;
    default: return COSTES_486DX_33;
  }
}

}  // namespace

void arrancar(SALIDA salida) {
  // Every service as at power-on, whatever the last run left: the backend
  // made anew brings its own clock, script, tone log and window.
  const bool otra_vez = hay_backend();
  quita_backend();
  // The log before anything can go wrong; then the settings: they choose
  // the PC whose costs the machine takes.
  prepara_sistema();
  abre_registro();
  const long antes = lineas_de_error();
  lee_ajustes();
  cuenta_lineas_de_ajustes(lineas_de_error() - antes);
  primera_tabla(ajustes().carpeta_salon);
  costes_en_uso = costes_de(ajustes().pc);
  enciende_maquina();
  maquina().contraste_alto = ajustes().contraste_alto;
  reinicia_ajustes_graficos();
  pc::srand(AZAR_SEMILLA_INICIAL);
  accion_cierre = nullptr;
  if (otra_vez) (void)senal_de_cierre();  // a signal taken in the run before is no one's to act on
  reinicia_consola();
  repeticion_reinicia();
  mando_suelto();
  const char* sin = std::getenv("ZUMBEL_SIN_PANTALLA");
  bool forzar_memoria = sin != nullptr && std::strcmp(sin, "1") == 0;
  std::unique_ptr<BACKEND> elegido;
  if (salida == SALIDA::VENTANA && !forzar_memoria) {
    elegido = crea_backend_ventana();
    if (!elegido) std::fputs("ZUM-BEL: no display to open a window on; running without one.\n", stderr);
  }
  if (!elegido) elegido = crea_backend_sin_pantalla();
  pon_backend(std::move(elegido));
}

void parar() {
  if (!hay_backend()) return;
  quita_backend();
  pon_backend(crea_backend_sin_pantalla());
}

void al_cerrar_ventana(void (*accion)()) { accion_cierre = accion; }

namespace interno {
// The player closed the window.
void ventana_cerrada() {
  repeticion_cierre();
  if (accion_cierre) accion_cierre();
  else std::exit(0);
}
}  // namespace interno

void cierre_por_senales() { vigila_senales(); }

void mensaje_sin_ventana(const char* texto) {
  std::fputs(texto, stdout);
  std::fflush(stdout);
  if (!salida_a_la_vista()) avisa_en_una_caja(texto);
}

void de_salida() { backend().de_salida(); }

void aviso_pausa(bool en_pausa) {
  MAQUINA& m = maquina();
  if (!ajustes().aviso_pausa || m.en_pausa == en_pausa) return;
  m.en_pausa = en_pausa;
  backend().pausa(en_pausa);
}

}  // namespace pc
