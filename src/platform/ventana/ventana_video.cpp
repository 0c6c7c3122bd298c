// The monitor: a resizable window titled "ZUM-BEL" showing the current
// mode at the shape a 4:3 monitor gave it, black bars around it when the
// window has another shape.
//
// Where OpenGL is only a software rasteriser (a virtual X server, a machine
// with no GPU driver) SDL's own software renderer draws instead, straight
// into the window's shared-memory image: a GL rasteriser stretching and
// swapping the whole window costs several milliseconds and several cores
// per frame.
#include <SDL_syswm.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "componer.h"
#include "maquina.h"
#include "ventana_interna.h"
#include "ventana_prueba.h"
#include "video.h"

namespace pc::interno::ventana {

namespace {

// What the window's tests asked to see of the frames, or to make them cost.
prueba_ventana::OBSERVADOR observador = nullptr;
void* observador_datos = nullptr;
std::atomic<std::int64_t> retraso_prueba_ns{0};

bool todo_igual(const std::uint8_t* p, std::size_t n, std::uint8_t valor) {
  return n == 0 || (p[0] == valor && std::memcmp(p, p + 1, n - 1) == 0);
}

// The text cursor's blink phase, as the picture composes it.
bool fase_parpadeo(std::int64_t t) {
  const MAQUINA& m = maquina();
  std::int64_t cuadro_ns = m.linea_ns * m.lineas_total;
  return cuadro_ns > 0 && (t / (cuadro_ns * 8)) % 2 == 0;
}

}  // namespace

SDL_Rect caja_43(int ancho, int alto) {
  SDL_Rect r{0, 0, ancho, alto};
  if (static_cast<long>(ancho) * 3 > static_cast<long>(alto) * 4) r.w = alto * 4 / 3;
  else r.h = ancho * 3 / 4;
  r.x = (ancho - r.w) / 2;
  r.y = (alto - r.h) / 2;
  return r;
}

SDL_Rect caja_entera(int ancho, int alto) {
  int veces = std::min(ancho / ANCHO16, alto / ALTO16);
  if (veces < 1) return caja_43(ancho, alto);
  return {(ancho - ANCHO16 * veces) / 2, (alto - ALTO16 * veces) / 2, ANCHO16 * veces, ALTO16 * veces};
}

namespace {

// Part of a window there would be on some display: one remembered on a
// monitor since unplugged opens centred instead.
bool en_algun_escritorio(int x, int y, int ancho, int alto) {
  SDL_Rect ventana{x, y, ancho, alto}, escritorio, comun;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
    if (SDL_GetDisplayBounds(i, &escritorio) == 0 && SDL_IntersectRect(&ventana, &escritorio, &comun) &&
        comun.w >= 64 && comun.h >= 64)
      return true;
  return false;
}

}  // namespace

SDL_Rect MONITOR::caja(int ancho, int alto) {
  return ajustes().escalado == ESCALADO::ENTERO ? caja_entera(ancho, alto) : caja_43(ancho, alto);
}

MONITOR::MONITOR() { std::memcpy(dac_inicial_, maquina().dac, sizeof dac_inicial_); }

MONITOR::~MONITOR() { cierra(); }

bool MONITOR::abre() {
  if (ventana_ || fallido_) return ventana_ != nullptr;
  const AJUSTES& a = ajustes();
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, ancho, alto;
  if (a.ancho > 0) {
    ancho = a.ancho;
    alto = a.alto;
  } else if (a.escala > 0) {
    ancho = ANCHO16 * a.escala;
    alto = ALTO16 * a.escala;
  } else {
    // The largest whole multiple of 640 x 480 that fits the desktop.
    int veces = 1;
    SDL_Rect util;
    if (SDL_GetDisplayUsableBounds(0, &util) == 0) {
      int v = util.w / ANCHO16 < util.h / ALTO16 ? util.w / ANCHO16 : util.h / ALTO16;
      if (v > veces) veces = v;
    }
    ancho = ANCHO16 * veces;
    alto = ALTO16 * veces;
  }
  if (a.recordar_ventana) {
    ESTADO e = lee_estado();
    if (e.hay_ventana && en_algun_escritorio(e.x, e.y, e.ancho, e.alto)) {
      x = e.x;
      y = e.y;
      if (a.ancho == 0 && a.escala == 0) {
        ancho = e.ancho;
        alto = e.alto;
      }
    }
  }
  Uint32 banderas = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (a.pantalla_completa) banderas |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  ventana_ = SDL_CreateWindow("ZUM-BEL", x, y, ancho, alto, banderas);
  if (!ventana_ || !crea_pintor()) {
    cierra();
    fallido_ = true;
    return false;
  }
  SDL_DisplayMode modo;
  if (SDL_GetWindowDisplayMode(ventana_, &modo) == 0 && modo.refresh_rate > 0)
    periodo_pantalla_ns_ = 1000000000LL / modo.refresh_rate;
  SDL_SetWindowMinimumSize(ventana_, ANCHO256, ALTO256);
  puntero_visible(maquina().raton_contador == 0);
  SDL_StartTextInput();
  return true;
}

namespace {

// The GL behind an accelerated renderer rasterises on the CPU.
bool gl_por_programa(const char* nombre) {
  return std::strstr(nombre, "llvmpipe") || std::strstr(nombre, "softpipe") ||
         std::strstr(nombre, "Software Rasterizer") || std::strstr(nombre, "SWR") || std::strstr(nombre, "swrast");
}

const char* nombre_gl() {
  using LEE_CADENA = const unsigned char* (*)(unsigned);
  auto lee = reinterpret_cast<LEE_CADENA>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* nombre = lee ? lee(0x1F01) : nullptr;  // GL_RENDERER
  return reinterpret_cast<const char*>(nombre);
}

bool renderer_gl_por_programa(SDL_Renderer* pintor) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(pintor, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  const char* nombre = nombre_gl();
  return nombre && gl_por_programa(nombre);
}

// Asks a bare GL context on a hidden window: a GL renderer made only to
// find out compiles its shaders first, and on a slow host that held the
// window back well over a second.
// 1: GL on the CPU, 0: GL on a graphics card, -1: no context to ask.
int sondea_gl() {
  SDL_Window* prueba = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!prueba) return -1;
  int resultado = -1;
  if (SDL_GLContext contexto = SDL_GL_CreateContext(prueba)) {
    const char* nombre = nombre_gl();
    if (nombre) resultado = gl_por_programa(nombre) ? 1 : 0;
    SDL_GL_DeleteContext(contexto);
  }
  SDL_DestroyWindow(prueba);
  return resultado;
}

// What sondea_gl found, and on which display: asked once per display.
int gl_en_cpu = -1;
char gl_sondeado_en[256] = "";
bool gl_sondeado = false;

}  // namespace

