// The machine in a browser tab: real time, a canvas, the keyboard, the
// mouse and the speaker of the page.
//
// The program runs on the page's only thread, so it must give the browser
// its turn often: every wait, and every frame's worth of period time
// charged, sleeps through Asyncify (the program's stack is put aside, the
// browser runs its events, a timer brings the program back). The clock is
// the real time since start plus the period time charged and not yet
// slept off. Timers wake late by a millisecond or more; that lateness is
// owed back, paid from the next wait or charge, so that a step made of
// many short waits keeps its length. Frames are presented before a sleep,
// at most one per display refresh, and only when the picture changed.
//
// A recording played back may run faster: at 2, 4 or 8 times the machine's
// clock runs that many times the real one; as fast as it goes, the clock
// is the period time alone (as on the in-memory machine) and the browser
// still gets its turn and a frame every so often. A playback's inputs are
// stamped by polls, never by time, so every speed plays the same run.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ajustes.h"
#include "componer.h"
#include "coste.h"
#include "mando.h"
#include "maquina.h"
#include "repeticion_interna.h"
#include "senales.h"
#include "video.h"
#include "web_interno.h"

// The page's side (pagina.js): the canvas, the speaker, the pointer.
EM_JS(void, zumbel_presenta, (const std::uint8_t* rgba, int ancho, int alto),
      { Module.zumbel.presenta(HEAPU8.subarray(rgba, rgba + ancho * alto * 4), ancho, alto); });
EM_JS(void, zumbel_tono, (double hercios), { Module.zumbel.tono(hercios); });
EM_JS(void, zumbel_pantalla_completa, (), { Module.zumbel.pantallaCompleta(); });
EM_JS(void, zumbel_texto_borrado, (), { Module.zumbel.textoBorrado(); });
EM_JS(void, zumbel_pausa, (int en_pausa), { Module.zumbel.pausa(en_pausa != 0); });
EM_JS(void, zumbel_cambia_silencio, (), { Module.zumbel.cambiaSilencio(); });
// Sleeps up to `ms`, or until the page gets input (Module.zumbel.despierta).
// (Written without arrows: the preprocessor would split "=>".)
EM_ASYNC_JS(void, zumbel_siesta, (int ms), {
  await new Promise(function(hecho) {
    var reloj = 0;
    var fin = function() {
      clearTimeout(reloj);
      Module.zumbel.alDespertar = null;
      hecho();
    };
    reloj = setTimeout(fin, ms);
    Module.zumbel.alDespertar = fin;
  });
});
// Input came: a siesta under way ends (after this event, never inside it).
EM_JS(void, zumbel_despierta, (), {
  if (Module.zumbel.alDespertar) setTimeout(Module.zumbel.alDespertar, 0);
});

namespace pc::interno {
namespace web {

namespace {

constexpr std::int64_t MS = 1000000;
constexpr std::int64_t CUADRO_NS = 16 * MS;               // a frame of the page
constexpr std::int64_t UMBRAL_NS = 16 * MS;               // charged time slept off beyond this
constexpr std::int64_t SIN_CEDER_NS = 40 * MS;            // the browser's turn at least this often
constexpr std::int64_t RETRASO_ARRASTRADO_NS = 12 * MS;   // lateness up to this is made up
constexpr std::int64_t GIRO_NS = 1500000;                 // waits shorter than this are spun
constexpr std::int64_t PRIMERA_REPETICION_NS = 500 * MS;  // a held key repeats after half a second
constexpr std::int64_t ENTRE_REPETICIONES_NS = 100 * MS;  // ... then ten times a second
constexpr int SONDEOS_OCIOSOS = 100;                      // polls in a row with nothing between: waiting
constexpr std::int64_t SIESTA_NS = 10 * MS;               // ... then each poll sleeps this, or to input
constexpr std::int64_t SIESTA_QUIETA_NS = 1000 * MS;      // ... or this while nothing on screen changes

std::int64_t reloj_ns() { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }

// The playback speed the page asks for: 1, 2, 4, 8, or 0 for as fast as it goes.
int velocidad_pedida = 1;

// Input arriving while the program sleeps, taken when it wakes.
struct EVENTO {
  enum TIPO {
    TECLA,
    SUELTA,
    RATON,
    BOTONES,
    FOCO_PERDIDO,
    PANTALLA_COMPLETA,
    BOTON_MANDO,
    EJE_MANDO,
    MANDO_SUELTO
  } tipo;
  int a, b, c;
};

class WEB;
WEB* activa = nullptr;

class WEB final : public BACKEND {
 public:
  WEB() : base_real_(reloj_ns()) { activa = this; }
  ~WEB() override {
    if (activa == this) activa = nullptr;
  }

