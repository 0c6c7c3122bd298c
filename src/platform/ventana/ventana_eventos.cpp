// The window's events: the keys and their shortcuts (full screen, F12's
// screenshot, the mute), the mouse, the pad, the focus lost and regained,
// the window closed or a closing signal taken.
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

// Takes every waiting event. False when the machine was stopped meanwhile.
bool VENTANA::atiende_eventos() {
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

void VENTANA::maneja(const SDL_Event& e) {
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
void VENTANA::mando(const SDL_Event& e) {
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

void VENTANA::alterna_silencio() {
  silencio_ = !silencio_;
  silencio_cambiado_ = true;
  altavoz_.nivel(silencio_ ? 0 : ajustes().volumen);
}

// The window was left: the whole PC stops, its clock, its beam and its
// speaker, until the window has the focus again (or is closed). The
// picture it showed stays, shown again when uncovered.
void VENTANA::parado_sin_foco() {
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

void VENTANA::raton_en(int wx, int wy) {
  int x, y;
  monitor_.a_pantalla(wx, wy, x, y);
  llega_raton(x, y, botones_);
}

// F12: the screen as a PNG in the screenshots' folder (the current one
// by default), under the first name nothing holds (a link to nowhere
// holds its name too). A screenshot that fails leaves nothing.
void VENTANA::captura() {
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

}  // namespace pc::interno::ventana
