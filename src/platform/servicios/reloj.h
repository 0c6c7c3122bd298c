// Waits and the tick clock, for every animation, cue and pause of the
// game; and the charge of the start-up calibration's busy loop.
#pragma once

// Some C libraries define a macro of this name in <time.h>: the PC's one
// is this constant.
#ifdef CLK_TCK
#undef CLK_TCK
#endif

namespace pc {

constexpr double CLK_TCK = 18.2;  // clock() ticks per second

void delay(unsigned milisegundos);
void sleep(unsigned segundos);
long clock();  // ticks of 1/18.2 s since the program started
long time();   // seconds since 1970, for seeding the random generator

// Called by the delay calibration once per turn of its busy loop: the turn
// takes the time it took on the period PC, so the loop measures that PC
// whatever the host.
void vuelta_calibracion();

}  // namespace pc
