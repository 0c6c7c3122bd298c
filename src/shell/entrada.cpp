#include "shell/entrada.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comun/globales.h"
#include "platform/ajustes.h"
#include "platform/azar.h"
#include "platform/consola.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/repeticion.h"
#include "shell/secuencia.h"

namespace zumbel {

namespace {

// Copies an argument upper-cased into `parametro`; one too long for the
// buffer is left empty, since it can never be a switch.
void mayusculas(const char* argumento, CADENA parametro) {
  parametro[0] = '\0';
  if (std::strlen(argumento) >= sizeof(CADENA)) return;
  std::size_t i = 0;
  for (; argumento[i] != '\0'; ++i)
    parametro[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(argumento[i])));
  parametro[i] = '\0';
}

bool es(const char* argumento, const char* interruptor) {
  CADENA parametro;
  mayusculas(argumento, parametro);
  return std::strcmp(parametro, interruptor) == 0;
}

// A recording asked for by the environment starts here, before anything
// is shown: it notes (or, played back, must match) the program's version,
// the switches and the data files.
void graba_o_reproduce(const ORDEN& orden) {
  char programa[16];
  std::snprintf(programa, sizeof programa, "%.2f", static_cast<double>(version));
  const char* interruptores = orden.intro == CIERTO ? (orden.calibrar == CIERTO ? "ninguno" : "/NODELAY")
                                                    : (orden.calibrar == CIERTO ? "/NOINTRO" : "/NOINTRO /NODELAY");
  static const char* const FICHEROS[] = {"zumbel0.dat", "zumbel1.dat", "zumbel2.dat", "zumbel3.dat", "zumbel4.dat",
                                         "zumbel5.dat", "zumbel6.dat", "zumbel7.dat", "zumbel8.dat", "zumbel9.dat"};
  pc::repeticion_arranca(programa, interruptores, FICHEROS, 10);
}

}  // namespace

ORDEN juzga_argumentos(int argc, const char* const* argv) {
  ORDEN o{FALSO, FALSO, FALSO};
  if (argc == 1) {
    o = {CIERTO, CIERTO, CIERTO};
  } else if (argc == 2) {
    if (es(argv[1], "/NOINTRO")) o = {CIERTO, CIERTO, FALSO};
    else if (es(argv[1], "/NODELAY")) o = {CIERTO, FALSO, CIERTO};
  } else if (argc == 3) {
    bool intro_delay = es(argv[1], "/NOINTRO") && es(argv[2], "/NODELAY");
    bool delay_intro = es(argv[1], "/NODELAY") && es(argv[2], "/NOINTRO");
    if (intro_delay || delay_intro) o = {CIERTO, FALSO, FALSO};
  }
  return o;
}

namespace {

// The message for a rejected command line, through standard output: no
// window is opened for a bad command line.
void uso_incorrecto() { pc::mensaje_sin_ventana("\nUso incorrecto!!.\n\nEjecutar:\n\nZUMBEL [/NOINTRO] [/NODELAY]"); }

}  // namespace

int calcula_delay() {
  pc::clrscr();
  pc::printf("\nCalculando velocidad del sistema. Espere por favor.\n");
  // The loop's own running time is the measurement: volatile keeps every
  // iteration, the modulo test included, and each turn is charged what it
  // took on the period PC, so the host's speed does not count.
  volatile std::int32_t i = 0;
  while (i < 2000000) {
    if (i % 50000 == 0) pc::printf(".");
    i = i + 2;
    pc::vuelta_calibracion();
  }
  long timer = pc::clock();
  long ret = 52 - timer;
  if (ret < 12) ret = 12;
  return static_cast<int>(ret);
}

LOGICO arranque(int argc, const char* const* argv) {
  ORDEN orden = juzga_argumentos(argc, argv);
  if (orden.aceptada != CIERTO) {
    uso_incorrecto();
    std::exit(1);
  }
  pc::arrancar(pc::SALIDA::VENTANA);
  graba_o_reproduce(orden);
  pc::_setcursortype(pc::_NOCURSOR);
  // The calibration's dots already leave through the exit screen (after
  // the console has set up its own restoring of the cursor on a signal).
  salida_por_la_despedida();
  pc::srand(pc::semilla_de_la_partida(static_cast<unsigned>(pc::time() & 0xFFFF)));
  if (orden.calibrar == CIERTO) {
    retraso_base = pc::retraso_de_la_partida(calcula_delay());
    DELAY_LOGICO = CIERTO;
  }
  // [inicio] intro = no stands for /NOINTRO (read after a playback has set
  // the recorded settings back).
  return orden.intro == CIERTO && pc::ajustes().intro ? CIERTO : FALSO;
}

}  // namespace zumbel
