// The speaker on the sound card: a square wave at a comfortable level,
// with band-limited edges and a 1 ms fade at each start and stop so that
// tones come and go without clicks.
//
// Every change of tone carries the moment the program made it. The audio
// thread renders a little behind real time on a sample clock of its own,
// so each change lands on the sample of its moment: a tone lasts what the
// program's delay lasted, to the sample, whatever the buffer size.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstring>

#include "registro.h"
#include "ventana_interna.h"

namespace pc::interno::ventana {

namespace {

constexpr int MUESTRAS_SEGUNDO = 48000;
constexpr int MUESTRAS_BUFFER = 480;        // 10 ms
constexpr double AMPLITUD = 0.25 * 32767;   // -12 dBFS
constexpr double PASO_GANANCIA = 1.0 / 48;  // 1 ms from silence to full
constexpr unsigned HERCIOS_AUDIBLES = 20000;

// How far behind real time the audio thread renders: one buffer, so that
// every change inside it is already known, plus room for late callbacks.
constexpr std::int64_t RETRASO_NS = 18000000;
// Outside these the sample clock is set back on time (the device runs at
// its own pace): at once when far out, or while silent when a little.
constexpr std::int64_t DESVIO_GRANDE_NS = 8000000, DESVIO_PEQUENO_NS = 3000000;

// Correction that turns a naive square edge into a band-limited one
// (polynomial band-limited step).
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The ALSA library reports a missing sound card on standard error; a game
// without sound says nothing about it. Windows's sound says nothing there.
#ifdef _WIN32
struct SIN_MENSAJES {};
#else
class SIN_MENSAJES {
 public:
  SIN_MENSAJES() {
    std::fflush(stderr);
    registro_callado(true);
    guardado_ = dup(STDERR_FILENO);
    int nulo = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (guardado_ >= 0 && nulo >= 0) dup2(nulo, STDERR_FILENO);
    if (nulo >= 0) close(nulo);
  }
  ~SIN_MENSAJES() {
    registro_callado(false);
    if (guardado_ < 0) return;
    dup2(guardado_, STDERR_FILENO);
    close(guardado_);
  }

