// The real machine: real time, a window, keyboard, mouse and speaker.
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
#ifdef __linux__
#include <sys/prctl.h>
#endif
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
#include "ventana_prueba.h"

namespace pc::interno {
namespace ventana {

std::int64_t reloj_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

namespace {

constexpr std::int64_t UMBRAL_NS = 1000000;        // debt slept off beyond this
constexpr int SONDEOS_OCIOSOS = 100;               // polls in a row with nothing between: waiting for input
constexpr std::int64_t SIESTA_NS = 10000000;       // ... then each poll sleeps this, or to an event
constexpr std::int64_t DESPIERTA_NS = 20000000;    // events taken at least this often
constexpr std::int64_t ENTRE_EVENTOS_NS = 500000;  // ... and at most this often
constexpr std::int64_t ULTIMO_TRAMO_NS = 1000000;
constexpr std::int64_t GIRO_MINIMO_NS = 1000, GIRO_MAXIMO_NS = 200000;
constexpr std::int64_t HOLGURA_PANTALLA_NS = 1000000;   // a frame this early still waits for the display's next
constexpr std::int64_t SONDEO_CUADROS = 2;              // the beam is followed this many frames after a poll
constexpr std::int64_t RETRASO_MAXIMO_NS = 50000000;    // a lag beyond this is forgiven, not made up
constexpr std::int64_t AVISO_AJUSTES_NS = 10000000000;  // the title tells of faulty settings this long
constexpr int VELOCIDAD_MAXIMA = 1000;                  // "as fast as the host can": sleeps are next to nothing

void duerme_hasta_ns(std::int64_t absoluto) {
  timespec t{static_cast<time_t>(absoluto / 1000000000), static_cast<long>(absoluto % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
}

class VENTANA;
VENTANA* activa = nullptr;

class VENTANA final : public BACKEND {
 public:
  VENTANA() : inicio_(reloj_ns()) {
    activa = this;
    const AJUSTES& a = ajustes();
    silencio_ = a.silencio || (a.recordar_silencio && lee_estado().silencio);
    altavoz_.nivel(silencio_ ? 0 : a.volumen);
    // Pads already plugged in arrive as added, like those plugged in later.
    if (a.mando) mandos_abiertos_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (lineas_de_ajustes() > 0) aviso_ajustes_hasta_ = reloj_ns() + AVISO_AJUSTES_NS;
    pon_titulo();
  }
  ~VENTANA() override {
    cierra();
    if (activa == this) activa = nullptr;
  }

  // Everything SDL holds for this machine; safe to call twice. On a lost
  // display the window and the video are only forgotten.
  void cierra() {
    guarda_lo_visto();
    for (SDL_GameController*& m : mandos_)
      if (m) {
        SDL_GameControllerClose(m);
        m = nullptr;
      }
    if (mandos_abiertos_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    mandos_abiertos_ = false;
    monitor_.cierra();
    altavoz_.cierra();
    if (video_ && !pantalla_perdida()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_ = false;
  }

  std::int64_t ahora_ns() override { return base() + deuda_ - retraso_; }

  void cobra_ns(std::int64_t ns) override {
    deuda_ += ns;
    cobrado_ += ns;
    if (deuda_ >= umbral_) servicio();
  }

  void espera_ns(std::int64_t ns) override {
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

  void espera_tecla() override {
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

  void espera_grabada(std::int64_t ns) override {
    actualiza_velocidad();
    if (velocidad_ != VELOCIDAD_MAXIMA && !muda()) espera_ns(ns);
  }

  void pausa(bool) override { pon_titulo(); }

  void tono(unsigned hercios) override {
    if (hercios != 0 && !altavoz_.preparado()) {
      // Opening the sound card is the machine's business, not the program's time.
      std::int64_t t0 = reloj_maquina();
      altavoz_.prepara();
      inicio_ += reloj_maquina() - t0;
    }
    altavoz_.tono(velocidad_ == 1 ? hercios : 0, a_real(inicio_ + ahora_ns()));
  }

  void raton_mueve(int x, int y) override {
    if (!muda()) monitor_.mueve_puntero(x, y);
  }
  void raton_visible(bool visible) override {
    if (!muda()) monitor_.puntero_visible(visible);
  }
  void modo_cambiado() override { monitor_.repinta(); }
  void de_salida() override { saliendo_ = despedida_ = true; }

  // Where nobody sees what the program prints (a Windows program started
  // from Explorer), the window shows the exit screen for a while, as it
  // shows a load error: eight seconds, or until a key, a click or a close.
  void muestra_despedida() {
    if (!despedida_ || salida_a_la_vista() || pantalla_perdida() || !monitor_.abierto()) return;
    despedida_ = saliendo_ = false;
    monitor_.presenta();
    const std::int64_t hasta = reloj_ns() + 8000000000LL;
    SDL_Event e;
    while (reloj_ns() < hasta && !senal_de_cierre()) {
      if (!SDL_WaitEventTimeout(&e, 50)) continue;
      if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_QUIT) break;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) break;
      if (e.type == SDL_WINDOWEVENT) monitor_.presenta();
    }
    saliendo_ = true;
  }

  bool presenta_ahora() {
    if (muda()) return false;
    if (!monitor_.abierto() && !abre_monitor()) return false;
    monitor_.presenta();
    return true;
  }
  SDL_Window* ventana() const { return monitor_.ventana(); }
  bool pantalla_completa() const { return monitor_.pantalla_completa(); }
  bool formato_audio(int& hercios, int& canales, int& formato) const {
    return altavoz_.formato(hercios, canales, formato);
  }
  std::int64_t saltos_altavoz_ns() const { return altavoz_.saltos_ns(); }

 private:
  // The window shows nothing new and takes no events: the program is
  // leaving, or the display is gone.
  bool muda() const { return saliendo_ || pantalla_perdida(); }

  // The real clock on the machine's scale: where the machine's time with
  // the debt paid stands, but while the beam is followed.
  std::int64_t tiempo() const { return reloj_maquina() - inicio_; }

  // The real clock on the machine's scale, faster in a fast playback, and
  // back: a moment of the machine's as the real clock's.
  std::int64_t reloj_maquina() const { return maquina_base_ + (reloj_ns() - real_base_) * velocidad_; }
  std::int64_t a_real(std::int64_t maquina) const { return real_base_ + (maquina - maquina_base_) / velocidad_; }
  // Milliseconds of real time for a wait of `ns` on the machine's clock,
  // as SDL's event wait takes them.
  int ms_reales(std::int64_t ns) const {
    std::int64_t ms = (ns / velocidad_ + 999999) / 1000000;
    return static_cast<int>(std::clamp<std::int64_t>(ms, velocidad_ == 1 ? 1 : 0, 10));
  }

  // The playback's speed as it now stands: the clock goes on from where it
  // is at the new rate, with no leap.
  void actualiza_velocidad() {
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
  // The machine's time with the debt paid.
  std::int64_t base() const { return haz_ ? virtual_ : tiempo(); }

  static std::int64_t periodo_ns() {
    const MAQUINA& m = maquina();
    std::int64_t p = m.linea_ns * m.lineas_total;
    return p > 0 ? p : 14268000;
  }
  // Frames are presented at the beam's rate or the display's, the slower.
  std::int64_t periodo_presentar_ns() const { return std::max(periodo_ns(), monitor_.periodo_pantalla_ns()); }

  // Has the program read port 3DAh lately?
  static bool sondeando(std::int64_t t) {
    std::int64_t ultimo = ultimo_sondeo_haz_ns();
    return ultimo >= 0 && t - ultimo < SONDEO_CUADROS * periodo_ns();
  }

  // The machine's clock becomes its own from its present time on; a lag
  // goes with it, to be made up by the beam's sleeps.
  void entra_en_haz() {
    virtual_ = tiempo() - retraso_;
    retraso_ = 0;
    haz_ = true;
  }

  // Back to the real clock with no leap: a lag is forgiven, a lead is
  // owed as debt.
  void sal_del_haz() {
    if (!haz_) return;
    haz_ = false;
    std::int64_t r = tiempo();
    if (r > virtual_) inicio_ += r - virtual_;
    else deuda_ += virtual_ - r;
    umbral_ = UMBRAL_NS;
  }

  // Machine time from t to just after the next vertical retrace begins.
  static std::int64_t hasta_retrazado(std::int64_t t) {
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
  void servicio_haz() {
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
    if (!muda() && linea_haz(t) >= m.retrazado_desde && cuadro != ultimo_cuadro_presentado_ &&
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
  void sondeo() override {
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

  void servicio() {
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
  void arrastra_retraso(std::int64_t fin) {
    std::int64_t tarde = tiempo() - fin;
    if (tarde <= 0) return;
    retraso_ += tarde;
    if (retraso_ > RETRASO_MAXIMO_NS) {
      inicio_ += retraso_;
      retraso_ = 0;
    }
  }

  // Would a frame be presented now? Moves the next frame on when not.
  bool quiere_presentar(std::int64_t t) {
    bool quiere = monitor_.abierto() ? monitor_.cambiado(visto_igual_)
                                     : !monitor_.fallido() && (abre_ya_ || monitor_.hay_algo_dibujado());
    if (!quiere) {
      proxima_ = t + periodo_presentar_ns();
      visto_igual_ = monitor_.abierto();
    }
    return quiere;
  }

  // While the program waits, a screen found unchanged stays so: no need to
  // wake for its frames.
  bool pantalla_quieta() const { return visto_igual_ && monitor_.quieto(); }

  bool abre_monitor() {
    std::int64_t t0 = reloj_maquina();
    bool abierto = monitor_.abre();
    inicio_ += reloj_maquina() - t0;  // opening the window takes none of the program's time
    return abierto;
  }

  // Presents if a frame is due and there is something new to show. What
  // the present costs is the machine's lag, never a reason to skip it.
  void intenta_presentar() {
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
  bool espera_hasta(std::int64_t fin) {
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

  // Takes every waiting event. False when the machine was stopped meanwhile.
  // "ZUM-BEL"; "ZUM-BEL — pausa" while play stands paused, when the
  // settings ask; for the first seconds after a start with faulty
  // settings, where to read about them: a player started from the desktop
  // has no terminal to see the messages on.
  void pon_titulo() {
    std::string titulo = "ZUM-BEL";
    if (maquina().en_pausa) {
      titulo += " \xE2\x80\x94 pausa";
    } else if (aviso_ajustes_hasta_ != 0 && reloj_ns() < aviso_ajustes_hasta_) {
      const long n = lineas_de_ajustes();
      const std::string& log = fichero_registro();
      titulo += " \xE2\x80\x94 " + std::to_string(n) + (n == 1 ? " fault" : " faults") + " in the settings: see " +
                (log.empty() ? std::string("standard error") : log);
    } else {
      aviso_ajustes_hasta_ = 0;
      const std::string nota = nota_titulo();
      if (!nota.empty()) titulo += " \xE2\x80\x94 " + nota;
    }
    // A playback watched faster than it was played says so.
    if (velocidad_ == VELOCIDAD_MAXIMA) titulo += " \xE2\x80\x94 playback, fastest";
    else if (velocidad_ != 1) titulo += " \xE2\x80\x94 playback \xC3\x97" + std::to_string(velocidad_);
    monitor_.titulo(titulo);
  }

  bool atiende_eventos() {
    actualiza_velocidad();
    std::int64_t real = reloj_ns();
    if (aviso_ajustes_hasta_ != 0 || cambios_nota_titulo() != nota_vista_) {
      nota_vista_ = cambios_nota_titulo();
      pon_titulo();
    }
    if (!muda() && real - ultimos_eventos_ >= ENTRE_EVENTOS_NS) {
      ultimos_eventos_ = real;
      SDL_PumpEvents();
      SDL_Event e;
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) maneja(e);
    }
    teclado_.repite(base());
    if (senal_de_cierre()) cierre_pedido_ = true;
    if (!cierre_pedido_) return true;
    cierre_pedido_ = false;
    if (cerrando_) return true;
    cerrando_ = true;
    VENTANA* yo = this;
    ventana_cerrada();
    if (activa != yo) return false;
    cerrando_ = false;
    visto_igual_ = false;  // the close action may have drawn
    return true;
  }

  void maneja(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: cierre_pedido_ = true; break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: cierre_pedido_ = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            teclado_.suelta_todo();
            if (ajustes().parar_sin_foco) parado_sin_foco();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            monitor_.repinta();
            proxima_ = std::min(proxima_, tiempo());
            break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
        switch (teclado_.maneja(e, base())) {
          case ATAJO::PANTALLA_COMPLETA: monitor_.alterna_pantalla_completa(); break;
          case ATAJO::CAPTURA: captura(); break;
          case ATAJO::SILENCIO: alterna_silencio(); break;
          case ATAJO::MAS_DEPRISA: cambia_velocidad_reproduccion(+1); break;
          case ATAJO::MAS_DESPACIO: cambia_velocidad_reproduccion(-1); break;
          case ATAJO::NINGUNO: break;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION: mando(e); break;
      case SDL_MOUSEMOTION: raton_en(e.motion.x, e.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                  : e.button.button == SDL_BUTTON_RIGHT  ? 2
                  : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                         : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN) botones_ |= bit;
        else botones_ &= ~bit;
        raton_en(e.button.x, e.button.y);
        break;
      }
      default: break;
    }
  }

  // A pad plugged in or out, its buttons and its left stick.
  void mando(const SDL_Event& e) {
    switch (e.type) {
      case SDL_CONTROLLERDEVICEADDED:
        for (SDL_GameController*& m : mandos_)
          if (!m) {
            m = SDL_GameControllerOpen(e.cdevice.which);
            break;
          }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        for (SDL_GameController*& m : mandos_)
          if (m && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m)) == e.cdevice.which) {
            SDL_GameControllerClose(m);
            m = nullptr;
            mando_suelto();
          }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        static const std::pair<Uint8, BOTON_MANDO> BOTONES[] = {
            {SDL_CONTROLLER_BUTTON_A, BOTON_MANDO::A},
            {SDL_CONTROLLER_BUTTON_B, BOTON_MANDO::B},
            {SDL_CONTROLLER_BUTTON_X, BOTON_MANDO::X},
            {SDL_CONTROLLER_BUTTON_Y, BOTON_MANDO::Y},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, BOTON_MANDO::LB},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, BOTON_MANDO::RB},
            {SDL_CONTROLLER_BUTTON_START, BOTON_MANDO::START},
            {SDL_CONTROLLER_BUTTON_DPAD_UP, BOTON_MANDO::ARRIBA},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, BOTON_MANDO::ABAJO},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, BOTON_MANDO::IZQUIERDA},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, BOTON_MANDO::DERECHA},
        };
        for (const auto& [sdl, boton] : BOTONES)
          if (e.cbutton.button == sdl) mando_boton(boton, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) mando_eje(EJE_MANDO::X, e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) mando_eje(EJE_MANDO::Y, e.caxis.value);
        break;
      default: break;
    }
  }

  // The window's place and size, and the mute, for the next run.
  void guarda_lo_visto() {
    const AJUSTES& a = ajustes();
    if (!monitor_.abierto() && !silencio_cambiado_) return;
    ESTADO e = lee_estado();
    if (a.recordar_ventana && monitor_.geometria(e.x, e.y, e.ancho, e.alto)) e.hay_ventana = true;
    e.silencio = a.recordar_silencio && silencio_;
    guarda_estado(e);
    silencio_cambiado_ = false;
  }

  void alterna_silencio() {
    silencio_ = !silencio_;
    silencio_cambiado_ = true;
    altavoz_.nivel(silencio_ ? 0 : ajustes().volumen);
  }

  // The window was left: the whole PC stops, its clock, its beam and its
  // speaker, until the window has the focus again (or is closed). The
  // picture it showed stays, shown again when uncovered.
  void parado_sin_foco() {
    const unsigned sonando = maquina().tono_hz;
    if (sonando != 0) altavoz_.tono(0, a_real(inicio_ + ahora_ns()));
    teclado_.suelta_todo();
    std::int64_t desde = reloj_maquina();
    for (;;) {
      SDL_Event e;
      bool hay = SDL_WaitEventTimeout(&e, 50) != 0;
      // The machine's clock does not move meanwhile.
      std::int64_t r = reloj_maquina();
      inicio_ += r - desde;
      desde = r;
      if (senal_de_cierre()) cierre_pedido_ = true;
      if (cierre_pedido_) break;
      if (!hay) continue;
      if (e.type == SDL_QUIT) cierre_pedido_ = true;
      else if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) cierre_pedido_ = true;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          monitor_.repinta();
          if (monitor_.abierto()) monitor_.presenta();
        }
      } else if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) {
        mando(e);  // pads come and go meanwhile; their buttons are not the PC's now
      }
      if (cierre_pedido_) break;
    }
    inicio_ += reloj_maquina() - desde;
    ultimos_eventos_ = 0;
    if (sonando != 0 && velocidad_ == 1) altavoz_.tono(sonando, a_real(inicio_ + ahora_ns()));
    monitor_.repinta();
  }

