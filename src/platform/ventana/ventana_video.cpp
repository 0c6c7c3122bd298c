// The monitor: a resizable window titled "ZUM-BEL" showing the current
// mode at the shape a 4:3 monitor gave it, black bars around it when the
// window has another shape.
//
// Where OpenGL is only a software rasteriser (a virtual X server, a machine
// with no GPU driver) the window draws by itself instead, straight into
// its shared-memory image: a GL rasteriser stretching and swapping the
// whole window costs several milliseconds and several cores per frame.
// There a frame stretches and sends to the display only the rectangles
// that changed since the last one, so that its cost follows the change,
// not the window's size.
#include <SDL_syswm.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "componer.h"
#include "estado_ventana.h"
#include "imagen_al_dia.h"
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

// The renderer's present, in a frame of its own: what the GL driver under
// it keeps after it is unloaded at exit is named by this function in the
// sanitizer's suppressions (tools/lsan_terceros.supp), and only that.
[[gnu::noinline]] void entrega_al_pintor(SDL_Renderer* pintor) { SDL_RenderPresent(pintor); }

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
// A remembered window counts only on a display that holds all of its size
// and enough of it to be taken with the mouse.
bool en_algun_escritorio(int x, int y, int ancho, int alto) {
  SDL_Rect ventana{x, y, ancho, alto}, escritorio, comun;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
    if (SDL_GetDisplayBounds(i, &escritorio) == 0 && ancho <= escritorio.w && alto <= escritorio.h &&
        SDL_IntersectRect(&ventana, &escritorio, &comun) && comun.w >= 64 && comun.h >= 64)
      return true;
  return false;
}

bool entera_en_un_escritorio(int x, int y, int ancho, int alto) {
  SDL_Rect e;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
    if (SDL_GetDisplayBounds(i, &e) == 0 && x >= e.x && y >= e.y && x + ancho <= e.x + e.w && y + alto <= e.y + e.h)
      return true;
  return false;
}

}  // namespace

SDL_Rect MONITOR::caja(int ancho, int alto) {
  return ajustes().escalado == ESCALADO::ENTERO ? caja_entera(ancho, alto) : caja_43(ancho, alto);
}

