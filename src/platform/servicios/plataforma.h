// Starting and stopping the PC. main selects the window; tests and tools
// select the in-memory machine. Game code never sees which one runs.
#pragma once

#include "platform/ficheros.h"

namespace pc {

enum class SALIDA {
  VENTANA,       // a real window, keyboard, mouse and speaker
  SIN_PANTALLA,  // in-memory screens, scripted input, virtual clock
};

// Called once by main (and by each test) before any other service. Every
// start is power-on, whatever ran before: text mode with blank screens and
// the standard palette, the drawing settings, the random seed, an empty key
// buffer, the mouse centred and hidden, silence, the clock at 0, the
// default close action and an empty console log.
// With SALIDA::VENTANA the environment variable ZUMBEL_SIN_PANTALLA=1
// selects the in-memory machine instead, for tests that run the program.
void arrancar(SALIDA salida);
// Closes the window and the audio device; the services keep working on
// the in-memory machine afterwards.
void parar();

// The player closed the window. The default action ends the process
// normally; the shell installs its own (the exit screen).
void al_cerrar_ventana(void (*accion)());
// From now on SIGINT, SIGTERM and SIGHUP lead to that same action, taken at
// the machine's next poll or wait, never inside the handler. main calls it
// first thing, so a signal even before the first start is kept for the
// program's first poll (a start discards only a signal from a run before it).
void cierre_por_senales();

// A message for before any window opens (a bad command line): on standard
// output, and where that reaches nobody (a Windows program started from a
// shortcut, with no console) in a message box too, until it is dismissed.
void mensaje_sin_ventana(const char* texto);

// The program is on its way out (its exit screen, then the end of the
// process): the window keeps its last frame and takes no more events until
// the process ends and closes it; the text screen and standard output go on
// as ever. A display lost meanwhile is never touched again.
void de_salida();

// The play loop says whether play stands paused. Nothing of the PC sees
// it: when the settings ask for it (aviso_pausa) the window's title or the
// page's status line says so. Costs no time and reads no input.
void aviso_pausa(bool en_pausa);

// Saves the current screen, in its mode and palette, as a new PNG file
// (F12): only where nothing stands under the name (OCUPADO otherwise); a
// screenshot that cannot be written leaves nothing (FALLO).
NUEVO captura_png(const char* fichero);

}  // namespace pc
