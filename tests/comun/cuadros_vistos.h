// Shared by the window's tests and benchmarks that judge how often the
// player sees the game: every frame the window presents, noted with its
// time, and the moments the machine's screen changed, sampled from another
// thread every millisecond. A change waits for the frame that shows it;
// the longest such wait is the longest the player looked at a stale screen.
#pragma once

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/maquina.h"
#include "platform/ventana_prueba.h"

namespace cuadros_vistos {

inline std::int64_t reloj_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What decides the picture: the mode, the memory of each screen and the
// colour registers, folded into one number.
inline std::uint64_t huella_pantalla() {
  const auto& m = pc::interno::maquina();
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(m.modo);
  auto mezcla = [&h](const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, b + i, 8);
      h = (h ^ w) * 1099511628211ull;
    }
  };
  mezcla(m.vga16, sizeof m.vga16);
  mezcla(m.memoria13, 64000);
  mezcla(m.texto, sizeof m.texto);
  mezcla(m.dac, sizeof m.dac - sizeof m.dac % 8);
  return h;
}

// Notes frames and changes from construction to `termina`. The picture
// each frame showed goes to `al_presentar` too, when given, on the
// program's thread.
class REGISTRO {
 public:
  using AL_PRESENTAR = void (*)(const std::uint32_t* pixeles, int ancho, int alto, int paso, void* datos);

  explicit REGISTRO(AL_PRESENTAR al_presentar = nullptr, void* datos = nullptr)
      : al_presentar_(al_presentar), datos_(datos) {
    cuadros_.reserve(16384);
    cambios_.reserve(16384);
    pc::interno::prueba_ventana::observa_cuadros(nota, this);
    vigia_ = std::thread([this] {
      std::uint64_t antes = 0;
      while (!fin_) {
        // The memory is read while the program writes it: only whether it
        // changed counts, never what it holds.
        const std::uint64_t h = huella_pantalla();
        if (h != antes) cambios_.push_back(reloj_ns());
        antes = h;
        timespec un_ms{0, 1000000};
        nanosleep(&un_ms, nullptr);
      }
    });
  }
  ~REGISTRO() { termina(); }

  void termina() {
    pc::interno::prueba_ventana::observa_cuadros(nullptr, nullptr);
    fin_ = true;
    if (vigia_.joinable()) vigia_.join();
  }

  // Frames presented in [desde, hasta].
  int cuadros_entre(std::int64_t desde, std::int64_t hasta) const {
    return static_cast<int>(
        std::count_if(cuadros_.begin(), cuadros_.end(), [&](std::int64_t t) { return t >= desde && t <= hasta; }));
  }
  // The longest a change made in [desde, hasta] waited for a frame after
  // it (to `hasta` when none came).
  std::int64_t espera_maxima(std::int64_t desde, std::int64_t hasta) const {
    std::int64_t peor = 0;
    auto c = cuadros_.begin();
    for (std::int64_t t : cambios_) {
      if (t < desde || t > hasta) continue;
      c = std::lower_bound(c, cuadros_.end(), t);
      peor = std::max(peor, (c == cuadros_.end() ? hasta : *c) - t);
    }
    return peor;
  }
  // Time in [desde, hasta] that the screen was changing: the stretches of
  // 100 ms or more with no change left out.
  std::int64_t tiempo_cambiando(std::int64_t desde, std::int64_t hasta) const {
    std::int64_t total = hasta - desde, anterior = desde;
    for (std::int64_t t : cambios_) {
      if (t < desde || t > hasta) continue;
      if (t - anterior >= 100000000) total -= t - anterior;
      anterior = t;
    }
    if (hasta - anterior >= 100000000) total -= hasta - anterior;
    return total;
  }
  const std::vector<std::int64_t>& cuadros() const { return cuadros_; }

 private:
  static void nota(const std::uint32_t* pixeles, int ancho, int alto, int paso, std::int64_t cuando, void* yo) {
    auto* r = static_cast<REGISTRO*>(yo);
    r->cuadros_.push_back(cuando);
    if (r->al_presentar_) r->al_presentar_(pixeles, ancho, alto, paso, r->datos_);
  }

  AL_PRESENTAR al_presentar_;
  void* datos_;
  std::vector<std::int64_t> cuadros_;  // the program's thread only
  std::vector<std::int64_t> cambios_;  // the watcher's, read after termina
  std::atomic<bool> fin_{false};
  std::thread vigia_;
};

}  // namespace cuadros_vistos
