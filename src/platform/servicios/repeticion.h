// Recording a run and playing it back, asked for by the environment:
// ZUMBEL_GRABAR=<file> records, ZUMBEL_REPRODUCIR=<file> plays one back.
// The shell calls these at start-up; every input the program then takes
// (keys, the mouse as the driver reports it, the window's close) is
// stamped by the count of input polls at which it saw it, never by time.
#pragma once

namespace pc {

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

// The exit status a normal end should give: `propio`, or 4 when a
// playback ran out of inputs before the program ended.
int estado_de_salida(int propio);

}  // namespace pc