  std::int64_t ahora_ns() override { return tiempo() + deuda_; }

  void cobra_ns(std::int64_t ns) override {
    deuda_ += ns;
    cobrado_ += ns;
    if (deuda_ >= umbral_ || (deuda_ > 0 && reloj_ns() - ultima_cesion_ >= SIN_CEDER_NS)) {
      const std::int64_t fin = tiempo() + deuda_;
      deuda_ = 0;
      duerme_hasta(fin);
      // A program that follows the beam is next woken just after the
      // vertical retrace begins, where a frame can be shown whole.
      umbral_ = sigue_el_haz(fin) ? std::clamp<std::int64_t>(hasta_retrazado(fin), 1, UMBRAL_NS) : UMBRAL_NS;
    }
  }

  void espera_ns(std::int64_t ns) override {
    esperado_ = true;
    if (ns < 0) ns = 0;
    // The lateness owed shortens this wait; charged time lengthens it.
    const std::int64_t fin = tiempo() + deuda_ + ns;
    deuda_ = 0;
    duerme_hasta(fin);
  }

  void espera_tecla() override {
    esperado_ = true;
    if (deuda_ > 0) {
      const std::int64_t fin = tiempo() + deuda_;
      deuda_ = 0;
      duerme_hasta(fin);
    }
    deuda_ = 0;
    toma_velocidad();
    while (maquina().teclas_cuantas == 0) {
      atiende();
      if (maquina().teclas_cuantas != 0) break;
      presenta_si_toca();
      // Asleep until input comes, a held key repeats, or a frame is due.
      const std::int64_t t = reloj_ns();
      std::int64_t despierta = std::min(t + SIESTA_QUIETA_NS, repite_en_);
      if (!quieto()) despierta = std::min(despierta, std::max(proximo_cuadro_, t + MS));
      siesta(std::max<std::int64_t>(despierta - t, MS));
      if (velocidad_ == 0) virtual_ += reloj_ns() - t;
    }
  }

  // A program that polls the keyboard or the mouse again and again with
  // nothing between (a menu, a pause) is waiting for input: as the window
  // does, each such poll then sleeps until input comes or a while passes,
  // and the machine's clock moves on by that much, instead of the loop
  // waking the browser for every few milliseconds of period time. While
  // the screen shows nothing that changes by itself, the while is long.
  void sondeo() override {
    const std::int64_t entre = cobrado_ - cobrado_al_sondear_;
    cobrado_al_sondear_ = cobrado_;
    if (entre > 2 * (costes().raton + costes().teclado) || esperado_ || repeticion_en_curso()) {
      esperado_ = false;
      sondeos_seguidos_ = 0;
      return;
    }
    if (++sondeos_seguidos_ < SONDEOS_OCIOSOS || sigue_el_haz(ahora_ns())) return;
    toma_velocidad();
    const std::int64_t desde = tiempo() + std::max<std::int64_t>(deuda_, 0);
    deuda_ = 0;
    atiende();
    const MAQUINA& m = maquina();
    const int teclas = m.teclas_cuantas, x = m.raton_x, y = m.raton_y, b = m.raton_botones;
    presenta_si_toca();
    if (m.teclas_cuantas != teclas || m.raton_x != x || m.raton_y != y || m.raton_botones != b) return;
    const std::int64_t t = reloj_ns();
    std::int64_t despierta = std::min(t + (quieto() ? SIESTA_QUIETA_NS : SIESTA_NS), repite_en_);
    if (!quieto()) despierta = std::min(despierta, std::max(proximo_cuadro_, t + MS));
    siesta(std::max<std::int64_t>(despierta - t, MS));
    // The clock is where the real one is now.
    if (velocidad_ == 0) virtual_ = std::max(virtual_, desde + reloj_ns() - t);
    atiende();
  }

  void tono(unsigned hercios) override { zumbel_tono(hercios); }
  void raton_mueve(int, int) override {}
  void raton_visible(bool) override {}
  // A mode switch clears the text screen or hides it: the page's copy of
  // the program's text goes too.
  void pausa(bool en_pausa) override { zumbel_pausa(en_pausa ? 1 : 0); }
  void modo_cambiado() override {
    visto_ = false;
    zumbel_texto_borrado();
  }