void elige_pintor() {
  const char* conductor = SDL_GetCurrentVideoDriver();
  const char* pantalla = std::getenv("DISPLAY");
  char donde[sizeof gl_sondeado_en];
  std::snprintf(donde, sizeof donde, "%s %s", conductor ? conductor : "", pantalla ? pantalla : "");
  if (gl_sondeado && std::strcmp(donde, gl_sondeado_en) == 0) return;
  gl_en_cpu = sondea_gl();
  gl_sondeado = true;
  std::memcpy(gl_sondeado_en, donde, sizeof donde);
}

bool MONITOR::crea_pintor() {
  elige_pintor();
  if (gl_en_cpu == 1) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    // No vsync: waiting for the retrace would stall the program.
    pintor_ = SDL_CreateRenderer(ventana_, -1, SDL_RENDERER_ACCELERATED);
    // With no GL context to ask, the renderer made tells.
    if (pintor_ && gl_en_cpu == -1 && renderer_gl_por_programa(pintor_)) {
      SDL_DestroyRenderer(pintor_);
      pintor_ = nullptr;
      // A window once given to GL keeps its visual: start again with a plain one.
      int x, y, w, h;
      SDL_GetWindowPosition(ventana_, &x, &y);
      SDL_GetWindowSize(ventana_, &w, &h);
      SDL_DestroyWindow(ventana_);
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      ventana_ = SDL_CreateWindow("ZUM-BEL", x, y, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                      (ajustes().pantalla_completa ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
      if (!ventana_) return false;
    }
  }
  if (!pintor_) pintor_ = SDL_CreateRenderer(ventana_, -1, SDL_RENDERER_SOFTWARE);
  return pintor_ != nullptr;
}

void MONITOR::cierra() {
  // On a lost display they are only forgotten: destroying them would talk to it.
  if (!pantalla_perdida()) {
    if (textura_) SDL_DestroyTexture(textura_);
    if (pintor_) SDL_DestroyRenderer(pintor_);
    if (ventana_) SDL_DestroyWindow(ventana_);
  }
  textura_ = nullptr;
  pintor_ = nullptr;
  ventana_ = nullptr;
  textura_ancho_ = textura_alto_ = 0;
  hay_ultimo_ = false;
  completa_propia_ = false;
}

bool MONITOR::hay_algo_dibujado() {
  if (dibujado_) return true;
  const MAQUINA& m = maquina();
  bool texto_limpio = m.cursor_columna == 0 && m.cursor_fila == 0;
  for (int f = 0; f < FILAS && texto_limpio; ++f)
    for (int c = 0; c < COLUMNAS && texto_limpio; ++c)
      texto_limpio = m.texto[f][c].caracter == ' ' && m.texto[f][c].atributo == 0x07;
  dibujado_ = m.modo != MODO_TEXTO || !texto_limpio || !todo_igual(&m.vga16[0][0], sizeof m.vga16, 0) ||
              !todo_igual(m.memoria13, sizeof m.memoria13, 0) ||
              std::memcmp(m.dac, dac_inicial_, sizeof dac_inicial_) != 0;
  return dibujado_;
}

// The picture depends on the memory and the registers alone: no colour
// register changed in this frame or the last.
bool MONITOR::estable() const {
  const MAQUINA& m = maquina();
  if (m.memoria_tras_color) return true;  // composed with the registers as they stand
  const CUADRO_HAZ *actual, *anterior;
  cuadros_haz(ahora_ns(), actual, anterior);
  auto quieto = [&m](const CUADRO_HAZ* c) {
    return !c || c->numero < 0 || (c->cambios == 0 && std::memcmp(c->inicio, m.dac, sizeof m.dac) == 0);
  };
  return quieto(actual) && quieto(anterior);
}

bool MONITOR::cambiado(bool memoria_intacta) {
  if (!hay_ultimo_) return true;
  std::int64_t t = ahora_ns();
  if (!estable()) return true;
  const MAQUINA& m = maquina();
  if (memoria_intacta) return m.modo == MODO_TEXTO && m.tipo_cursor != 0 && fase_parpadeo(t) != ultimo_parpadeo_;
  if (m.modo != ultimo_modo_ || std::memcmp(m.dac, ultimo_dac_, sizeof ultimo_dac_) != 0) return true;
  switch (m.modo) {
    case MODO_VGA16: return std::memcmp(&m.vga16[0][0], ultima_memoria_.data(), sizeof m.vga16) != 0;
    case MODO_VGA256: return std::memcmp(m.memoria13, ultima_memoria_.data(), ANCHO256 * ALTO256) != 0;
    default:
      return std::memcmp(&m.texto[0][0], ultima_memoria_.data(), sizeof m.texto) != 0 ||
             m.cursor_columna != ultimo_cursor_[0] || m.cursor_fila != ultimo_cursor_[1] ||
             m.tipo_cursor != ultimo_cursor_[2] || (m.tipo_cursor != 0 && fase_parpadeo(t) != ultimo_parpadeo_);
  }
}

bool MONITOR::quieto() const {
  const MAQUINA& m = maquina();
  return hay_ultimo_ && !(m.modo == MODO_TEXTO && m.tipo_cursor != 0);
}

void MONITOR::recuerda_estado() {
  const MAQUINA& m = maquina();
  hay_ultimo_ = estable();
  if (!hay_ultimo_) return;
  ultimo_modo_ = m.modo;
  std::memcpy(ultimo_dac_, m.dac, sizeof ultimo_dac_);
  const std::uint8_t* memoria;
  std::size_t largo;
  switch (m.modo) {
    case MODO_VGA16:
      memoria = &m.vga16[0][0];
      largo = sizeof m.vga16;
      break;
    case MODO_VGA256:
      memoria = m.memoria13;
      largo = ANCHO256 * ALTO256;
      break;
    default:
      memoria = &m.texto[0][0].caracter;
      largo = sizeof m.texto;
      break;
  }
  ultima_memoria_.assign(memoria, memoria + largo);
  ultimo_cursor_[0] = m.cursor_columna;
  ultimo_cursor_[1] = m.cursor_fila;
  ultimo_cursor_[2] = m.tipo_cursor;
  ultimo_parpadeo_ = fase_parpadeo(ahora_ns());
}

void MONITOR::presenta() {
  if (!pintor_) return;
  int salida_ancho = 0, salida_alto = 0;
  SDL_GetRendererOutputSize(pintor_, &salida_ancho, &salida_alto);
  SDL_Rect caja = MONITOR::caja(salida_ancho, salida_alto);
  // Text shown narrower than its 720 columns loses one in nine: it is
  // always the gap between characters, never a stroke of one.
  const bool celdas_de_8 = maquina().modo == MODO_TEXTO && caja.w < ANCHO_TEXTO;
  int ancho, alto;
  tamano_imagen(ancho, alto, celdas_de_8);
  if (!textura_ || textura_ancho_ != ancho || textura_alto_ != alto) {
    if (textura_) SDL_DestroyTexture(textura_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    textura_ = SDL_CreateTexture(pintor_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ancho, alto);
    textura_ancho_ = ancho;
    textura_alto_ = alto;
    if (!textura_) return;
  }
  void* pixeles;
  int paso;
  if (SDL_LockTexture(textura_, nullptr, &pixeles, &paso) != 0) return;
  componer_en(static_cast<std::uint32_t*>(pixeles), paso / 4, celdas_de_8);
  if (observador) observador(static_cast<std::uint32_t*>(pixeles), ancho, alto, paso / 4, reloj_ns(), observador_datos);
  SDL_UnlockTexture(textura_);
  recuerda_estado();
  if (caja.w != salida_ancho || caja.h != salida_alto) {
    SDL_SetRenderDrawColor(pintor_, 0, 0, 0, 255);
    SDL_RenderClear(pintor_);
  }
  SDL_RenderCopy(pintor_, textura_, nullptr, &caja);
  SDL_RenderPresent(pintor_);
  if (std::int64_t retraso = retraso_prueba_ns.exchange(0); retraso > 0) {
    const std::int64_t hasta = reloj_ns() + retraso;
    while (reloj_ns() < hasta) {}
  }
}

namespace {

// Does a window manager look after the window's X screen? One that keeps
// the desktop's conventions marks the root window as it starts. Away from
// X, SDL's own fullscreen serves. libX11 is SDL's, already loaded.
#ifdef _WIN32
// Windows's own desktop always looks after its windows.
bool hay_gestor_de_ventanas(SDL_Window*) { return true; }
#else
bool hay_gestor_de_ventanas(SDL_Window* ventana) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(ventana, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return true;
  using ATOMO = Atom (*)(Display*, const char*, Bool);
  using PROPIEDAD = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                            unsigned char**);
  using LIBERA = int (*)(void*);
  auto atomo = reinterpret_cast<ATOMO>(dlsym(x11, "XInternAtom"));
  auto propiedad = reinterpret_cast<PROPIEDAD>(dlsym(x11, "XGetWindowProperty"));
  auto libera = reinterpret_cast<LIBERA>(dlsym(x11, "XFree"));
  bool hay = true;
  if (atomo && propiedad && libera) {
    Display* d = info.info.x11.display;
    Atom marca = atomo(d, "_NET_SUPPORTING_WM_CHECK", True);
    hay = false;
    if (marca != None) {
      Atom tipo = None;
      int formato = 0;
      unsigned long cuantos = 0, quedan = 0;
      unsigned char* datos = nullptr;
      if (propiedad(d, DefaultRootWindow(d), marca, 0, 1, False, AnyPropertyType, &tipo, &formato, &cuantos, &quedan,
                    &datos) == Success) {
        hay = tipo != None && cuantos == 1;
        if (datos) libera(datos);
      }
    }
  }
  dlclose(x11);
  return hay;
}
#endif

}  // namespace

void MONITOR::alterna_pantalla_completa() {
  if (!ventana_) return;
  hay_ultimo_ = false;
  if (!completa_propia_ && hay_gestor_de_ventanas(ventana_)) {
    bool completa = SDL_GetWindowFlags(ventana_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(ventana_, completa ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // With no window manager to ask, SDL would take the window for as large
  // as the display while it stays as it was: the window is laid over the
  // display, without a border, and put back, by the program itself.
  if (!completa_propia_) {
    SDL_Rect pantalla;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(ventana_), &pantalla) != 0) return;
    SDL_GetWindowPosition(ventana_, &ventana_suelta_.x, &ventana_suelta_.y);
    SDL_GetWindowSize(ventana_, &ventana_suelta_.w, &ventana_suelta_.h);
    SDL_SetWindowBordered(ventana_, SDL_FALSE);
    SDL_SetWindowPosition(ventana_, pantalla.x, pantalla.y);
    SDL_SetWindowSize(ventana_, pantalla.w, pantalla.h);
    completa_propia_ = true;
  } else {
    SDL_SetWindowBordered(ventana_, SDL_TRUE);
    SDL_SetWindowSize(ventana_, ventana_suelta_.w, ventana_suelta_.h);
    SDL_SetWindowPosition(ventana_, ventana_suelta_.x, ventana_suelta_.y);
    completa_propia_ = false;
  }
}

bool MONITOR::pantalla_completa() const {
  return ventana_ && (completa_propia_ || (SDL_GetWindowFlags(ventana_) & SDL_WINDOW_FULLSCREEN_DESKTOP));
}

bool MONITOR::geometria(int& x, int& y, int& ancho, int& alto) const {
  if (!ventana_ || (SDL_GetWindowFlags(ventana_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) return false;
  SDL_GetWindowPosition(ventana_, &x, &y);
  SDL_GetWindowSize(ventana_, &ancho, &alto);
  return true;
}

void MONITOR::puntero_visible(bool visible) {
  if (ventana_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void MONITOR::a_pantalla(int wx, int wy, int& x, int& y) const {
  int ancho = ANCHO16, alto = ALTO16;
  if (ventana_) SDL_GetWindowSize(ventana_, &ancho, &alto);
  SDL_Rect caja = MONITOR::caja(ancho, alto);
  if (caja.w <= 0 || caja.h <= 0) {
    x = y = 0;
    return;
  }
  // Floor division, so that the bar left of the picture gives 0, not -0.
  long dx = static_cast<long>(wx - caja.x) * ANCHO16, dy = static_cast<long>(wy - caja.y) * ALTO16;
  x = static_cast<int>(dx >= 0 ? dx / caja.w : -((-dx + caja.w - 1) / caja.w));
  y = static_cast<int>(dy >= 0 ? dy / caja.h : -((-dy + caja.h - 1) / caja.h));
  x = x < 0 ? 0 : (x >= ANCHO16 ? ANCHO16 - 1 : x);
  y = y < 0 ? 0 : (y >= ALTO16 ? ALTO16 - 1 : y);
}

void MONITOR::mueve_puntero(int x, int y) {
  if (!ventana_ || (SDL_GetWindowFlags(ventana_) & SDL_WINDOW_MINIMIZED)) return;
  int ancho = 0, alto = 0;
  SDL_GetWindowSize(ventana_, &ancho, &alto);
  SDL_Rect caja = MONITOR::caja(ancho, alto);
  // The middle of that screen pixel in the window.
  int wx = caja.x + static_cast<int>((2L * x + 1) * caja.w / (2L * ANCHO16));
  int wy = caja.y + static_cast<int>((2L * y + 1) * caja.h / (2L * ALTO16));
  SDL_WarpMouseInWindow(ventana_, wx, wy);
}

}  // namespace pc::interno::ventana

namespace pc::interno::prueba_ventana {

void observa_cuadros(OBSERVADOR f, void* datos) {
  ventana::observador = f;
  ventana::observador_datos = datos;
}

void retrasa_proxima_presentacion(std::int64_t ns) { ventana::retraso_prueba_ns = ns; }

}  // namespace pc::interno::prueba_ventana
