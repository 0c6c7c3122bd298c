// Recording a run and playing it back, asked for by the environment:
// ZUMBEL_GRABAR=<file> records, ZUMBEL_REPRODUCIR=<file> plays one back.
// The shell calls these at start-up and the game at each game's end;
// every input the program then takes (keys, the mouse as the driver
// reports it, the window's close) is stamped by the input poll that first
// saw it, never by time. The player program and the reader's fuzz target
// call the last three.
#pragma once

#include <string>

namespace pc {

// The exit status of a playback of a cut that played to its end.
constexpr int ESTADO_CORTE_ACABADO = 5;

// Called once after arrancar, before anything is drawn. `programa` is the
// program's version, `interruptores` the accepted switches in a fixed
// form, `ficheros` the data files the run reads. A recording that cannot
// be played back over these ends the process here with a message on
// standard error and status 2; so does a recording file that cannot be
// written.
void repeticion_arranca(const char* programa, const char* interruptores, const char* const* ficheros, int cuantos);

// The seed and the calibrated delay the run uses: the program's own,
// noted in the recording, or the recording's on playback.
unsigned semilla_de_la_partida(unsigned propia);
int retraso_de_la_partida(int medido);

// A game ended (after its name, if one was entered, and its ending): the
// recording marks it, with what the game did for a reader. A playback of
// a cut whose last game this is leaves here through the exit screen with
// ESTADO_CORTE_ACABADO. `nombre` is nullptr when no name was entered.
void fin_de_partida(long puntos, int fase, const char* nombre);

// The exit status a normal end should give: `propio`, 4 when a playback
// ran out of inputs (or was cut short) before the program ended.
int estado_de_salida(int propio);

// The reader alone: "" when `bytes` are a recording this program could
// play back, else what is wrong; `completa`: it is closed by its checksum
// (a partial one left by a crash is not).
std::string examina_grabacion(const std::string& bytes, bool& completa);
// ... and the program's version and the switches it was made with.
std::string examina_grabacion(const std::string& bytes, bool& completa, std::string& programa,
                              std::string& interruptores);
// Writes to `destino` the run of `origen` from its start through game
// `partida`'s end mark, closed as a cut; "" or what went wrong.
std::string corta_grabacion(const char* origen, int partida, const char* destino);
// Writes to `destino` the hall of fame `origen` started from.
std::string salon_de_grabacion(const char* origen, const char* destino);

}  // namespace pc
