// Angles on the screen, for checking the sectors pie slices and the
// player's mouth cover.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace prueba_sector {

constexpr double GRADO = std::numbers::pi / 180.0;

// Degrees counter-clockwise from 3 o'clock of the pixel (x, y) seen from
// (cx, cy), 0 to 360; screen y grows downwards.
inline double angulo(int cx, int cy, int x, int y) {
  double g = std::atan2(static_cast<double>(cy - y), static_cast<double>(x - cx)) / GRADO;
  return g < 0 ? g + 360 : g;
}

// How far, in degrees, the angle g lies inside the sector that runs
// counter-clockwise from `desde` through `barrido` degrees; negative when
// outside it, by how far it is from the nearer edge.
inline double dentro_del_sector(double g, double desde, double barrido) {
  double d = std::fmod(g - desde + 720.0, 360.0);
  if (d <= barrido) return std::min(d, barrido - d);
  return -std::min(d - barrido, 360.0 - d);
}

}  // namespace prueba_sector
