// Waits and the tick clock.
#pragma once

namespace pc {

constexpr double CLK_TCK = 18.2;  // clock() ticks per second

void delay(unsigned milisegundos);
void sleep(unsigned segundos);
long clock();  // ticks of 1/18.2 s since the program started
long time();   // seconds since 1970, for seeding the random generator

}  // namespace pc
