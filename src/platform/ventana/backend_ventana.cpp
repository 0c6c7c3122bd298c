// The real machine: real time, a window, keyboard, mouse and speaker.
// (The clock and its pacing: ventana_ritmo.cpp; the events: ventana_eventos.cpp.)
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
#include "ventana_prueba.h"

namespace pc::interno {
namespace ventana {

std::int64_t reloj_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

VENTANA* activa = nullptr;

VENTANA::VENTANA() : inicio_(reloj_ns()) {
  activa = this;
  const AJUSTES& a = ajustes();
  silencio_ = a.silencio || (a.recordar_silencio && lee_estado().silencio);
  altavoz_.nivel(silencio_ ? 0 : a.volumen);
  // Pads already plugged in arrive as added, like those plugged in later.
  if (a.mando) mandos_abiertos_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (lineas_de_ajustes() > 0) aviso_ajustes_hasta_ = reloj_ns() + AVISO_AJUSTES_NS;
  pon_titulo();
}

VENTANA::~VENTANA() {
  cierra();
  if (activa == this) activa = nullptr;
}

// Everything SDL holds for this machine; safe to call twice. On a lost
// display the window and the video are only forgotten.
void VENTANA::cierra() {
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

void VENTANA::tono(unsigned hercios) {
  if (hercios != 0 && !altavoz_.preparado()) {
    // Opening the sound card is the machine's business, not the program's time.
    std::int64_t t0 = reloj_maquina();
    altavoz_.prepara();
    inicio_ += reloj_maquina() - t0;
  }
  altavoz_.tono(velocidad_ == 1 ? hercios : 0, a_real(inicio_ + ahora_ns()));
}

void VENTANA::raton_mueve(int x, int y) {
  if (!muda()) monitor_.mueve_puntero(x, y);
}

void VENTANA::raton_visible(bool visible) {
  if (!muda()) monitor_.puntero_visible(visible);
}

// Where nobody sees what the program prints (a Windows program started
// from Explorer), the window shows the exit screen for a while, as it
// shows a load error: eight seconds, or until a key, a click or a close.
void VENTANA::muestra_despedida() {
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

bool VENTANA::presenta_ahora() {
  if (muda()) return false;
  if (!monitor_.abierto() && !abre_monitor()) return false;
  monitor_.presenta();
  return true;
}

bool VENTANA::formato_audio(int& hercios, int& canales, int& formato) const {
  return altavoz_.formato(hercios, canales, formato);
}

// "ZUM-BEL"; "ZUM-BEL — pausa" while play stands paused, when the
// settings ask; for the first seconds after a start with faulty
// settings, where to read about them: a player started from the desktop
// has no terminal to see the messages on.
void VENTANA::pon_titulo() {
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

// The window's place and size, and the mute, for the next run.
void VENTANA::guarda_lo_visto() {
  const AJUSTES& a = ajustes();
  if (!monitor_.abierto() && !silencio_cambiado_) return;
  ESTADO e = lee_estado();
  if (a.recordar_ventana && monitor_.geometria(e.x, e.y, e.ancho, e.alto)) e.hay_ventana = true;
  e.silencio = a.recordar_silencio && silencio_;
  guarda_estado(e);
  silencio_cambiado_ = false;
}

namespace {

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
