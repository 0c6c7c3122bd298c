// The text console of the 80 x 25 mode. Everything written here goes to
// the emulated text screen and to the process's standard output, in order.
#pragma once

namespace pc {

enum { _NOCURSOR = 0, _SOLIDCURSOR = 1, _NORMALCURSOR = 2 };

// Called by the calibration and the ending: clears the text screen.
void clrscr();
// Colour (0-15) of later cprintf output.
void textcolor(int color);
// Writes in the current text colour straight to the screen: a line feed
// moves one row down without going back to the margin, a carriage return
// goes back to the margin.
int cprintf(const char* formato, ...) __attribute__((format(printf, 1, 2)));
// Writes through standard output: a line feed starts a new row at the
// left margin. Output longer than a screen row wraps.
int printf(const char* formato, ...) __attribute__((format(printf, 1, 2)));
// 0 hides the cursor, 2 restores the normal shape; the terminal's cursor
// follows and is restored whenever the process ends.
void _setcursortype(int tipo);

// Ends the program on an error it cannot go on from (a data file missing
// or damaged): the message on a clean text screen and standard output, then
// status 1. A player who started the game from a desktop sees only the
// window, so it keeps showing the message until a key, a close, a signal
// or eight seconds; a close or a signal then ends the wait, not the exit
// screen.
[[noreturn]] void sal_con_error(const char* mensaje);

}  // namespace pc