namespace {
bool hay_gestor_de_ventanas(SDL_Window* ventana);
}  // namespace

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
  // A size the desktop cannot hold is cut to it: a scale to the largest
  // that fits, a size in pixels to the desktop's usable area.
  SDL_Rect util;
  if (SDL_GetDisplayUsableBounds(0, &util) == 0 && util.w >= ANCHO16 && util.h >= ALTO16 &&
      (ancho > util.w || alto > util.h)) {
    if (a.escala > 0) {
      int veces = util.w / ANCHO16 < util.h / ALTO16 ? util.w / ANCHO16 : util.h / ALTO16;
      ancho = ANCHO16 * veces;
      alto = ALTO16 * veces;
    } else {
      ancho = ancho < util.w ? ancho : util.w;
      alto = alto < util.h ? alto : util.h;
    }
  }
  if (a.recordar_ventana) {
    ESTADO e = lee_estado();
    // The place and size the player left are taken back while some of the
    // window shows; a place kept for a size the settings now name, only
    // where the window at that size lies whole on a display.
    const bool tamano_recordado = a.ancho == 0 && a.escala == 0;
    if (e.hay_ventana && (tamano_recordado ? en_algun_escritorio(e.x, e.y, e.ancho, e.alto)
                                           : entera_en_un_escritorio(e.x, e.y, ancho, alto))) {
      x = e.x;
      y = e.y;
      if (tamano_recordado) {
        ancho = e.ancho;
        alto = e.alto;
      }
    }
  }
  Uint32 banderas = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (a.pantalla_completa) banderas |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Opened with no title: one beyond ASCII given here would be converted
  // under the C locale, and X's conversion that fails is never freed by
  // SDL. The title is set just after, as every later one is.
  ventana_ = SDL_CreateWindow("", x, y, ancho, alto, banderas);
  if (!ventana_ || !crea_pintor()) {
    cierra();
    fallido_ = true;
    return false;
  }
  aplica_titulo();
  // Fullscreen with no window manager to grant it would leave the window
  // its windowed size on the display, SDL drawing as if it covered it:
  // the program lays it over the display itself, as Alt+Enter does there.
  if (a.pantalla_completa && !hay_gestor_de_ventanas(ventana_)) {
    SDL_SetWindowFullscreen(ventana_, 0);
    alterna_pantalla_completa();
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
  // A renderer named in SDL's own variable is what the player wants.
  const char* pedido = std::getenv("SDL_RENDER_DRIVER");
  if (pedido && *pedido) {
    pintor_ = SDL_CreateRenderer(ventana_, -1, 0);
    return pintor_ != nullptr;
  }
  if (gl_en_cpu != 1) {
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
      ventana_ = SDL_CreateWindow(titulo_.c_str(), x, y, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                      (ajustes().pantalla_completa ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
      if (!ventana_) return false;
    }
    if (pintor_) return true;
  }
  // Drawing on the CPU: straight into the window's own image, never
  // through a GL rasteriser's texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  por_superficie_ = SDL_GetWindowSurface(ventana_) != nullptr;
  // A video driver with no image of its own to give: whatever renderer it has.
  if (!por_superficie_) pintor_ = SDL_CreateRenderer(ventana_, -1, 0);
  return por_superficie_ || pintor_ != nullptr;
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
  por_superficie_ = false;
  superficie_ = nullptr;
  salida_ancho_ = salida_alto_ = 0;
  imagen_.olvida();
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

bool MONITOR::cambiado(bool memoria_intacta) { return imagen_.cambiada(memoria_intacta); }

bool MONITOR::quieto() const {
  const MAQUINA& m = maquina();
  return imagen_.valida() && !(m.modo == MODO_TEXTO && m.tipo_cursor != 0);
}

void MONITOR::repinta() {
  imagen_.olvida();
  repintar_ = true;
}

void MONITOR::titulo(const std::string& texto) {
  if (texto == titulo_) return;
  titulo_ = texto;
  aplica_titulo();
}

void MONITOR::aplica_titulo() {
  if (!ventana_) return;
  // X makes the desktop's UTF-8 name of a title beyond ASCII only under a
  // UTF-8 character type; in the C locale the program runs in, such a
  // title would reach the window's old-style name alone, garbled. A plain
  // title is set as ever, its old-style name readable by every X tool.
  const bool ascii = std::all_of(titulo_.begin(), titulo_.end(), [](char c) { return (c & 0x80) == 0; });
  const char* antes = ascii ? nullptr : std::setlocale(LC_CTYPE, nullptr);
  const std::string guardado = antes ? antes : "C";
  const bool cambiado = !ascii && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  SDL_SetWindowTitle(ventana_, titulo_.c_str());
  if (cambiado) std::setlocale(LC_CTYPE, guardado.c_str());
}

void MONITOR::presenta() {
  if (!ventana_ || (!pintor_ && !por_superficie_)) return;
  SDL_Surface* superficie = nullptr;
  int salida_ancho = 0, salida_alto = 0;
  if (por_superficie_) {
    // Asked again every frame: a resized window has a new one.
    superficie = SDL_GetWindowSurface(ventana_);
    if (!superficie) return;
    salida_ancho = superficie->w;
    salida_alto = superficie->h;
  } else {
    SDL_GetRendererOutputSize(pintor_, &salida_ancho, &salida_alto);
  }
  const SDL_Rect caja = MONITOR::caja(salida_ancho, salida_alto);
  // Text shown narrower than its 720 columns loses one in nine: it is
  // always the gap between characters, never a stroke of one.
  const bool celdas_de_8 = maquina().modo == MODO_TEXTO && caja.w < ANCHO_TEXTO;
  if (superficie != superficie_ || salida_ancho != salida_ancho_ || salida_alto != salida_alto_) {
    superficie_ = superficie;
    salida_ancho_ = salida_ancho;
    salida_alto_ = salida_alto;
    repinta();
  }
  imagen_.actualiza(celdas_de_8);
  const int ancho = imagen_.ancho(), alto = imagen_.alto();
  if (observador) observador(imagen_.pixeles(), ancho, alto, ancho, reloj_ns(), observador_datos);
  const RECTANGULO en_caja{caja.x, caja.y, caja.w, caja.h};
  if (!ampliador_.preparado_para(ancho, alto, en_caja)) {
    ampliador_.prepara(ancho, alto, en_caja);
    repintar_ = true;
  }
  if (por_superficie_) muestra_en_superficie(caja);
  else muestra_con_pintor(caja);
  repintar_ = false;
  if (std::int64_t retraso = retraso_prueba_ns.exchange(0); retraso > 0) {
    const std::int64_t hasta = reloj_ns() + retraso;
    while (reloj_ns() < hasta) {}
  }
}

// Software drawing: the picture's changed rectangles stretched straight
// into the window's surface and only those sent to the display, so that a
// frame costs what changed, not the window's size.
void MONITOR::muestra_en_superficie(const SDL_Rect& caja) {
  SDL_Surface* s = superficie_;
  // A surface of another layout than 0x00RRGGBB is drawn through a canvas.
  const bool directa = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  std::uint32_t* pixeles = static_cast<std::uint32_t*>(s->pixels);
  int paso = s->pitch / 4;
  if (!directa) {
    lienzo_.resize(static_cast<std::size_t>(s->w) * s->h);
    pixeles = lienzo_.data();
    paso = s->w;
  }
  zonas_.clear();
  if (repintar_) {
    // The bars round the picture: black, drawn only when the window is new.
    const SDL_Rect barras[4] = {{0, 0, s->w, caja.y},
                                {0, caja.y + caja.h, s->w, s->h - caja.y - caja.h},
                                {0, caja.y, caja.x, caja.h},
                                {caja.x + caja.w, caja.y, s->w - caja.x - caja.w, caja.h}};
    for (const SDL_Rect& b : barras)
      for (int y = b.y; y < b.y + b.h; ++y)
        std::fill_n(pixeles + static_cast<std::ptrdiff_t>(y) * paso + b.x, std::max(b.w, 0), 0u);
    zonas_.push_back({0, 0, s->w, s->h});
  }
  const RECTANGULO toda{0, 0, imagen_.ancho(), imagen_.alto()};
  const RECTANGULO* cambios = &toda;
  std::size_t cuantos = 1;
  if (!imagen_.entera() && !repintar_) {
    cambios = imagen_.cambios().data();
    cuantos = imagen_.cambios().size();
  }
  for (const RECTANGULO& r : std::span(cambios, cuantos)) {
    ampliador_.amplia(imagen_.pixeles(), imagen_.ancho(), pixeles, paso, r);
    const RECTANGULO d = ampliador_.destino(r);
    if (d.ancho > 0 && d.alto > 0 && !repintar_) zonas_.push_back({d.x, d.y, d.ancho, d.alto});
  }
  if (!directa)
    for (const SDL_Rect& z : zonas_)
      SDL_ConvertPixels(z.w, z.h, SDL_PIXELFORMAT_RGB888,
                        lienzo_.data() + static_cast<std::ptrdiff_t>(z.y) * s->w + z.x, s->w * 4, s->format->format,
                        static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(z.y) * s->pitch +
                            z.x * s->format->BytesPerPixel,
                        s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (!zonas_.empty()) SDL_UpdateWindowSurfaceRects(ventana_, zonas_.data(), static_cast<int>(zonas_.size()));
}

// A renderer on a graphics card: the changed rectangles go into the
// texture, and the card stretches it whole, which costs it nothing.
void MONITOR::muestra_con_pintor(const SDL_Rect& caja) {
  const int ancho = imagen_.ancho(), alto = imagen_.alto();
  bool entera = imagen_.entera() || repintar_;
  if (!textura_ || textura_ancho_ != ancho || textura_alto_ != alto) {
    if (textura_) SDL_DestroyTexture(textura_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    textura_ = SDL_CreateTexture(pintor_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ancho, alto);
    textura_ancho_ = ancho;
    textura_alto_ = alto;
    if (!textura_) return;
    entera = true;
  }
  if (entera) {
    SDL_UpdateTexture(textura_, nullptr, imagen_.pixeles(), ancho * 4);
  } else {
    for (const RECTANGULO& r : imagen_.cambios()) {
      const SDL_Rect zona{r.x, r.y, r.ancho, r.alto};
      SDL_UpdateTexture(textura_, &zona, imagen_.pixeles() + static_cast<std::ptrdiff_t>(r.y) * ancho + r.x, ancho * 4);
    }
  }
  if (caja.w != salida_ancho_ || caja.h != salida_alto_) {
    SDL_SetRenderDrawColor(pintor_, 0, 0, 0, 255);
    SDL_RenderClear(pintor_);
  }
  SDL_RenderCopy(pintor_, textura_, nullptr, &caja);
  entrega_al_pintor(pintor_);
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
  repinta();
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
  if (ventana_ && completa_propia_) {
    // Laid over the display by the program: the window it came from.
    x = ventana_suelta_.x;
    y = ventana_suelta_.y;
    ancho = ventana_suelta_.w;
    alto = ventana_suelta_.h;
    return true;
  }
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