  void llega(const EVENTO& e) {
    if (eventos_.size() < 256) eventos_.push_back(e);
    if (dormido_) zumbel_despierta();
  }

  // The last picture, whatever was presented: the program has ended.
  void presenta_ultimo() { presenta(); }

 private:
  // The machine's clock: real time times the speed, or, as fast as it
  // goes, only what was slept through (`virtual_`).
  std::int64_t tiempo() const {
    return velocidad_ == 0 ? virtual_ : base_maquina_ + (reloj_ns() - base_real_) * velocidad_;
  }

  // Takes the speed asked for; the clock goes on from where it is. Once
  // the playback is over (Esc, or its end) the player's game runs in real time.
  void toma_velocidad() {
    const int v = repeticion_en_curso() ? velocidad_pedida : 1;
    if (v == velocidad_) return;
    base_maquina_ = tiempo();
    base_real_ = reloj_ns();
    virtual_ = base_maquina_;
    velocidad_ = v;
  }

  // Gives the browser its turn for this long at most: input ends it.
  void siesta(std::int64_t ns) {
    ultima_cesion_ = reloj_ns();
    dormido_ = true;
    zumbel_siesta(static_cast<int>(std::max<std::int64_t>(ns / MS, 1)));
    dormido_ = false;
    ultima_cesion_ = reloj_ns();
  }

  // Gives the browser its turn for about this long.
  void cede(std::int64_t ns) {
    ultima_cesion_ = reloj_ns();
    emscripten_sleep(static_cast<unsigned>(std::max<std::int64_t>(ns / MS, 0)));
    ultima_cesion_ = reloj_ns();
  }

  // Sleeps to machine time `fin`, presenting and taking input meanwhile.
  // A wake-up past `fin` is owed back as negative debt.
  void duerme_hasta(std::int64_t fin) {
    toma_velocidad();
    if (velocidad_ == 0) {
      virtual_ = std::max(virtual_, fin);
      atiende();
      presenta_si_toca();
      if (reloj_ns() - ultima_cesion_ >= SIN_CEDER_NS) cede(0);
      return;
    }
    for (;;) {
      atiende();
      presenta_si_toca();
      const std::int64_t resto = fin - tiempo();
      if (resto <= 0) break;
      if (resto < GIRO_NS * velocidad_) {
        // Too short for a timer: spun, unless the browser has waited long.
        if (reloj_ns() - ultima_cesion_ >= SIN_CEDER_NS) cede(0);
        while (tiempo() < fin) {}
        break;
      }
      const std::int64_t hasta_cuadro = proximo_cuadro_ - reloj_ns();
      std::int64_t dormir = resto / velocidad_;
      if (hasta_cuadro > MS && hasta_cuadro < dormir && !quieto()) dormir = hasta_cuadro;
      cede(std::min(dormir, SIN_CEDER_NS));
    }
    const std::int64_t tarde = tiempo() - fin;
    if (tarde > 0) deuda_ -= std::min(tarde, RETRASO_ARRASTRADO_NS);
    atiende();
    // Woken just after the vertical retrace began, when the beam is followed.
    presenta_si_toca();
  }

  // Takes the events that arrived and the typematic repeats due.
  void atiende() {
    for (const EVENTO& e : eventos_) {
      switch (e.tipo) {
        case EVENTO::TECLA:
          mete_tecla(static_cast<std::uint8_t>(e.a), static_cast<std::uint8_t>(e.b));
          repite_ascii_ = static_cast<std::uint8_t>(e.a);
          repite_scan_ = static_cast<std::uint8_t>(e.b);
          repite_posicion_ = e.c;
          repite_en_ = reloj_ns() + PRIMERA_REPETICION_NS;
          break;
        case EVENTO::SUELTA:
          if (e.c == repite_posicion_) repite_en_ = INT64_MAX / 2;
          break;
        case EVENTO::FOCO_PERDIDO: repite_en_ = INT64_MAX / 2; break;
        case EVENTO::RATON: llega_raton(e.a, e.b, e.c); break;
        case EVENTO::BOTONES: {  // where the pointer last went, shown or still waiting
          const MAQUINA& m = maquina();
          const bool espera = m.raton_luego_botones >= 0;
          llega_raton(espera ? m.raton_luego_x : m.raton_x, espera ? m.raton_luego_y : m.raton_y, e.c);
          break;
        }
        case EVENTO::PANTALLA_COMPLETA: zumbel_pantalla_completa(); break;
        case EVENTO::BOTON_MANDO: mando_boton(static_cast<pc::interno::BOTON_MANDO>(e.a), e.b != 0); break;
        case EVENTO::EJE_MANDO: mando_eje(static_cast<pc::interno::EJE_MANDO>(e.a), e.b); break;
        case EVENTO::MANDO_SUELTO: mando_suelto(); break;
      }
    }
    eventos_.clear();
    const std::int64_t ahora = reloj_ns();
    for (int i = 0; repite_en_ <= ahora && i < TECLAS_BUFFER; ++i) {
      mete_tecla(repite_ascii_, repite_scan_);
      repite_en_ += ENTRE_REPETICIONES_NS;
    }
    if (repite_en_ <= ahora) repite_en_ = ahora + ENTRE_REPETICIONES_NS;
    if (senal_de_cierre()) ventana_cerrada();
  }

