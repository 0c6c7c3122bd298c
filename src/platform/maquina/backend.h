// The contract between the emulated PC and what shows it. The machine
// (maquina.h) owns every screen, register and buffer; a backend only
// supplies time, presents what the machine holds and feeds it input.
//
// Two backends: the window (SDL: real time, a window, keyboard, mouse and
// speaker) and the in-memory one (virtual clock, scripted input, tone log).
#pragma once

#include <cstdint>
#include <memory>

namespace pc::interno {

class BACKEND {
 public:
  virtual ~BACKEND() = default;

  // Emulated time since the machine started, period costs included.
  virtual std::int64_t ahora_ns() = 0;
  // An operation cost this much period time. Called very often: must be
  // cheap, and may sleep the debt off, take events and present.
  virtual void cobra_ns(std::int64_t ns) = 0;
  // A wait of this length (delay, sleep): events are taken and frames
  // presented meanwhile, never making the wait longer than asked.
  virtual void espera_ns(std::int64_t ns) = 0;
  // getch found the key buffer empty: block until something is put in it.
  virtual void espera_tecla() = 0;
  // A playback reached a key wait its player waited this long for: one
  // that is watched waits as long, at its speed; the in-memory machine
  // does not wait.
  virtual void espera_grabada(std::int64_t ns) { (void)ns; }

  // Speaker: 0 is silence.
  virtual void tono(unsigned hercios) = 0;
  // Mouse: the program moved the pointer, or the driver's count changed
  // whether it shows.
  virtual void raton_mueve(int x, int y) = 0;
  virtual void raton_visible(bool visible) = 0;
  // The machine switched video mode (the window may change its shape).
  virtual void modo_cambiado() {}
  // Play stands paused, or goes on; shown only when the settings ask.
  virtual void pausa(bool en_pausa) { (void)en_pausa; }
  // The program looked at the keyboard or the mouse. One that does little
  // else between its looks is waiting for input: the window then sleeps
  // its charged time off in longer stretches.
  virtual void sondeo() {}
  // The program is on its way out: the window shows nothing new and takes
  // no more events.
  virtual void de_salida() {}
};

std::unique_ptr<BACKEND> crea_backend_sin_pantalla();
// The window; nullptr when no display can be opened.
std::unique_ptr<BACKEND> crea_backend_ventana();

BACKEND& backend();

}  // namespace pc::interno