 private:
  int guardado_ = -1;
};
#endif

}  // namespace

ALTAVOZ::ALTAVOZ() = default;
ALTAVOZ::~ALTAVOZ() { cierra(); }

void ALTAVOZ::prepara() {
  if (intentado_) return;
  intentado_ = true;
  [[maybe_unused]] SIN_MENSAJES silencio;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsistema_ = true;
  SDL_AudioSpec deseado{};
  deseado.freq = MUESTRAS_SEGUNDO;
  deseado.format = AUDIO_S16SYS;
  deseado.channels = 1;
  deseado.samples = MUESTRAS_BUFFER;
  deseado.callback = &ALTAVOZ::llamada;
  deseado.userdata = this;
  // No changes allowed: SDL converts to whatever the card takes.
  dispositivo_ = SDL_OpenAudioDevice(nullptr, 0, &deseado, &obtenido_, 0);
  if (dispositivo_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsistema_ = false;
    return;
  }
  SDL_PauseAudioDevice(dispositivo_, 0);
}

void ALTAVOZ::cierra() {
  if (dispositivo_ != 0) SDL_CloseAudioDevice(dispositivo_);
  dispositivo_ = 0;
  if (subsistema_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsistema_ = false;
}

bool ALTAVOZ::formato(int& hercios, int& canales, int& formato) const {
  if (dispositivo_ == 0) return false;
  hercios = obtenido_.freq;
  canales = obtenido_.channels;
  formato = obtenido_.format;
  return true;
}

void ALTAVOZ::tono(unsigned hercios, std::int64_t cuando_ns) {
  if (dispositivo_ == 0) return;
  hercios_actual_.store(hercios, std::memory_order_relaxed);
  unsigned escrita = cola_escrita_.load(std::memory_order_relaxed);
  if (escrita - cola_leida_.load(std::memory_order_acquire) >= COLA) {
    desbordada_.store(true, std::memory_order_release);
    return;
  }
  cola_[escrita % COLA] = {hercios, cuando_ns};
  cola_escrita_.store(escrita + 1, std::memory_order_release);
}

void SDLCALL ALTAVOZ::llamada(void* yo, Uint8* flujo, int bytes) {
  static_cast<ALTAVOZ*>(yo)->rellena(reinterpret_cast<std::int16_t*>(flujo),
                                     bytes / static_cast<int>(sizeof(std::int16_t)));
}

// Moves the program's changes from the shared queue to the thread's own list.
void ALTAVOZ::recoge_cambios() {
  if (primero_pendiente_ > 0) {
    std::memmove(pendiente_, pendiente_ + primero_pendiente_, sizeof(CAMBIO) * (pendientes_ - primero_pendiente_));
    pendientes_ -= primero_pendiente_;
    primero_pendiente_ = 0;
  }
  unsigned leida = cola_leida_.load(std::memory_order_relaxed);
  unsigned escrita = cola_escrita_.load(std::memory_order_acquire);
  for (; leida != escrita; ++leida)
    if (pendientes_ < COLA) pendiente_[pendientes_++] = cola_[leida % COLA];
  cola_leida_.store(leida, std::memory_order_release);
  if (desbordada_.exchange(false, std::memory_order_acquire)) {
    // Changes came faster than they could be kept: go straight to the last.
    pendientes_ = 0;
    pendiente_[pendientes_++] = {hercios_actual_.load(std::memory_order_relaxed), 0};
  }
}

std::int64_t ALTAVOZ::momento(std::int64_t muestra) const {
  return ancla_ns_ + (muestra / MUESTRAS_SEGUNDO) * 1000000000 +
         (muestra % MUESTRAS_SEGUNDO) * 1000000000 / MUESTRAS_SEGUNDO;
}

void ALTAVOZ::rellena(std::int16_t* muestras, int cuantas) {
  std::int64_t ahora = reloj_ns();
  recoge_cambios();
  std::int64_t desvio = ahora - momento(muestras_desde_ancla_) - RETRASO_NS;
  bool callado = hercios_ == 0 && ganancia_ == 0 && primero_pendiente_ == pendientes_;
  if (!anclado_ || desvio > DESVIO_GRANDE_NS || desvio < -DESVIO_GRANDE_NS ||
      (callado && (desvio > DESVIO_PEQUENO_NS || desvio < -DESVIO_PEQUENO_NS))) {
    if (anclado_) saltos_ns_.fetch_add(desvio < 0 ? -desvio : desvio, std::memory_order_relaxed);
    anclado_ = true;
    ancla_ns_ = ahora - RETRASO_NS;
    muestras_desde_ancla_ = 0;
  }
  const double nivel = nivel_.load(std::memory_order_relaxed) / 100.0;
  if (nivel_suave_ < 0) nivel_suave_ = nivel;
  for (int i = 0; i < cuantas; ++i) {
    std::int64_t t = momento(muestras_desde_ancla_ + i);
    // A change of level glides like a tone's start, so a mute never clicks.
    if (nivel_suave_ < nivel) nivel_suave_ = std::fmin(nivel, nivel_suave_ + PASO_GANANCIA);
    else if (nivel_suave_ > nivel) nivel_suave_ = std::fmax(nivel, nivel_suave_ - PASO_GANANCIA);
    while (primero_pendiente_ < pendientes_ && pendiente_[primero_pendiente_].cuando_ns <= t) {
      hercios_ = pendiente_[primero_pendiente_++].hercios;
      if (hercios_ >= HERCIOS_AUDIBLES) hercios_ = 0;
      if (hercios_ != 0) {
        if (ganancia_ == 0) fase_ = 0;
        hercios_sonando_ = hercios_;
      }
    }
    if (hercios_ != 0) ganancia_ = std::fmin(1.0, ganancia_ + PASO_GANANCIA);
    else ganancia_ = std::fmax(0.0, ganancia_ - PASO_GANANCIA);
    if (ganancia_ == 0) {
      muestras[i] = 0;
      continue;
    }
    double dt = static_cast<double>(hercios_sonando_) / MUESTRAS_SEGUNDO;
    double y = (fase_ < 0.5 ? 1.0 : -1.0) + blep(fase_, dt) - blep(std::fmod(fase_ + 0.5, 1.0), dt);
    muestras[i] = static_cast<std::int16_t>(std::lround(y * ganancia_ * nivel_suave_ * AMPLITUD));
    fase_ += dt;
    if (fase_ >= 1.0) fase_ -= 1.0;
  }
  muestras_desde_ancla_ += cuantas;
}

}  // namespace pc::interno::ventana
