// The window's backend, VENTANA: the machine shown in an SDL window, with
// real time, keyboard, mouse, pad and speaker. One class in three sources:
// backend_ventana.cpp its life (made, closed, the program's calls on the
// speaker and the pointer, the title, what it leaves for the next run),
// ventana_ritmo.cpp the pacing (the debt slept off, the beam followed,
// idle polls, frames presented) and ventana_eventos.cpp the events (keys,
// mouse, pad, focus, close, screenshots).
#pragma once

#include <algorithm>
#include <cstdint>

#include "maquina.h"
#include "ventana_interna.h"

namespace pc::interno::ventana {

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

class VENTANA;
extern VENTANA* activa;  // the window's machine while one is made

class VENTANA final : public BACKEND {
 public:
  VENTANA();
  ~VENTANA() override;
  void cierra();
  std::int64_t ahora_ns() override { return base() + deuda_ - retraso_; }
  void cobra_ns(std::int64_t ns) override;
  void espera_ns(std::int64_t ns) override;
  void espera_tecla() override;
  void espera_grabada(std::int64_t ns) override;
  void pausa(bool) override { pon_titulo(); }
  void tono(unsigned hercios) override;
  void raton_mueve(int x, int y) override;
  void raton_visible(bool visible) override;
  void modo_cambiado() override { monitor_.repinta(); }
  void de_salida() override { saliendo_ = despedida_ = true; }
  void muestra_despedida();
  bool presenta_ahora();
  SDL_Window* ventana() const { return monitor_.ventana(); }
  bool pantalla_completa() const { return monitor_.pantalla_completa(); }
  bool formato_audio(int& hercios, int& canales, int& formato) const;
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
  // The machine's time with the debt paid.
  std::int64_t base() const { return haz_ ? virtual_ : tiempo(); }
  // Frames are presented at the beam's rate or the display's, the slower.
  std::int64_t periodo_presentar_ns() const { return std::max(periodo_ns(), monitor_.periodo_pantalla_ns()); }
  // While the program waits, a screen found unchanged stays so: no need to
  // wake for its frames.
  bool pantalla_quieta() const { return visto_igual_ && monitor_.quieto(); }

  // The pacing (ventana_ritmo.cpp).
  int ms_reales(std::int64_t ns) const;
  void actualiza_velocidad();
  static std::int64_t periodo_ns();
  static bool sondeando(std::int64_t t);
  void entra_en_haz();
  void sal_del_haz();
  static std::int64_t hasta_retrazado(std::int64_t t);
  void servicio_haz();
  void sondeo() override;
  void servicio();
  void arrastra_retraso(std::int64_t fin);
  bool quiere_presentar(std::int64_t t);
  bool abre_monitor();
  void intenta_presentar();
  bool espera_hasta(std::int64_t fin);

  // The events (ventana_eventos.cpp).
  bool atiende_eventos();
  void maneja(const SDL_Event& e);
  void mando(const SDL_Event& e);
  void alterna_silencio();
  void parado_sin_foco();
  void raton_en(int wx, int wy);
  static void captura();

  // Its life (backend_ventana.cpp).
  void pon_titulo();
  void guarda_lo_visto();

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
  std::int64_t cuadro_al_entrar_ = -1;                                  // the beam's frame when it began to be followed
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

}  // namespace pc::interno::ventana
