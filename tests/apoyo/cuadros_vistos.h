// Shared by the window's tests and benchmarks that judge how often the
// player sees the game: every frame the window presents, noted with its
// time and what it showed, and the machine's screen sampled from another
// thread every millisecond. While the screen holds something other than
// the last frame showed, the player looks at a stale picture; the longest
// such stretch is what a frame rate alone cannot tell. The watcher also
// notes how long the host kept the program's thread waiting for a core
// (the kernel's count of it) and how long it overslept its own
// millisecond: a judgement of the program may leave out what a busy host
// held back.
#pragma once

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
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
    paradas_.reserve(16384);
    esperas_.reserve(16384);
    // The thread that builds the record is the one that presents.
    const std::string cuentas = "/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/schedstat";
    vigia_ = std::thread([this, cuentas] {
      std::uint64_t antes = 0;
      std::int64_t t_antes = reloj_ns(), esperado_antes = en_cola(cuentas);
      while (!fin_) {
        // The memory is read while the program writes it: only whether it
        // changed counts, never what it holds.
        const std::uint64_t h = huella_pantalla();
        if (h != antes) cambios_.push_back({reloj_ns(), h});
        antes = h;
        timespec un_ms{0, 1000000};
        const std::int64_t dormido = reloj_ns();
        nanosleep(&un_ms, nullptr);
        const std::int64_t despierto = reloj_ns();
        if (despierto - dormido > PARADA_NS)
          paradas_.push_back({dormido + 1000000, despierto, despierto - dormido - 1000000});
        const std::int64_t esperado = en_cola(cuentas);
        if (esperado > esperado_antes) esperas_.push_back({t_antes, despierto, esperado - esperado_antes});
        if (esperado >= 0) esperado_antes = esperado;
        t_antes = despierto;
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
    return static_cast<int>(std::count_if(cuadros_.begin(), cuadros_.end(),
                                          [&](const MOMENTO& c) { return c.t >= desde && c.t <= hasta; }));
  }
  // The stretches within [desde, hasta] in which the screen held something
  // the last frame presented did not show, as long as each lasted; with
  // `sin_paradas`, less the time the host held the watcher back in them.
  std::vector<std::int64_t> rancios(std::int64_t desde, std::int64_t hasta, bool sin_paradas = false) const {
    std::vector<std::int64_t> largos;
    std::int64_t rancio_desde = -1;
    std::uint64_t mostrado = 0, pantalla = 0;
    std::size_t i = 0, j = 0;
    while (i < cuadros_.size() || j < cambios_.size()) {
      const bool es_cuadro = j == cambios_.size() || (i < cuadros_.size() && cuadros_[i].t <= cambios_[j].t);
      const MOMENTO& m = es_cuadro ? cuadros_[i++] : cambios_[j++];
      if (m.t > hasta) break;
      // A frame is also a look at the screen, taken as it was composed.
      pantalla = m.huella;
      if (es_cuadro) mostrado = m.huella;
      if (pantalla != mostrado && rancio_desde < 0) rancio_desde = std::max(m.t, desde);
      if (pantalla == mostrado && rancio_desde >= 0) {
        if (m.t >= desde) largos.push_back(m.t - rancio_desde - (sin_paradas ? parado_entre(rancio_desde, m.t) : 0));
        rancio_desde = -1;
      }
    }
    if (rancio_desde >= 0)
      largos.push_back(hasta - rancio_desde - (sin_paradas ? parado_entre(rancio_desde, hasta) : 0));
    return largos;
  }
  // The longest of them.
  std::int64_t espera_maxima(std::int64_t desde, std::int64_t hasta, bool sin_paradas = false) const {
    std::int64_t peor = 0;
    for (std::int64_t l : rancios(desde, hasta, sin_paradas)) peor = std::max(peor, l);
    return peor;
  }
  // What they lasted beyond `umbral`, added up.
  std::int64_t rancio_de_mas(std::int64_t desde, std::int64_t hasta, std::int64_t umbral,
                             bool sin_paradas = false) const {
    std::int64_t total = 0;
    for (std::int64_t l : rancios(desde, hasta, sin_paradas)) total += std::max<std::int64_t>(0, l - umbral);
    return total;
  }
  // How long within [desde, hasta] the host held back the program's
  // thread or the watcher, whichever more; a wait the kernel counted over
  // a longer stretch is spread evenly over it.
  std::int64_t parado_entre(std::int64_t desde, std::int64_t hasta) const {
    auto suma = [&](const std::vector<PARADA>& v) {
      std::int64_t total = 0;
      for (const PARADA& p : v) {
        const std::int64_t dentro = std::min(hasta, p.hasta) - std::max(desde, p.desde);
        if (dentro > 0 && p.hasta > p.desde) total += p.ns * dentro / (p.hasta - p.desde);
      }
      return total;
    };
    return std::min(hasta - desde, std::max(suma(paradas_), suma(esperas_)));
  }
  // Time in [desde, hasta] that the screen was changing: the stretches of
  // 100 ms or more with no change left out.
  std::int64_t tiempo_cambiando(std::int64_t desde, std::int64_t hasta) const {
    std::int64_t total = hasta - desde, anterior = desde;
    for (const MOMENTO& c : cambios_) {
      if (c.t < desde || c.t > hasta) continue;
      if (c.t - anterior >= 100000000) total -= c.t - anterior;
      anterior = c.t;
    }
    if (hasta - anterior >= 100000000) total -= hasta - anterior;
    return total;
  }
  // When each frame was presented.
  std::vector<std::int64_t> cuadros() const {
    std::vector<std::int64_t> t;
    for (const MOMENTO& c : cuadros_) t.push_back(c.t);
    return t;
  }

 private:
  struct MOMENTO {
    std::int64_t t;
    std::uint64_t huella;
  };
  // A sleep of a millisecond that lasted more than this was the host's.
  static constexpr std::int64_t PARADA_NS = 4000000;
  struct PARADA {
    std::int64_t desde, hasta, ns;  // ns held back within [desde, hasta]
  };
  // The nanoseconds a thread has waited for a core, -1 unknown.
  static std::int64_t en_cola(const std::string& cuentas) {
    std::FILE* f = std::fopen(cuentas.c_str(), "r");
    if (!f) return -1;
    long long corriendo = 0, esperando = -1;
    if (std::fscanf(f, "%lld %lld", &corriendo, &esperando) != 2) esperando = -1;
    std::fclose(f);
    return esperando;
  }

  static void nota(const std::uint32_t* pixeles, int ancho, int alto, int paso, std::int64_t cuando, void* yo) {
    auto* r = static_cast<REGISTRO*>(yo);
    r->cuadros_.push_back({cuando, huella_pantalla()});
    if (r->al_presentar_) r->al_presentar_(pixeles, ancho, alto, paso, r->datos_);
  }

  AL_PRESENTAR al_presentar_;
  void* datos_;
  std::vector<MOMENTO> cuadros_;  // the program's thread only
  std::vector<MOMENTO> cambios_;  // the watcher's, read after termina
  std::vector<PARADA> paradas_;   // the watcher's oversleeps, read after termina
  std::vector<PARADA> esperas_;   // the program's thread's, read after termina
  std::atomic<bool> fin_{false};
  std::thread vigia_;
};

}  // namespace cuadros_vistos
