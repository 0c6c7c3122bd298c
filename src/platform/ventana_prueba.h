// What the window's own tests and benchmarks need to see of it. Harmless
// with the in-memory machine: nothing is open there.
#pragma once

namespace pc::interno::prueba_ventana {

// The SDL_Window showing the machine; nullptr while none is open.
void* ventana();
// Composes and shows the current screen at once, opening the window if
// needed; false when there is no window to be had.
bool presenta_ahora();
// The format the speaker's audio device was opened with (SDL_AudioFormat
// in `formato`); false while none is open.
bool formato_audio(int& hercios, int& canales, int& formato);

}  // namespace pc::interno::prueba_ventana