  // Has the program read port 3DAh lately (within two frames)?
  static bool sigue_el_haz(std::int64_t t) {
    const std::int64_t ultimo = ultimo_sondeo_haz_ns();
    return ultimo >= 0 && t - ultimo < 2 * periodo_haz_ns();
  }
  static std::int64_t periodo_haz_ns() {
    const MAQUINA& m = maquina();
    const std::int64_t p = m.linea_ns * m.lineas_total;
    return p > 0 ? p : 14268000;
  }
  // Machine time from t to just after the next vertical retrace begins.
  static std::int64_t hasta_retrazado(std::int64_t t) {
    const MAQUINA& m = maquina();
    const std::int64_t cuadro = periodo_haz_ns();
    const std::int64_t rel = t - m.haz_inicio_ns;
    const std::int64_t dentro = rel > 0 ? rel % cuadro : 0;
    const std::int64_t retrazado = m.retrazado_desde * m.linea_ns + 1;
    return dentro < retrazado ? retrazado - dentro : cuadro - dentro + retrazado;
  }

  void presenta_si_toca() {
    const std::int64_t ahora = reloj_ns();
    if (ahora < proximo_cuadro_) return;
    // While the beam is followed, a frame is shown only in the vertical
    // retrace: elsewhere it would show the top of one frame over the rest
    // of the last.
    const std::int64_t t = ahora_ns();
    if (sigue_el_haz(t) && linea_haz(t) < maquina().retrazado_desde) return;
    if (!cambiado()) {
      proximo_cuadro_ = ahora + CUADRO_NS;
      return;
    }
    presenta();
    proximo_cuadro_ = std::max(proximo_cuadro_ + CUADRO_NS, ahora + CUADRO_NS / 2);
  }

  // Nothing that shows changes with time alone: no colour changed in this
  // frame or the last, no blinking cursor.
  bool estable() const {
    const MAQUINA& m = maquina();
    const CUADRO_HAZ *actual, *anterior;
    cuadros_haz(const_cast<WEB*>(this)->ahora_ns(), actual, anterior);
    auto igual = [&m](const CUADRO_HAZ* c) {
      return !c || c->numero < 0 || (c->cambios == 0 && std::memcmp(c->inicio, m.dac, sizeof m.dac) == 0);
    };
    return igual(actual) && igual(anterior) && !(m.modo == MODO_TEXTO && m.tipo_cursor != 0);
  }

  bool quieto() const { return visto_ && estable(); }

  // Would a frame now show anything other than the last one?
  bool cambiado() const {
    if (!visto_ || !estable()) return true;
    const MAQUINA& m = maquina();
    const bool puntero = m.raton_contador == 0;
    if (m.modo != visto_modo_ || puntero != visto_puntero_ ||
        (puntero && (m.raton_x != visto_x_ || m.raton_y != visto_y_)) ||
        std::memcmp(m.dac, visto_dac_, sizeof visto_dac_) != 0)
      return true;
    const auto [memoria, largo] = memoria_visible();
    return std::memcmp(memoria, visto_memoria_.data(), largo) != 0;
  }

  static std::pair<const std::uint8_t*, std::size_t> memoria_visible() {
    const MAQUINA& m = maquina();
    switch (m.modo) {
      case MODO_VGA16: return {&m.vga16[0][0], sizeof m.vga16};
      case MODO_VGA256: return {m.memoria13, ANCHO256 * ALTO256};
      default: return {&m.texto[0][0].caracter, sizeof m.texto};
    }
  }

