// The emulated PC's state, shared by every service and both backends:
// the three screens, the colour registers and the beam that scans them,
// the BIOS key buffer, the mouse driver and the speaker.
#pragma once

#include <cstdint>
#include <memory>

#include "backend.h"
#include "colores.h"
#include "coste.h"
#include "repeticion_interna.h"

namespace pc::interno {

constexpr int ANCHO16 = 640, ALTO16 = 480;
constexpr int ANCHO256 = 320, ALTO256 = 200;
constexpr int COLUMNAS = 80, FILAS = 25;
constexpr int TECLAS_BUFFER = 15;         // the BIOS buffer holds 15 keystrokes
constexpr int CAMBIOS_POR_CUADRO = 8192;  // colour changes remembered per frame

// One change of a colour register, shown from scan line `linea` on.
struct CAMBIO_DAC {
  int linea;
  std::uint8_t indice;
  RGB color;
};

// One frame of the beam: the registers at its start and what changed.
struct CUADRO_HAZ {
  std::int64_t numero = -1;
  RGB inicio[256];
  int cambios = 0;
  CAMBIO_DAC cambio[CAMBIOS_POR_CUADRO];
};

struct PULSACION {
  std::uint8_t ascii, scan;
};

struct MAQUINA {
  int modo;

  std::uint8_t vga16[ALTO16][ANCHO16];
  std::uint8_t memoria13[65536];
  struct CASILLA_TEXTO {
    std::uint8_t caracter, atributo;
  } texto[FILAS][COLUMNAS];
  int cursor_columna, cursor_fila;
  int tipo_cursor;  // 0 hidden, 1 solid, 2 normal
  std::uint8_t atributo_texto;

  // Video memory was written since the last change of a colour register:
  // the scan lines' colour history no longer matches what memory holds.
  bool memoria_tras_color;

  RGB dac[256];
  int dac_escritura, dac_fase_escritura;
  std::uint8_t dac_pendiente[2];
  int dac_lectura, dac_fase_lectura;
  bool interrupciones;

  // The beam: timing of the mode, and the frame in progress and the last.
  std::int64_t haz_inicio_ns;
  std::int64_t linea_ns;
  int lineas_total, lineas_visibles, retrazado_desde, retrazado_hasta;
  std::int64_t visible_ns;  // visible part of each line
  CUADRO_HAZ cuadro_actual, cuadro_anterior;

  PULSACION teclas[TECLAS_BUFFER];
  int teclas_cuantas;
  int scan_pendiente;                  // second code of an extended key, -1 when none
  PULSACION diferidas[TECLAS_BUFFER];  // arrived while interrupts were off
  int diferidas_cuantas;

  bool raton_presente;
  int raton_x, raton_y, raton_botones;  // as the driver reports them
  // A change of the buttons is shown until the program has read it once:
  // what arrives meanwhile waits here (buttons -1: nothing waits).
  bool raton_leido;
  int raton_luego_x, raton_luego_y, raton_luego_botones;
  int raton_contador;  // shows while 0; the driver starts hidden at -1

  unsigned tono_hz;

  // Outside the PC: play stands paused (told only when the settings ask),
  // and the 16-colour screens are presented with more contrast.
  bool en_pausa;
  bool contraste_alto;

  // Period time of one turn of the calibration loop; tests may model a
  // faster or slower PC.
  std::int64_t ns_vuelta_calibracion;
};

MAQUINA& maquina();

// The video BIOS's mode numbers, as the machine keeps them in `modo`.
constexpr int MODO_BIOS_TEXTO = 0x03, MODO_BIOS_VGA16 = 0x12, MODO_BIOS_VGA256 = 0x13;

// Power-on, for the services' start once the backend is gone and the
// period costs chosen: every screen, register and buffer reset.
void enciende_maquina();
// The backend the machine runs on from now: its clock starts the beam.
void pon_backend(std::unique_ptr<BACKEND> b);
bool hay_backend();
void quita_backend();

// Cheap and frequent: charge the period time of an operation.
inline void cobra(std::int64_t ns) {
  cuenta_operacion();
  backend().cobra_ns(ns);
}
std::int64_t ahora_ns();

// Every write to video memory says so.
inline void memoria_escrita() { maquina().memoria_tras_color = true; }

// Mode switching, used by the BIOS call and by initgraph/closegraph.
void pon_modo(int modo);
// A colour register takes its new value (the DAC's data port): what the
// beam draws after the current scan line shows it.
void confirma_color(int indice, RGB color);

// The beam at a moment: its scan line.
int linea_haz(std::int64_t t);
// Brings the frame records up to the moment t. Only a colour change calls
// it: reading the picture (componer, the window) looks through cuadros_haz.
void avanza_haz(std::int64_t t);
// The records as avanza_haz(t) would leave them, read only: the frame in
// progress at t and the one before it. nullptr is a frame in which nothing
// changed: it shows the registers as they stand (maquina().dac).
void cuadros_haz(std::int64_t t, const CUADRO_HAZ*& actual, const CUADRO_HAZ*& anterior);
// A read of port 3DAh (inportb). A program polling it is charged up to the
// next change of the bits at once, so that the machine sleeps to the
// transition the program waits for instead of spinning through it.
std::uint8_t lee_estado_haz();
// The machine time of the last read of port 3DAh, -1 since a mode switch:
// the window keeps the beam steady while a program polls it.
std::int64_t ultimo_sondeo_haz_ns();

// Input arriving from a backend or a test script: recorded, or refused
// while a recording plays back (the services' keyboard and mouse).
void mete_tecla(std::uint8_t ascii, std::uint8_t scan);
void llega_raton(int x, int y, int botones);
// A key into the buffer as the keyboard interrupt puts it (held back while
// interrupts are off); the mouse's place and buttons as the driver keeps them.
void mete_tecla_en_buffer(std::uint8_t ascii, std::uint8_t scan);
// A key straight into the buffer, interrupts or not (a key held back, or
// one a playback hands over where the recorded run found it in the buffer).
void tecla_al_buffer(std::uint8_t ascii, std::uint8_t scan);
void pon_raton(int x, int y, int botones);
// The mouse as it moves: a press or a release the program has not read yet
// stays shown, and what comes after it waits for that read, so a click
// shorter than the program's polling is still seen.
void mueve_raton(int x, int y, int botones);
// The driver's report (function 3): the place and buttons shown, after
// which whatever waited is shown next.
void lee_raton(int& x, int& y, int& botones);
// The program puts the pointer: the place shown and the one waiting.
void coloca_raton(int x, int y);
// The player closed the window: runs the close action, by default ends
// the program. May stop the machine before it returns (the services'
// start-up keeps the action).
void ventana_cerrada();

// Code page 437 glyphs, one byte per row, bit 7 leftmost: 8 x 8 for the
// graphics screens, 8 x 16 for the text mode.
extern const std::uint8_t FUENTE8X8[256][8];
extern const std::uint8_t FUENTE8X16[256][16];
// Code page 437 byte to Unicode, for terminals.
extern const char32_t CP437[256];

}  // namespace pc::interno
