// The in-memory machine: a virtual clock moved only by waits and charged
// period time, keys and mouse from a script, and a log of every tone.
// Tests take no wall time, and a program that waits for input no script
// will ever give ends instead of hanging.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "consola_interna.h"
#include "imagen.h"
#include "mando.h"
#include "maquina.h"
#include "repeticion_interna.h"
#include "senales.h"
#include "sin_pantalla.h"
#include "video.h"

namespace pc::interno {

namespace {

// One scripted input. RATON uses a, b and c as x, y and buttons, TECLA a and b as ASCII and scan
// code, BOTON and PALANCA a and b as which control and its value, and CIERRE none. The `..._en`
// calls below queue these through `programa`, and `atiende_guion` hands them to the same entry
// points that immediate input uses.
struct EVENTO {
  enum TIPO { TECLA, RATON, CIERRE, BOTON, PALANCA } tipo;
  int a, b, c;
};

class BACKEND_SIN_PANTALLA;
// The in-memory machine the free functions below act on, null while there is none. It does not own
// the object.
BACKEND_SIN_PANTALLA* activo = nullptr;

class BACKEND_SIN_PANTALLA final : public BACKEND {
 public:
  BACKEND_SIN_PANTALLA() { activo = this; }
  ~BACKEND_SIN_PANTALLA() override {
    // Checked so that a machine destroyed after another was made does not unregister the newer
    // one.
    if (activo == this) activo = nullptr;
  }

  std::int64_t ahora_ns() override { return ahora_; }

  // Time charged to an operation. The clock moves first, so script events that fall due within the
  // charge are delivered before the operation goes on. Unlike `espera_ns`, it delivers them with
  // the clock already at its final value and does not call the wait hook.
  void cobra_ns(std::int64_t ns) override {
    ahora_ += ns;
    mira_senal();
    if (!guion_.empty() && guion_.begin()->first <= ahora_) atiende_guion();
    if (ahora_ > limite_ns_ && !repeticion_en_curso()) termina("the virtual clock passed its limit");
  }

  void espera_ns(std::int64_t ns) override {
    mira_senal();
    if (ns < 0) ns = 0;
    // Runs before `fin` is worked out, so time charged inside the hook lengthens the total instead
    // of being overwritten.
    if (al_esperar_) al_esperar_(ns);
    std::int64_t fin = ahora_ + ns;
    // The clock stops at each event on the way, so its handler reads the event's own time. With
    // the clock at 100, a wait of 50 and an event at 120, the event is handled at 120 and the
    // clock then ends at 150.
    while (!guion_.empty() && guion_.begin()->first <= fin) {
      if (guion_.begin()->first > ahora_) ahora_ = guion_.begin()->first;
      atiende_guion();
    }
    ahora_ = fin;
    if (ahora_ > limite_ns_ && !repeticion_en_curso()) termina("the virtual clock passed its limit");
  }

  // Jumps from event to event until one leaves a key in the buffer. Mouse, pad and close events
  // met on the way are handled and the wait goes on. The hook is called once, before the loop, not
  // once per event.
  void espera_tecla() override {
    if (maquina().teclas_cuantas == 0 && al_esperar_tecla_) al_esperar_tecla_();
    while (maquina().teclas_cuantas == 0) {
      mira_senal();
      // The close action run by a signal may itself have put a key in, and then the script must
      // not be touched.
      if (maquina().teclas_cuantas != 0) break;
      if (guion_.empty()) termina("a key was awaited and the script has none left");
      if (guion_.begin()->first > ahora_) ahora_ = guion_.begin()->first;
      atiende_guion();
      if (ahora_ > limite_ns_ && !repeticion_en_curso()) termina("the virtual clock passed its limit");
    }
  }

  void tono(unsigned hercios) override {
    // A negative duration marks the entry still sounding. Any new call closes it, so 0 hertz only
    // ends the tone and adds no entry.
    if (!tonos_.empty() && tonos_.back().duracion_us < 0)
      tonos_.back().duracion_us = ahora_ / 1000 - tonos_.back().inicio_us;
    if (hercios != 0) tonos_.push_back({hercios, ahora_ / 1000, -1});
  }