  void raton_en(int wx, int wy) {
    int x, y;
    monitor_.a_pantalla(wx, wy, x, y);
    llega_raton(x, y, botones_);
  }

  // F12: the screen as a PNG in the screenshots' folder (the current one
  // by default), under the first name nothing holds (a link to nowhere
  // holds its name too). A screenshot that fails leaves nothing.
  static void captura() {
    const std::string& carpeta = ajustes().carpeta_capturas;
    if (carpeta != ".") crea_carpetas(carpeta);
    for (int n = 1; n <= 9999; ++n) {
      char nombre[32];
      std::snprintf(nombre, sizeof nombre, "zumbel-%04d.png", n);
      std::string fichero = carpeta == "." ? nombre : carpeta + "/" + nombre;
      std::error_code e;
      if (std::filesystem::exists(std::filesystem::symlink_status(fichero, e))) continue;
      switch (captura_png(fichero.c_str())) {
        case NUEVO::LIBRE: return;
        case NUEVO::OCUPADO: continue;  // taken meanwhile by another copy
        case NUEVO::FALLO:
          std::fprintf(stderr, "ZUM-BEL: cannot save the screenshot %s: %s\n", fichero.c_str(), std::strerror(errno));
          return;
      }
    }
  }

  std::int64_t inicio_;
  std::int64_t deuda_ = 0, umbral_ = UMBRAL_NS;
  // Period time charged since the start, at the last input poll, and the
  // polls in a row with nothing else between; a wait since the last poll.
  std::int64_t cobrado_ = 0, cobrado_al_sondear_ = 0;
  int sondeos_seguidos_ = 0;
  bool esperado_ = false;
  std::int64_t retraso_ = 0;  // how far the machine's clock is behind the real one
  std::int64_t proxima_ = 0;  // machine time the next frame is due
  bool haz_ = false;          // the beam is followed: the machine's clock is its own
  std::int64_t virtual_ = 0;  // ... and stands here, debt paid
  std::int64_t ultimo_presentado_ = 0, ultimo_cuadro_presentado_ = -1;  // real clock; beam frame
  std::int64_t giro_ns_ = 20000;
  std::int64_t ultimos_eventos_ = 0;  // monotonic clock of the last look at the event queue
  bool abre_ya_ = false;
  bool visto_igual_ = false;  // the screen was found unchanged and the program has not run since
  bool video_ = true;
  bool saliendo_ = false, despedida_ = false;
  bool cierre_pedido_ = false, cerrando_ = false;
  bool silencio_ = false, silencio_cambiado_ = false;
  bool mandos_abiertos_ = false;
  SDL_GameController* mandos_[4] = {};
  int botones_ = 0;
  std::int64_t aviso_ajustes_hasta_ = 0;  // real time; 0: no notice in the title
  // The machine's clock runs `velocidad_` times the real one's rate since
  // it stood at maquina_base_ with the real one at real_base_.
  int velocidad_ = 1;
  std::int64_t real_base_ = 0, maquina_base_ = 0;
  std::int64_t presentado_real_ = 0;  // real clock of the last frame presented outside the beam
  unsigned nota_vista_ = 0;           // the title note last put in the title
  MONITOR monitor_;
  TECLADO teclado_;
  ALTAVOZ altavoz_;
};

// At the process's end, with the status it ends with: what SDL holds is
// closed, but never on a lost display.
void al_salir(int estado, void*) {
  fin_del_proceso(estado);
  if (activa) activa->muestra_despedida();
  if (activa) activa->cierra();
  if (!pantalla_perdida()) SDL_Quit();
}

}  // namespace
}  // namespace ventana

