// The browser has no settings file for the player to edit: the INI reader
// the settings use on the desktop is replaced by one that finds nothing,
// so every setting keeps its default.
#include <ini.h>

extern "C" {

int ini_parse(const char*, ini_handler, void*) { return -1; }

int ini_parse_stream(ini_reader, void*, ini_handler, void*) { return 0; }
}
