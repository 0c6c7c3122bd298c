// What the window's own tests and benchmarks need to see of it. Harmless
// with the in-memory machine: nothing is open there.
#pragma once

#include <cstdint>

namespace pc::interno::prueba_ventana {

// The SDL_Window showing the machine; nullptr while none is open.
void* ventana();
// Composes and shows the current screen at once, opening the window if
// needed; false when there is no window to be had.
bool presenta_ahora();
// Whether the window is fullscreen, by the window manager or by itself.
bool pantalla_completa();
// The format the speaker's audio device was opened with (SDL_AudioFormat
// in `formato`); false while none is open.
bool formato_audio(int& hercios, int& canales, int& formato);
// How far the speaker's sample clock has been set back on time, added up,
// since its device opened: what a busy host may have added to or taken
// from a tone's length on the card.
std::int64_t saltos_altavoz_ns();

// Called for every frame the window presents, with the picture composed
// for it (0x00RRGGBB, rows `paso` pixels apart) and the monotonic time in
// nanoseconds at which it went to the display. nullptr stops it.
using OBSERVADOR = void (*)(const std::uint32_t* pixeles, int ancho, int alto, int paso, std::int64_t cuando_ns,
                            void* datos);
void observa_cuadros(OBSERVADOR observador, void* datos);
// The next frame presented takes this much longer, as on a busy desktop.
void retrasa_proxima_presentacion(std::int64_t ns);

}  // namespace pc::interno::prueba_ventana