std::unique_ptr<BACKEND> crea_backend_ventana() {
#ifdef __linux__
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // sleeps end when asked, not 50 us later
#endif
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // With no display SDL falls back to drivers that show nothing and take
  // no keys: a window there would wait for ever, so they serve only when
  // asked for by name. A display that refuses a connection now and then
  // gets a few tries.
  auto invisible = [] {
    const char* conductor = SDL_GetCurrentVideoDriver();
    return conductor && (std::strcmp(conductor, "offscreen") == 0 || std::strcmp(conductor, "dummy") == 0) &&
           !std::getenv("SDL_VIDEODRIVER");
  };
  bool abierto = false;
  for (int intento = 0; intento < 3 && !abierto; ++intento) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    abierto = !invisible();
    if (!abierto) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (!abierto) return nullptr;
  ventana::vigila_conexion();
  if (SDL_GetNumVideoDisplays() < 1) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // How the window will draw is found out now, before the program runs:
  // opening it when first needed then takes milliseconds, not the program's
  // first second on screen.
  ventana::elige_pintor();
  static bool registrado = false;
  if (!registrado) {
    registrado = true;
#ifdef _WIN32
    std::atexit([] { ventana::al_salir(0, nullptr); });  // no lost display to end on Windows
#else
    on_exit(ventana::al_salir, nullptr);
#endif
  }
  return std::make_unique<ventana::VENTANA>();
}

namespace prueba_ventana {

void* ventana() { return ventana::activa ? ventana::activa->ventana() : nullptr; }

bool presenta_ahora() { return ventana::activa && ventana::activa->presenta_ahora(); }

bool pantalla_completa() { return ventana::activa && ventana::activa->pantalla_completa(); }

bool formato_audio(int& hercios, int& canales, int& formato) {
  return ventana::activa && ventana::activa->formato_audio(hercios, canales, formato);
}

std::int64_t saltos_altavoz_ns() { return ventana::activa ? ventana::activa->saltos_altavoz_ns() : 0; }

}  // namespace prueba_ventana
}  // namespace pc::interno
