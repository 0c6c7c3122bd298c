// The window's pacing.
//
// The clock is the real time since start plus the period time charged and
// not yet slept off. Charging is only an addition; once a millisecond has
// piled up it is slept off, and that is when events are taken and frames
// presented, so a busy poll sleeps. Waits sleep to the deadline with the
// kernel's absolute timer and a few microseconds of spinning at the end.
// While the screen changes a frame is presented at the mode's refresh rate
// (or the display's, when that is slower) whenever the program waits,
// polls or draws; none while it shows what it already showed.
//
// Time the machine loses to a present or a late wake-up is a lag: its
// clock falls that far behind the real one and catches up by sleeping
// less of the period time it is charged next. A lag beyond a few frames
// is forgiven, never leapt.
//
// A program polling port 3DAh times its work by the beam, so while it does
// the machine's clock is its own: it moves only by the period time charged
// (a poll is charged up to the transition it waits for) and the real clock
// is kept in step by sleeping. Frames are then presented in the vertical
// blanking only, where the picture of the frame just scanned is whole.
//
// A watched playback may run faster than it was played: the machine's
// clock then runs that many times faster than the real one, every sleep
// shrinks by as much, and frames are still presented whole at the
// display's rate at most, so the ones between are dropped. The speaker
// sounds at the recorded speed only.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "backend_ventana.h"
#include "estado_ventana.h"
#include "mando.h"
#include "maquina.h"
#include "nota_titulo.h"
#include "plataforma.h"
#include "registro.h"
#include "repeticion_interna.h"
#include "senales.h"
#include "sistema.h"
#include "ventana_interna.h"

