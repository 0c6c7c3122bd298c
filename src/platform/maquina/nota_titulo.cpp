/*
 * Guards one string with a mutex and counts its settings in an atomic.
 */
#include "nota_titulo.h"

#include <atomic>
#include <mutex>

namespace pc::interno {

namespace {

std::mutex cerrojo;
std::string nota;
std::atomic<unsigned> cambios{0};

}  // namespace

void pon_nota_titulo(const std::string& texto) {
  std::lock_guard<std::mutex> l(cerrojo);
  nota = texto;
  // Raised after the store, so whoever sees the new count reads this note or a later one.
  cambios.fetch_add(1, std::memory_order_release);
}

std::string nota_titulo() {
  std::lock_guard<std::mutex> l(cerrojo);
  return nota;
}

unsigned cambios_nota_titulo() { return cambios.load(std::memory_order_acquire); }

}  // namespace pc::interno
