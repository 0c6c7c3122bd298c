// The level-play check: every level played, with the game's own ghost
// steering, contact rule and random generator, by a player standing on its
// start cell and by one eating its way through the whole level. Called by zumbel_datos (the
// "partidas" command) and read by the data tests through that command.
#pragma once

#include <string>
#include <vector>

#include "datos_fuentes.h"

namespace datos {

// What one level measures. Steps are counted from the level's start (the
// first pass is step 1); averages are over every seed played.
struct MEDIDAS {
  int cocos = 0, supercocos = 0;
  int lazos = 0;       // independent loops of the open cells
  int callejones = 0;  // open cells with a single way out
  // The player standing on its start cell.
  double primera = 0;     // until the first ghost is out of the pen
  double ultima = 0;      // until the last one is
  int ultima_peor = 0;    // the slowest seed's last ghost out (LIMITE_PASOS if one never left)
  double alcance = 0;     // until a ghost touches the player
  int alcance_menor = 0;  // the fastest seed's touch: the room a respawned player has
  // The touring player: steps one life lasts, the level played to its last
  // dot (or LIMITE_RUTA steps) going always to the nearest dot.
  double alcance_ruta = 0;
};

constexpr int SEMILLAS = 300;      // seeds played per level and per player
constexpr int LIMITE_PASOS = 400;  // a game longer than this is cut short
constexpr int LIMITE_RUTA = 3000;  // the touring player's game, cut short

// The bounds every level must keep.
constexpr int ULTIMA_MAXIMA = 150;  // every ghost out within this, on every seed
constexpr int RESPIRO_MINIMO = 5;   // no ghost touches a respawned player before this step
// On the early levels a still player is touched later on average. No pen
// that lets every ghost out gives its worst seed more than RESPIRO_MINIMO
// (the ghost from (17, 10) only comes out beside the player unaided), so
// that is where their room shows.
constexpr int NIVELES_HOLGADOS = 10;     // levels 0 to 9
constexpr double ALCANCE_HOLGADO = 8.0;  // their average first touch, at least

MEDIDAS mide_nivel(const NIVEL& nivel);

// The levels that break a bound (an early level tighter than
// ALCANCE_HOLGADO among them), that measure what an earlier level
// measures, whose still player's measures take longer than the level
// before's or whose touring player's lives are not shorter: one line each,
// "nivelNN: what"; empty when all pass. Measures compare as the table shows them.
std::vector<std::string> faltas_de_juego(const std::vector<MEDIDAS>& medidas);

// The measures as a Markdown table, one row per level.
std::string tabla_partidas(const std::vector<MEDIDAS>& medidas);

}  // namespace datos
