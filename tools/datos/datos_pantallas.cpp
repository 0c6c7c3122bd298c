// Screenshots for the README, made by the game itself on the in-memory
// machine: the main menu, a moment of play on level 00, the level-complete
// screen and the hall of fame. The game reads its data files by bare name,
// so the screens are made inside the sources folder, from the zumbelN.dat
// files kept there. Fixed keys, a fixed seed and the virtual clock give the
// same pictures on every run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "comun/globales.h"
#include "comun/modos.h"
#include "datos_fuentes.h"
#include "game/jugar.h"
#include "platform/azar.h"
#include "platform/imagen.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "ui/claves.h"
#include "ui/hiscore.h"
#include "ui/menu.h"

namespace datos {

namespace {

namespace fs = std::filesystem;

// The screen is saved at the start of one wait of the program (counted from
// 1): what the player looks at while the program waits.
struct CAPTURA {
  std::string fichero;
  int espera;
  bool escapa;  // then ESC is typed, so a game ends at its next pass
  int vistas;
  bool hecha, escrita;
};
CAPTURA captura;

void al_esperar(std::int64_t) {
  if (captura.hecha || ++captura.vistas != captura.espera) return;
  captura.hecha = true;
  pc::IMAGEN im;
  pc::componer(im);
  captura.escrita = pc::escribe_png(im, captura.fichero.c_str());
  if (captura.escapa) pc::prueba::tecla(27);
}

void pantalla(const std::string& fichero, int espera, bool escapa, void (*muestra)()) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  zumbel::modo_vga();
  captura = {fichero, espera, escapa, 0, false, false};
  pc::prueba::al_esperar(al_esperar);
  muestra();
  pc::prueba::al_esperar(nullptr);
  if (!captura.hecha) falla(fichero, 0, "la pantalla no llegó a mostrarse");
  if (!captura.escrita) falla(fichero, 0, "no se puede escribir");
}

// The first choice pressed: its button sinks and the menu waits 150 ms.
void menu() {
  pc::prueba::tecla('1');
  zumbel::menu(4);
}

// A game at a calibrated pace with sound: the player runs left from its
// start to the corner, the up arrow at 2.3 s turns it up the long corridor,
// and 130 waits in (3.4 s) three ghosts are out of the pen behind it.
void partida() {
  zumbel::retraso_base = 20;
  zumbel::DELAY_LOGICO = zumbel::CIERTO;
  pc::srand(7);
  pc::prueba::tecla_en(2300, 0, 72);
  zumbel::jugar(zumbel::JUGAR);
}

void fase_superada() { zumbel::pasa_fase(0); }

void tabla() { zumbel::visualiza_hiscore(zumbel::vector_hiscores); }

}  // namespace

void haz_pantallas(const std::string& fuentes, const std::string& salida) {
  for (int n = 0; n < 10; ++n) {
    const std::string dat = fuentes + "/zumbel" + std::to_string(n) + ".dat";
    std::error_code e;
    if (!fs::is_regular_file(dat, e)) falla(dat, 0, "no existe; se genera con 'zumbel_datos datos'");
  }
  std::error_code e;
  const fs::path destino = fs::absolute(salida, e);
  const fs::path antes = fs::current_path(e);
  fs::current_path(fuentes, e);
  if (e) falla(fuentes, 0, "no se puede entrar en la carpeta");

  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  zumbel::carga_hiscore(zumbel::vector_hiscores);
  pantalla((destino / "menu.png").string(), 1, false, menu);
  pantalla((destino / "partida.png").string(), 130, true, partida);
  pantalla((destino / "fase_superada.png").string(), 1, false, fase_superada);
  pantalla((destino / "tabla.png").string(), 1, false, tabla);

  fs::current_path(antes, e);
}

}  // namespace datos
