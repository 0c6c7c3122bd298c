// What tests and tools see of the in-memory machine: the screens, the
// colour registers, the virtual clock, the tone log, and scripted keys and
// mouse. Every call is harmless with the window backend too, but only the
// in-memory machine is driven by them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagen.h"

namespace pc::interno {
enum class BOTON_MANDO;  // the pad's buttons and stick, spelled out in mando.h
enum class EJE_MANDO;
}  // namespace pc::interno

namespace pc::prueba {

// Clock. The virtual clock starts at 0 when the machine is started and
// moves only by waits and by the period time charged to every operation.
std::int64_t reloj_us();
// Moves the virtual clock, as time spent elsewhere would.
void adelanta_reloj_us(std::int64_t microsegundos);
// The period time of one turn of the calibration loop, to model a faster
// or slower PC than the 486DX/33 every start gives.
void vuelta_calibracion_ns(std::int64_t ns);

// Keys. A code arrives in the BIOS buffer at the virtual time given
// (immediately by default), dropped when the buffer already holds 15.
void tecla(int ascii, int scan = 0);
void tecla_en(std::int64_t ms, int ascii, int scan = 0);
void tecla_extendida(int scan);
void teclea(const std::string& texto);  // one ordinary key per byte
// A blocking key wait that nothing can ever satisfy ends the process with
// status 3 and a message on standard error; so does a virtual clock that
// passes this limit (default one virtual hour).
void limite_reloj_ms(std::int64_t ms);
// Called at the start of every wait (delay, sleep) with its length, so a
// test can look at the screen the player sees while the program waits.
// Cleared when the machine is started; nullptr clears it.
void al_esperar(void (*accion)(std::int64_t ns));
// Called when a read of a key finds the buffer empty and waits, before
// the script's next key is taken; a key given here is the one read.
// Cleared when the machine is started.
void al_esperar_tecla(void (*accion)());
// Called at the start of every input poll (kbhit, getch, emptying the
// buffer, a mouse call), to look at the screen or to put input in.
// Cleared when the machine is started.
void al_sondear(void (*accion)());

// Mouse. present = false behaves as a machine with no driver.
void raton(int x, int y, int botones);
void raton_en(std::int64_t ms, int x, int y, int botones);
void raton_presente(bool presente);
int contador_puntero();  // the driver's show/hide count; 0 = visible

// Gamepad: a button down or up, the left stick leaning, at the virtual
// time given, as the window's game controller events give them.
void boton_mando_en(std::int64_t ms, interno::BOTON_MANDO boton, bool pulsado);
void palanca_en(std::int64_t ms, interno::EJE_MANDO eje, int valor);

// The window's close button, now or at the virtual time given.
void cierra_ventana();
void cierra_ventana_en(std::int64_t ms);

// Speaker log: one entry per tone, consecutive identical frequencies merged.
struct TONO {
  unsigned hercios;
  std::int64_t inicio_us;
  std::int64_t duracion_us;  // -1 while still sounding
};
const std::vector<TONO>& tonos();
void borra_tonos();

// Screens.
int modo();                  // MODO_VIDEO value
int pixel16(int x, int y);   // 640 x 480 screen, -1 outside
int pixel256(int x, int y);  // 320 x 200 screen, -1 outside
struct CELDA_TEXTO {
  unsigned char caracter, atributo;
};
CELDA_TEXTO celda_texto(int columna, int fila);
std::string fila_texto(int fila);  // the 80 characters of a text row
int cursor_columna();
int cursor_fila();
bool cursor_visible();
// Colour register i as last written (components 0-63).
void dac(int indice, int& r, int& g, int& b);
// Colour register 0 as the last completed frame showed it on a scan line.
void color0_en_linea(int linea, int& r, int& g, int& b);
// The current screen as the monitor shows it: RGB, 8 bits a component.
using IMAGEN = pc::IMAGEN;  // ancho, alto, rgb: 0x00RRGGBB row by row
IMAGEN imagen();

// What was written through the console, in order, as the process's
// standard output received it: everything up to half a megabyte, and once
// past that the latest 256 KB at least.
const std::string& salida_consola();

}  // namespace pc::prueba
