// The pieces of the window backend: the picture on the monitor, the
// keyboard with its typematic repeat, and the speaker. The backend itself
// (VENTANA, backend_ventana.h) owns one of each and runs the clock.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "imagen_al_dia.h"

namespace pc::interno::ventana {

// Monotonic clock, nanoseconds.
std::int64_t reloj_ns();

// The connection to the X server is gone: neither SDL's video nor the
// window may be touched again, since every call on it blocks or spins.
bool pantalla_perdida();
// Watches the connection SDL's video opened: its loss runs the close action
// there and then, without touching it again. Called once the video is up.
void vigila_conexion();
// The process is ending with this status: a dead connection met from now
// on ends it at once with that status.
void fin_del_proceso(int estado);
// The status the process ends with when the display is gone and the close
// action did not end it (nothing can be shown or typed any more).
constexpr int ESTADO_SIN_PANTALLA = 1;

// Finds out whether GL on this display draws on a graphics card or on the
// CPU, which decides how the window will draw. Called as the machine
// starts, so that the window opens promptly when first needed; asked once
// per display.
void elige_pintor();

// The largest 4:3 rectangle centred in a surface of that size: where the
// screen goes, black bars around it.
SDL_Rect caja_43(int ancho, int alto);
// The largest whole multiple of 640 x 480 centred in it (the 4:3 box when
// not even one fits).
SDL_Rect caja_entera(int ancho, int alto);

// The monitor: one window, opened when first needed, showing the current
// mode stretched to 4:3.
class MONITOR {
 public:
  MONITOR();
  ~MONITOR();
  MONITOR(const MONITOR&) = delete;
  MONITOR& operator=(const MONITOR&) = delete;

  bool abierto() const { return ventana_ != nullptr; }
  bool fallido() const { return fallido_; }
  // Opens the window; false (and never again tried) when it cannot.
  bool abre();
  void cierra();

  // Has the program put anything on any screen since the machine started?
  bool hay_algo_dibujado();
  // Would a presentation now show something other than the last one?
  // `memoria_intacta`: the program has not run since the screen was last
  // found unchanged, so only what time alone changes needs looking at.
  bool cambiado(bool memoria_intacta = false);
  // Composes the current screen and shows it.
  void presenta();
  // Time between two refreshes of the display the window is on.
  std::int64_t periodo_pantalla_ns() const { return periodo_pantalla_ns_; }
  // Nothing but the program can change what shows (no blinking cursor),
  // and the last presentation showed a settled screen.
  bool quieto() const;
  // The window lost what it showed (uncovered, resized): show it again.
  void repinta();

  void alterna_pantalla_completa();
  bool pantalla_completa() const;
  void puntero_visible(bool visible);
  // Window coordinates to 640 x 480 screen pixels, clamped, and back.
  void a_pantalla(int wx, int wy, int& x, int& y) const;
  void mueve_puntero(int x, int y);

  SDL_Window* ventana() const { return ventana_; }
  // The window's title, kept for a window opened later.
  void titulo(const std::string& texto);
  // The window's place and size as it stands, when it is open and not
  // fullscreen; false otherwise.
  bool geometria(int& x, int& y, int& ancho, int& alto) const;

 private:
  // Where the picture goes in a surface of that size, as the settings scale it.
  static SDL_Rect caja(int ancho, int alto);
  bool crea_pintor();
  void aplica_titulo();
  void muestra_en_superficie(const SDL_Rect& caja);
  void muestra_con_pintor(const SDL_Rect& caja);

  SDL_Window* ventana_ = nullptr;
  std::string titulo_ = "ZUM-BEL";
  SDL_Renderer* pintor_ = nullptr;
  SDL_Texture* textura_ = nullptr;
  int textura_ancho_ = 0, textura_alto_ = 0;
  bool fallido_ = false;
  bool dibujado_ = false;
  // Fullscreen laid out by the program, and where the window stood before.
  bool completa_propia_ = false;
  SDL_Rect ventana_suelta_{};
  std::int64_t periodo_pantalla_ns_ = 16666667;