  void raton_mueve(int, int) override {}
  void raton_visible(bool) override {}

  // A signal received: the close action, where the window would take it.
  static void mira_senal() {
    // Asking also uses the signal up, so each one runs the close action once.
    if (senal_de_cierre()) ventana_cerrada();
  }

  // Takes an absolute time. One already past becomes the present, and the event is delivered at
  // the next charge or wait, not inside this call. Events for the same instant keep the order they
  // were added in.
  void programa(std::int64_t ns, EVENTO e) { guion_.emplace(ns < ahora_ ? ahora_ : ns, e); }
  void adelanta(std::int64_t ns) { espera_ns(ns); }

  // A playback is bounded by its recording instead.
  std::int64_t limite_ns_ = 3600LL * 1000000000;
  void (*al_esperar_)(std::int64_t) = nullptr;
  void (*al_esperar_tecla_)() = nullptr;
  std::vector<prueba::TONO> tonos_;

 private:
  void atiende_guion() {
    while (!guion_.empty() && guion_.begin()->first <= ahora_) {
      // Copied and erased before it is handled, because the handler may wait or charge time and so
      // enter this method again. The same event would otherwise be delivered twice.
      EVENTO e = guion_.begin()->second;
      guion_.erase(guion_.begin());
      switch (e.tipo) {
        case EVENTO::TECLA: mete_tecla(static_cast<std::uint8_t>(e.a), static_cast<std::uint8_t>(e.b)); break;
        case EVENTO::RATON: llega_raton(e.a, e.b, e.c); break;
        case EVENTO::CIERRE: ventana_cerrada(); break;
        case EVENTO::BOTON: mando_boton(static_cast<BOTON_MANDO>(e.a), e.b != 0); break;
        case EVENTO::PALANCA: mando_eje(static_cast<EJE_MANDO>(e.a), e.b); break;
      }
    }
  }

  [[noreturn]] static void termina(const char* por_que) {
    // `_Exit` runs no exit handlers or destructors and need not flush streams, hence the explicit
    // flush of standard output so that what the program printed is kept.
    std::fprintf(stderr, "\nzumbel (in-memory machine): %s\n", por_que);
    std::fflush(stdout);
    std::_Exit(3);
  }

  std::int64_t ahora_ = 0;
  std::multimap<std::int64_t, EVENTO> guion_;
};

// Null when another backend, or none, is in use. Callers then deliver input at once or do nothing.
BACKEND_SIN_PANTALLA* guion() { return activo; }

}  // namespace

std::unique_ptr<BACKEND> crea_backend_sin_pantalla() { return std::make_unique<BACKEND_SIN_PANTALLA>(); }

}  // namespace pc::interno