  void presenta() {
    int ancho, alto;
    tamano_imagen(ancho, alto);
    const std::size_t n = static_cast<std::size_t>(ancho) * alto;
    imagen_.resize(n);
    rgba_.resize(n * 4);
    componer_en(imagen_.data(), ancho);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t c = imagen_[i];
      rgba_[i * 4] = static_cast<std::uint8_t>(c >> 16);
      rgba_[i * 4 + 1] = static_cast<std::uint8_t>(c >> 8);
      rgba_[i * 4 + 2] = static_cast<std::uint8_t>(c);
      rgba_[i * 4 + 3] = 255;
    }
    const MAQUINA& m = maquina();
    const bool puntero = m.raton_contador == 0 && m.modo != MODO_TEXTO;
    if (puntero) dibuja_puntero(rgba_.data(), ancho, alto, m.raton_x * ancho / ANCHO16, m.raton_y * alto / ALTO16);
    zumbel_presenta(rgba_.data(), ancho, alto);

    visto_ = estable();
    visto_modo_ = m.modo;
    visto_puntero_ = m.raton_contador == 0;
    visto_x_ = m.raton_x;
    visto_y_ = m.raton_y;
    std::memcpy(visto_dac_, m.dac, sizeof visto_dac_);
    const auto [memoria, largo] = memoria_visible();
    visto_memoria_.assign(memoria, memoria + largo);
  }

  std::int64_t base_real_, base_maquina_ = 0, virtual_ = 0;
  int velocidad_ = 1;
  // Period time charged since the start and at the last input poll; the
  // polls in a row with nothing else between; a wait since the last poll.
  std::int64_t cobrado_ = 0, cobrado_al_sondear_ = 0;
  int sondeos_seguidos_ = 0;
  bool esperado_ = false, dormido_ = false;
  std::int64_t deuda_ = 0, umbral_ = UMBRAL_NS;
  std::int64_t ultima_cesion_ = 0, proximo_cuadro_ = 0;  // real clock
  std::vector<EVENTO> eventos_;

  // The key the keyboard repeats while held, and when (real clock).
  std::uint8_t repite_ascii_ = 0, repite_scan_ = 0;
  int repite_posicion_ = -1;
  std::int64_t repite_en_ = INT64_MAX / 2;

  // What the last frame showed.
  bool visto_ = false, visto_puntero_ = false;
  int visto_modo_ = -1, visto_x_ = 0, visto_y_ = 0;
  RGB visto_dac_[256];
  std::vector<std::uint8_t> visto_memoria_;