  // What the last presentation showed, brought up to date by what changed.
  IMAGEN_AL_DIA imagen_;
  AMPLIADOR ampliador_;
  // Drawing on the CPU into the window's surface (no renderer), which
  // the last present drew into, and the output's size then.
  bool por_superficie_ = false;
  SDL_Surface* superficie_ = nullptr;
  int salida_ancho_ = 0, salida_alto_ = 0;
  // Everything is drawn again at the next present: the window is new,
  // resized or was uncovered.
  bool repintar_ = true;
  std::vector<std::uint32_t> lienzo_;  // for a surface of another pixel layout
  std::vector<SDL_Rect> zonas_;        // the window's parts sent to the display
  std::uint8_t dac_inicial_[768] = {};
};

// What a key press asked of the window rather than of the program.
enum class ATAJO { NINGUNO, PANTALLA_COMPLETA, CAPTURA, SILENCIO, MAS_DEPRISA, MAS_DESPACIO };

// SDL keyboard events to BIOS key codes, with the BIOS typematic repeat.
class TECLADO {
 public:
  // Times in the machine's nanoseconds.
  ATAJO maneja(const SDL_Event& e, std::int64_t ahora);
  // Puts the repeats that fell due by `ahora` in the buffer.
  void repite(std::int64_t ahora);
  std::int64_t proxima_repeticion() const;
  void suelta_todo() { repitiendo_ = false; }

 private:
  void pulsa(std::uint8_t ascii, std::uint8_t scan, std::int64_t ahora);
  void texto(const char* utf8, std::int64_t ahora);

  // The last key pressed, until its text arrives.
  SDL_Scancode ultima_ = SDL_SCANCODE_UNKNOWN;
  bool ultima_repetida_ = false, ultima_consumida_ = false;
  // The key the keyboard repeats while held.
  bool repitiendo_ = false;
  SDL_Scancode repite_tecla_ = SDL_SCANCODE_UNKNOWN;
  std::uint8_t repite_ascii_ = 0, repite_scan_ = 0;
  std::int64_t repite_en_ = 0;
};

// The speaker: a square wave on the audio device, opened at the first tone.
class ALTAVOZ {
 public:
  ALTAVOZ();
  ~ALTAVOZ();
  ALTAVOZ(const ALTAVOZ&) = delete;
  ALTAVOZ& operator=(const ALTAVOZ&) = delete;

  // Opens the device, once; with none to be had the speaker stays silent.
  void prepara();
  bool preparado() const { return intentado_; }
  // The tone changes at this moment of the monotonic clock; 0 is silence.
  void tono(unsigned hercios, std::int64_t cuando_ns);
  void cierra();
  bool formato(int& hercios, int& canales, int& formato) const;
  // The level in percent of the full one; 0 is mute. Reached within 1 ms.
  void nivel(int porcentaje) { nivel_.store(porcentaje, std::memory_order_relaxed); }
  // How far the sample clock was set back on time since the device opened
  // (the device ran at its own pace), added up: a tone heard meanwhile may
  // be that much longer or shorter than the program held it.
  std::int64_t saltos_ns() const { return saltos_ns_.load(std::memory_order_relaxed); }

 private:
  static void SDLCALL llamada(void* yo, Uint8* flujo, int bytes);
  void rellena(std::int16_t* muestras, int cuantas);
  void recoge_cambios();
  std::int64_t momento(std::int64_t muestra) const;

  struct CAMBIO {
    unsigned hercios;
    std::int64_t cuando_ns;
  };
  static constexpr unsigned COLA = 256;

  SDL_AudioDeviceID dispositivo_ = 0;
  bool intentado_ = false, subsistema_ = false;
  SDL_AudioSpec obtenido_{};

  // Written by the program's thread, read by the audio thread.
  CAMBIO cola_[COLA];
  std::atomic<unsigned> cola_escrita_{0}, cola_leida_{0};
  std::atomic<unsigned> hercios_actual_{0};
  std::atomic<bool> desbordada_{false};
  std::atomic<int> nivel_{100};
  std::atomic<std::int64_t> saltos_ns_{0};  // written by the audio thread

  // The audio thread's own.
  bool anclado_ = false;
  std::int64_t ancla_ns_ = 0, muestras_desde_ancla_ = 0;
  CAMBIO pendiente_[COLA];
  unsigned pendientes_ = 0, primero_pendiente_ = 0;
  unsigned hercios_ = 0, hercios_sonando_ = 0;
  double fase_ = 0, ganancia_ = 0, nivel_suave_ = -1;
};

}  // namespace pc::interno::ventana