namespace pc::prueba {

using namespace interno;

std::int64_t reloj_us() { return ahora_ns() / 1000; }

// A full wait, so it delivers the script events it passes and calls the `al_esperar` hook.
void adelanta_reloj_us(std::int64_t microsegundos) {
  if (guion()) guion()->adelanta(microsegundos * 1000);
}

void vuelta_calibracion_ns(std::int64_t ns) { maquina().ns_vuelta_calibracion = ns < 0 ? 0 : ns; }

// `ms` counts from the start of the virtual clock, not from now: 250 is queued at 250000000 ns.
void tecla_en(std::int64_t ms, int ascii, int scan) {
  if (guion()) guion()->programa(ms * 1000000, {EVENTO::TECLA, ascii, scan, 0});
  else mete_tecla(static_cast<std::uint8_t>(ascii), static_cast<std::uint8_t>(scan));
}

void tecla(int ascii, int scan) { mete_tecla(static_cast<std::uint8_t>(ascii), static_cast<std::uint8_t>(scan)); }
void tecla_extendida(int scan) { tecla(0, scan); }

void teclea(const std::string& texto) {
  for (char c : texto) tecla(static_cast<unsigned char>(c));
}

void limite_reloj_ms(std::int64_t ms) {
  if (guion()) guion()->limite_ns_ = ms * 1000000;
}

void al_esperar(void (*accion)(std::int64_t ns)) {
  if (guion()) guion()->al_esperar_ = accion;
}

void al_esperar_tecla(void (*accion)()) {
  if (guion()) guion()->al_esperar_tecla_ = accion;
}

void al_sondear(void (*accion)()) { repeticion_al_sondear(accion); }

void raton(int x, int y, int botones) { llega_raton(x, y, botones); }

void raton_en(std::int64_t ms, int x, int y, int botones) {
  if (guion()) guion()->programa(ms * 1000000, {EVENTO::RATON, x, y, botones});
  else llega_raton(x, y, botones);
}

void boton_mando_en(std::int64_t ms, interno::BOTON_MANDO boton, bool pulsado) {
  if (guion()) guion()->programa(ms * 1000000, {EVENTO::BOTON, static_cast<int>(boton), pulsado ? 1 : 0, 0});
  else mando_boton(boton, pulsado);
}

void palanca_en(std::int64_t ms, interno::EJE_MANDO eje, int valor) {
  if (guion()) guion()->programa(ms * 1000000, {EVENTO::PALANCA, static_cast<int>(eje), valor, 0});
  else mando_eje(eje, valor);
}

void raton_presente(bool presente) { maquina().raton_presente = presente; }
int contador_puntero() { return maquina().raton_contador; }

void cierra_ventana() { ventana_cerrada(); }

void cierra_ventana_en(std::int64_t ms) {
  if (guion()) guion()->programa(ms * 1000000, {EVENTO::CIERRE, 0, 0, 0});
  else ventana_cerrada();
}

const std::vector<TONO>& tonos() {
  // Gives the returned reference something lasting to point at when there is no in-memory machine.
  // Otherwise the reference is to the live log, which grows with each tone and goes away with its
  // machine.
  static const std::vector<TONO> ninguno;
  return guion() ? guion()->tonos_ : ninguno;
}

void borra_tonos() {
  if (guion()) guion()->tonos_.clear();
}

int modo() { return maquina().modo; }

int pixel16(int x, int y) {
  if (x < 0 || y < 0 || x >= ANCHO16 || y >= ALTO16) return -1;
  return maquina().vga16[y][x];
}

int pixel256(int x, int y) {
  if (x < 0 || y < 0 || x >= ANCHO256 || y >= ALTO256) return -1;
  // The screen is one flat run of rows: with 320 columns, (5, 2) is byte 2 * 320 + 5 = 645.
  return maquina().memoria13[y * ANCHO256 + x];
}

CELDA_TEXTO celda_texto(int columna, int fila) {
  if (columna < 0 || fila < 0 || columna >= COLUMNAS || fila >= FILAS) return {0, 0};
  const auto& c = maquina().texto[fila][columna];
  return {c.caracter, c.atributo};
}

// A row off the screen gives a string of the usual length filled with zero characters, not an
// empty one.
std::string fila_texto(int fila) {
  std::string s;
  for (int c = 0; c < COLUMNAS; ++c) s += static_cast<char>(celda_texto(c, fila).caracter);
  return s;
}

int cursor_columna() { return maquina().cursor_columna; }
int cursor_fila() { return maquina().cursor_fila; }
bool cursor_visible() { return maquina().tipo_cursor != 0; }

void dac(int indice, int& r, int& g, int& b) {
  // The index wraps to 0-255, so 256 reads register 0.
  const RGB& c = maquina().dac[indice & 255];
  r = c.r;
  g = c.g;
  b = c.b;
}

void color0_en_linea(int linea, int& r, int& g, int& b) {
  // Brings the beam's record up to the present before a frame is chosen from it.
  avanza_haz(ahora_ns());
  const MAQUINA& m = maquina();
  // A negative number means no frame has been completed yet, so the one being drawn is used.
  const CUADRO_HAZ& c = m.cuadro_anterior.numero >= 0 ? m.cuadro_anterior : m.cuadro_actual;
  RGB color = c.inicio[0];
  for (int i = 0; i < c.cambios && c.cambio[i].linea <= linea; ++i)
    if (c.cambio[i].indice == 0) color = c.cambio[i].color;
  r = color.r;
  g = color.g;
  b = color.b;
}

IMAGEN imagen() {
  IMAGEN im;
  componer(im);
  return im;
}

const std::string& salida_consola() { return registro_consola(); }

}  // namespace pc::prueba
