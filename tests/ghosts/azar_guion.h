// The platform's random generator computed from its formula, so a test can
// choose a seed that gives the draws it needs and count the draws made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace guion {

constexpr std::uint32_t MULTIPLICADOR = 22695477u;

inline std::uint32_t avanza(std::uint32_t estado) { return estado * MULTIPLICADOR + 1u; }
inline int salida(std::uint32_t estado) { return static_cast<int>((estado >> 16) & 0x7FFF); }

// The multiplier's inverse modulo 2^32 (Newton's iteration doubles the
// correct bits each round).
inline std::uint32_t inverso() {
  std::uint32_t x = MULTIPLICADOR;
  for (int i = 0; i < 5; ++i) x *= 2u - MULTIPLICADOR * x;
  return x;
}

// The values of r a draw must take: a range, and optionally the parity of
// the draw scaled by k.
struct RANGO {
  int minimo, maximo;
  int k = 0, paridad = 0;
  bool vale(int r) const {
    return r >= minimo && r <= maximo && (k == 0 || static_cast<int>(static_cast<long>(r) * k / 32768) % 2 == paridad);
  }
};
// The values of r that a draw scaled by k turns into `valor`.
inline RANGO da(int k, int valor) { return {(valor * 32768 + k - 1) / k, ((valor + 1) * 32768 - 1) / k}; }
// Any value whose draw scaled by k is even (0) or odd (1).
inline RANGO par_impar(int k, int paridad) { return {0, 32767, k, paridad}; }

// The n-th value (from 1) that rand gives after srand(semilla).
inline int tirada(unsigned semilla, int n) {
  std::uint32_t e = semilla;
  for (int i = 0; i < n; ++i) e = avanza(e);
  return salida(e);
}

// A seed whose next draws fall, in turn, in the ranges given. Walks the
// states whose first draw already fits, so it ends fast for a handful of
// narrow ranges.
inline unsigned semilla_para(const std::vector<RANGO>& rangos) {
  for (std::uint32_t alto = 0; alto < 2; ++alto)
    for (int r = rangos[0].minimo; r <= rangos[0].maximo; ++r) {
      if (!rangos[0].vale(r)) continue;
      for (std::uint32_t bajo = 0; bajo < 65536; ++bajo) {
        std::uint32_t primero = alto << 31 | static_cast<std::uint32_t>(r) << 16 | bajo;
        std::uint32_t e = primero;
        bool vale = true;
        for (std::size_t i = 1; i < rangos.size() && vale; ++i) {
          e = avanza(e);
          vale = rangos[i].vale(salida(e));
        }
        if (vale) return (primero - 1u) * inverso();
      }
    }
  ADD_FAILURE() << "no seed gives these draws";
  return 0;
}

}  // namespace guion