namespace pc::interno::ventana {

namespace {

void duerme_hasta_ns(std::int64_t absoluto) {
  timespec t{static_cast<time_t>(absoluto / 1000000000), static_cast<long>(absoluto % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
}

}  // namespace

void VENTANA::cobra_ns(std::int64_t ns) {
  deuda_ += ns;
  cobrado_ += ns;
  if (deuda_ >= umbral_) servicio();
}

void VENTANA::espera_ns(std::int64_t ns) {
  sal_del_haz();
  visto_igual_ = false;
  if (ns < 0) ns = 0;
  // A wait is never cut short: a lag is made up from charged time only.
  std::int64_t fin = tiempo() + deuda_ + ns;
  deuda_ = 0;
  umbral_ = UMBRAL_NS;
  esperado_ = true;
  if (espera_hasta(fin)) arrastra_retraso(fin);
}

void VENTANA::espera_tecla() {
  // No key can come through a window that takes no more events.
  if (muda()) std::exit(ESTADO_SIN_PANTALLA);
  sal_del_haz();
  visto_igual_ = false;
  if (deuda_ > 0) {
    std::int64_t fin = tiempo() + deuda_;
    deuda_ = 0;
    umbral_ = UMBRAL_NS;
    if (!espera_hasta(fin)) return;
  }
  abre_ya_ = true;  // keys only come through the window
  esperado_ = true;
  while (maquina().teclas_cuantas == 0) {
    if (!atiende_eventos()) return;
    if (maquina().teclas_cuantas != 0) break;
    intenta_presentar();
    std::int64_t t = tiempo();
    std::int64_t despierta = std::min(t + DESPIERTA_NS, teclado_.proxima_repeticion());
    if (proxima_ > t && !pantalla_quieta()) despierta = std::min(despierta, proxima_);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms_reales(despierta - t))) maneja(e);
  }
}

void VENTANA::espera_grabada(std::int64_t ns) {
  actualiza_velocidad();
  if (velocidad_ != VELOCIDAD_MAXIMA && !muda()) espera_ns(ns);
}

// Milliseconds of real time for a wait of `ns` on the machine's clock,
// as SDL's event wait takes them.
int VENTANA::ms_reales(std::int64_t ns) const {
  std::int64_t ms = (ns / velocidad_ + 999999) / 1000000;
  return static_cast<int>(std::clamp<std::int64_t>(ms, velocidad_ == 1 ? 1 : 0, 10));
}

// The playback's speed as it now stands: the clock goes on from where it
// is at the new rate, with no leap.
void VENTANA::actualiza_velocidad() {
  int pedida = velocidad_reproduccion();
  if (pedida == 0) pedida = VELOCIDAD_MAXIMA;
  if (pedida == velocidad_) return;
  const std::int64_t r = reloj_ns();
  maquina_base_ += (r - real_base_) * velocidad_;
  real_base_ = r;
  const bool sonaba = velocidad_ == 1;
  velocidad_ = pedida;
  if (sonaba != (velocidad_ == 1) && maquina().tono_hz != 0)
    altavoz_.tono(velocidad_ == 1 ? maquina().tono_hz : 0, a_real(inicio_ + ahora_ns()));
  pon_titulo();
}

std::int64_t VENTANA::periodo_ns() {
  const MAQUINA& m = maquina();
  std::int64_t p = m.linea_ns * m.lineas_total;
  return p > 0 ? p : 14268000;
}

// Has the program read port 3DAh lately?
bool VENTANA::sondeando(std::int64_t t) {
  std::int64_t ultimo = ultimo_sondeo_haz_ns();
  return ultimo >= 0 && t - ultimo < SONDEO_CUADROS * periodo_ns();
}

// The machine's clock becomes its own from its present time on; a lag
// goes with it, to be made up by the beam's sleeps.
void VENTANA::entra_en_haz() {
  virtual_ = tiempo() - retraso_;
  retraso_ = 0;
  haz_ = true;
  cuadro_al_entrar_ = (virtual_ - maquina().haz_inicio_ns) / std::max<std::int64_t>(1, periodo_ns());
}

// Back to the real clock with no leap: a lag is forgiven, a lead is
// owed as debt.
void VENTANA::sal_del_haz() {
  if (!haz_) return;
  haz_ = false;
  std::int64_t r = tiempo();
  if (r > virtual_) inicio_ += r - virtual_;
  else deuda_ += virtual_ - r;
  umbral_ = UMBRAL_NS;
}

// Machine time from t to just after the next vertical retrace begins.
std::int64_t VENTANA::hasta_retrazado(std::int64_t t) {
  const MAQUINA& m = maquina();
  std::int64_t cuadro = m.linea_ns * m.lineas_total;
  if (cuadro <= 0) return UMBRAL_NS;
  std::int64_t rel = t - m.haz_inicio_ns;
  std::int64_t dentro = rel > 0 ? rel % cuadro : 0;
  std::int64_t retrazado = m.retrazado_desde * m.linea_ns + 1;
  return dentro < retrazado ? retrazado - dentro : cuadro - dentro + retrazado;
}

// The debt passed the threshold while the beam is followed: the debt
// moves the machine's clock, a frame is presented if the vertical
// retrace has begun, and the real clock is slept up to the machine's.
// The threshold is set to fall just after the retrace begins, so that a
// program waiting for it sees it on time and the present's cost falls on
// the lines after, where it is made up.
void VENTANA::servicio_haz() {
  virtual_ += deuda_;
  deuda_ = 0;
  umbral_ = UMBRAL_NS;
  if (!atiende_eventos()) return;
  if (!haz_) return;  // the close action waited or stopped the machine
  const std::int64_t t = virtual_;
  if (!sondeando(t)) {
    sal_del_haz();
    return;
  }
  const MAQUINA& m = maquina();
  const std::int64_t cuadro = (t - m.haz_inicio_ns) / std::max<std::int64_t>(1, periodo_ns());
  // Faster than played, the clock leaps between looks at the beam until it
  // is followed: what the program drew in step with it begins with the
  // first whole frame after the one it was caught in, and a frame before
  // that would show parts of two.
  const bool a_compas = velocidad_ == 1 || cuadro > cuadro_al_entrar_ + 1;
  if (!muda() && a_compas && linea_haz(t) >= m.retrazado_desde && cuadro != ultimo_cuadro_presentado_ &&
      reloj_ns() - ultimo_presentado_ >= periodo_presentar_ns() - HOLGURA_PANTALLA_NS) {
    bool quiere = monitor_.abierto() ? monitor_.cambiado(false)
                                     : !monitor_.fallido() && (abre_ya_ || monitor_.hay_algo_dibujado());
    if (quiere && (monitor_.abierto() || abre_monitor())) {
      ultimo_presentado_ = reloj_ns();
      ultimo_cuadro_presentado_ = cuadro;
      monitor_.presenta();
    }
  }
  std::int64_t r = tiempo();
  if (r < t) {
    if (!espera_hasta(t)) return;
  } else if (r - t > RETRASO_MAXIMO_NS) {
    inicio_ += r - t;
  }
  umbral_ = std::clamp<std::int64_t>(hasta_retrazado(t), 1, UMBRAL_NS);
}

// The debt passed the threshold: present if a frame is due, then sleep
// what is left of the debt once the lag is made up.
// A program that polls the keyboard or the mouse again and again with
// nothing between (a menu, a pause) is waiting for input: as an
// emulator's idle detection does, each such poll sleeps until an event
// comes or a few milliseconds pass, and the machine's clock moves on by
// that much, instead of the loop spinning through its period time.
void VENTANA::sondeo() {
  const std::int64_t entre = cobrado_ - cobrado_al_sondear_;
  cobrado_al_sondear_ = cobrado_;
  if (entre > 2 * (costes().raton + costes().teclado) || esperado_) {
    esperado_ = false;
    sondeos_seguidos_ = 0;
    return;
  }
  if (++sondeos_seguidos_ < SONDEOS_OCIOSOS || haz_) return;
  const std::int64_t fin = tiempo() + std::max<std::int64_t>(deuda_, 0) + SIESTA_NS;
  deuda_ = 0;
  umbral_ = UMBRAL_NS;
  const int teclas = maquina().teclas_cuantas;
  const MAQUINA& m = maquina();
  const int x = m.raton_x, y = m.raton_y, b = m.raton_botones;
  while (tiempo() < fin) {
    if (!atiende_eventos()) return;
    if (m.teclas_cuantas != teclas || m.raton_x != x || m.raton_y != y || m.raton_botones != b) break;
    intenta_presentar();
    std::int64_t t = tiempo();
    std::int64_t despierta = std::min(fin, teclado_.proxima_repeticion());
    if (proxima_ > t && !pantalla_quieta()) despierta = std::min(despierta, proxima_);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms_reales(despierta - t))) maneja(e);
  }
}