  std::vector<std::uint32_t> imagen_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace
}  // namespace web
}  // namespace pc::interno

// Called by the page when the player picks a speed for the replay.
extern "C" EMSCRIPTEN_KEEPALIVE void zumbel_pon_velocidad(int velocidad) {
  pc::interno::web::velocidad_pedida =
      velocidad == 2 || velocidad == 4 || velocidad == 8 || velocidad == 0 ? velocidad : 1;
}

// The page's Gamepad API poll: a button of the standard mapping (as the
// window's game controller names them, BOTON_MANDO's order), the left
// stick's axes (-32768 to 32767), a pad unplugged.
extern "C" EMSCRIPTEN_KEEPALIVE void zumbel_boton_mando(int boton, int pulsado) {
  if (pc::interno::web::activa && boton >= 0 && boton <= static_cast<int>(pc::interno::BOTON_MANDO::DERECHA))
    pc::interno::web::activa->llega({pc::interno::web::EVENTO::BOTON_MANDO, boton, pulsado, 0});
}
extern "C" EMSCRIPTEN_KEEPALIVE void zumbel_eje_mando(int eje, int valor) {
  if (pc::interno::web::activa && (eje == 0 || eje == 1))
    pc::interno::web::activa->llega({pc::interno::web::EVENTO::EJE_MANDO, eje, valor, 0});
}
// A key from the page's own controls (a swipe, the on-screen pad, the
// phone's keyboard): pressed and let go at once.
extern "C" EMSCRIPTEN_KEEPALIVE void zumbel_tecla(int ascii, int scan) {
  if (!pc::interno::web::activa || ascii < 0 || ascii > 255 || scan < 0 || scan > 255) return;
  pc::interno::web::activa->llega({pc::interno::web::EVENTO::TECLA, ascii, scan, -2});
  pc::interno::web::activa->llega({pc::interno::web::EVENTO::SUELTA, 0, 0, -2});
}
// A tap on the screen at (x, y) of 640 x 480: the pointer goes there, and
// the left button is pressed and let go.
extern "C" EMSCRIPTEN_KEEPALIVE void zumbel_toque(int x, int y) {
  if (!pc::interno::web::activa) return;
  x = std::clamp(x, 0, pc::interno::ANCHO16 - 1);
  y = std::clamp(y, 0, pc::interno::ALTO16 - 1);
  pc::interno::web::activa->llega({pc::interno::web::EVENTO::RATON, x, y, 1});
  pc::interno::web::activa->llega({pc::interno::web::EVENTO::BOTONES, 0, 0, 0});
}
extern "C" EMSCRIPTEN_KEEPALIVE void zumbel_mando_suelto() {
  if (pc::interno::web::activa) pc::interno::web::activa->llega({pc::interno::web::EVENTO::MANDO_SUELTO, 0, 0, 0});
}

namespace pc::interno {
namespace web {
namespace {

// A key position for the typematic: the DOM's `code`, hashed.
int posicion(const char* code) {
  unsigned h = 5381;
  for (const char* p = code; *p; ++p) h = h * 33 + static_cast<unsigned char>(*p);
  return static_cast<int>(h & 0x7FFFFFFF);
}

EM_BOOL al_pulsar(int tipo, const EmscriptenKeyboardEvent* e, void*) {
  if (!activa) return EM_FALSE;
  if (tipo == EMSCRIPTEN_EVENT_KEYUP) {
    activa->llega({EVENTO::SUELTA, 0, 0, posicion(e->code)});
    return EM_FALSE;
  }
  if ((std::strcmp(e->key, "Enter") == 0) && e->altKey) {
    if (!e->repeat) activa->llega({EVENTO::PANTALLA_COMPLETA, 0, 0, 0});
    return EM_TRUE;
  }
  if (!e->repeat && ajustes().tecla_silencio != 0 && posicion_pc(e->code) == ajustes().tecla_silencio) {
    zumbel_cambia_silencio();
    return EM_TRUE;
  }
  CODIGO_BIOS codigo;
  if (!traduce_tecla(e->key, e->code, e->ctrlKey, e->altKey, codigo)) return EM_FALSE;
  // The browser's repeat is ignored: the BIOS rate repeats instead.
  if (!e->repeat) activa->llega({EVENTO::TECLA, codigo.ascii, codigo.scan, posicion(e->code)});
  // The game's keys are the game's: arrows and space do not scroll the
  // page, Backspace does not go back. The browser keeps Ctrl's.
  return e->ctrlKey ? EM_FALSE : EM_TRUE;
}

EM_BOOL al_mover(int, const EmscriptenMouseEvent* e, void*) {
  if (!activa) return EM_FALSE;
  double ancho = 0, alto = 0;
  emscripten_get_element_css_size("#pantalla", &ancho, &alto);
  if (ancho < 1 || alto < 1) return EM_FALSE;
  const int x = static_cast<int>(e->targetX * ANCHO16 / ancho), y = static_cast<int>(e->targetY * ALTO16 / alto);
  activa->llega({EVENTO::RATON, x, y, e->buttons & 7});
  return EM_FALSE;
}

// A button let go anywhere on the page: the pointer stays where it was.
EM_BOOL al_soltar(int, const EmscriptenMouseEvent* e, void*) {
  if (activa) activa->llega({EVENTO::BOTONES, 0, 0, e->buttons & 7});
  return EM_FALSE;
}

EM_BOOL al_perder_foco(int, const EmscriptenFocusEvent*, void*) {
  if (activa) activa->llega({EVENTO::FOCO_PERDIDO, 0, 0, 0});
  return EM_FALSE;
}

void al_salir() {
  if (activa) activa->presenta_ultimo();
  zumbel_tono(0);
}

}  // namespace
}  // namespace web

// In the browser the page's canvas is the window.
std::unique_ptr<BACKEND> crea_backend_ventana() {
  static bool registrado = false;
  if (!registrado) {
    registrado = true;
    const char* documento = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_keydown_callback(documento, nullptr, EM_TRUE, web::al_pulsar);
    emscripten_set_keyup_callback(documento, nullptr, EM_TRUE, web::al_pulsar);
    emscripten_set_mousemove_callback("#pantalla", nullptr, EM_TRUE, web::al_mover);
    emscripten_set_mousedown_callback("#pantalla", nullptr, EM_TRUE, web::al_mover);
    emscripten_set_mouseup_callback(documento, nullptr, EM_TRUE, web::al_soltar);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, web::al_perder_foco);
    std::atexit(web::al_salir);
  }
  return std::make_unique<web::WEB>();
}

}  // namespace pc::interno