void VENTANA::servicio() {
  visto_igual_ = false;
  if (!haz_ && sondeando(tiempo() + deuda_ - retraso_)) entra_en_haz();
  if (haz_) {
    servicio_haz();
    return;
  }
  umbral_ = UMBRAL_NS;
  const std::int64_t recupera = std::min(retraso_, deuda_);
  retraso_ -= recupera;
  const std::int64_t fin = tiempo() + deuda_ - recupera;
  if (!atiende_eventos()) return;
  intenta_presentar();  // composed at the program's time: the debt still counts
  deuda_ = 0;
  if (espera_hasta(fin)) arrastra_retraso(fin);
}

// A wait that ended late (a present, the last look at the events, a slow
// wake-up) leaves the machine's clock at its deadline, behind the real
// one: the lag is made up from the period time charged next, so the
// lateness of a step's many short waits does not add up. A long stall
// is forgiven.
void VENTANA::arrastra_retraso(std::int64_t fin) {
  std::int64_t tarde = tiempo() - fin;
  if (tarde <= 0) return;
  retraso_ += tarde;
  if (retraso_ > RETRASO_MAXIMO_NS) {
    inicio_ += retraso_;
    retraso_ = 0;
  }
}

// Would a frame be presented now? Moves the next frame on when not.
bool VENTANA::quiere_presentar(std::int64_t t) {
  bool quiere = monitor_.abierto() ? monitor_.cambiado(visto_igual_)
                                   : !monitor_.fallido() && (abre_ya_ || monitor_.hay_algo_dibujado());
  if (!quiere) {
    proxima_ = t + periodo_presentar_ns();
    visto_igual_ = monitor_.abierto();
  }
  return quiere;
}

bool VENTANA::abre_monitor() {
  std::int64_t t0 = reloj_maquina();
  bool abierto = monitor_.abre();
  inicio_ += reloj_maquina() - t0;  // opening the window takes none of the program's time
  return abierto;
}

// Presents if a frame is due and there is something new to show. What
// the present costs is the machine's lag, never a reason to skip it.
void VENTANA::intenta_presentar() {
  if (haz_ || muda()) return;  // only in the vertical blanking, by servicio_haz
  std::int64_t t = tiempo();
  if (t < proxima_ || !quiere_presentar(t)) return;
  // Faster than played, no more frames than the display shows.
  if (velocidad_ != 1 && reloj_ns() - presentado_real_ < monitor_.periodo_pantalla_ns() - HOLGURA_PANTALLA_NS) return;
  if (!monitor_.abierto() && !abre_monitor()) return;
  monitor_.presenta();
  presentado_real_ = reloj_ns();
  proxima_ += periodo_presentar_ns();
  if (proxima_ <= t) proxima_ = t + periodo_presentar_ns();
}

// Sleeps to the machine time `fin`, taking events and presenting frames
// on the way. False when the machine was stopped meanwhile (the window's
// close action may do that): then nothing of this object may be touched.
bool VENTANA::espera_hasta(std::int64_t fin) {
  for (;;) {
    if (!atiende_eventos()) return false;
    std::int64_t t = tiempo();
    if (t >= fin) return true;
    intenta_presentar();
    t = tiempo();
    if (t >= fin) return true;
    std::int64_t despierta = std::min({fin, t + DESPIERTA_NS, teclado_.proxima_repeticion()});
    if (proxima_ > t && !pantalla_quieta()) despierta = std::min(despierta, proxima_);
    if (despierta < fin) {
      duerme_hasta_ns(a_real(inicio_ + despierta));
      continue;
    }
    // The end of the wait: a long sleep wakes late by more than a short
    // one, so first sleep to a millisecond before it, then to just
    // before it by what waking usually takes, and spin what is left.
    std::int64_t absoluto = a_real(inicio_ + fin);
    if (absoluto - reloj_ns() > 2 * ULTIMO_TRAMO_NS) duerme_hasta_ns(absoluto - ULTIMO_TRAMO_NS);
    std::int64_t dormir = absoluto - giro_ns_;
    if (dormir > reloj_ns()) {
      duerme_hasta_ns(dormir);
      std::int64_t tarde = reloj_ns() - dormir;
      giro_ns_ = std::clamp((giro_ns_ * 7 + tarde) / 8, GIRO_MINIMO_NS, GIRO_MAXIMO_NS);
    }
    while (reloj_ns() < absoluto) {}
    return atiende_eventos();
  }
}

}  // namespace pc::interno::ventana
