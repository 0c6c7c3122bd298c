// The level-play check. Only positions are simulated: every figure moves a
// whole cell (20 pixels) per step, as the game's step animation leaves it.
#include "datos_partidas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "game/choques.h"
#include "ghosts/persecucion.h"
#include "platform/azar.h"
#include "platform/plataforma.h"
#include "rejilla.h"
#include "tipos.h"

namespace datos {

namespace {

using zumbel::CURSOR;

constexpr int PASO[5][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}};  // by CURSOR

bool abierta(const NIVEL& n, int c, int r) {
  return c >= 0 && c < COLUMNAS && r >= 0 && r < FILAS && n[r][c] != zumbel::MURO;
}

// The pen is the block of columns 13 to 18, rows 7 to 11, walls and doors
// included, around the ghosts' starts; a ghost is out once it stands
// anywhere else.
bool en_corral(zumbel::COORDENADAS p) {
  const int c = p.x / zumbel::LADO_CASILLA, r = p.y / zumbel::LADO_CASILLA;
  return c >= 13 && c <= 18 && r >= 7 && r <= 11;
}

bool es_coco(int v) { return v == zumbel::COCO || v == zumbel::SUPERCOCO; }

// The touring player's way, as a player who only eats would go: a
// shortest way to the nearest dot (ties taken up, right, down, left),
// written last step first; empty when no dot is left.
int hacia_el_coco(const NIVEL& n, int c, int r, CURSOR (&camino)[FILAS * COLUMNAS]) {
  rejilla::RECORRIDO rec;
  const rejilla::CELDA desde{r, c};
  int coco_r = -1, coco_c = -1;
  rejilla::recorre(
      rec, &desde, 1, [&](int r2, int c2) { return n[r2][c2] != zumbel::MURO; },
      [&](int r2, int c2) {
        if (rec.distancia[r2][c2] == 0 || !es_coco(n[r2][c2])) return true;
        coco_r = r2, coco_c = c2;
        return false;
      });
  if (coco_r < 0) return 0;
  int largo = 0;
  rejilla::hacia_atras(rec, coco_r, coco_c, [&](int paso) { camino[largo++] = static_cast<CURSOR>(paso); });
  return largo;
}

// Moves every ghost a cell along its direction; marks the ones that leave the pen.
void mueve_fantasmas(zumbel::VECT_COOR& fan, const zumbel::VECT_CURSOR& dir) {
  for (int i = 0; i < 4; ++i) {
    fan[i].x += PASO[dir[i]][0] * zumbel::LADO_CASILLA;
    fan[i].y += PASO[dir[i]][1] * zumbel::LADO_CASILLA;
  }
}

struct PARTIDA {
  int primera = LIMITE_PASOS, ultima = LIMITE_PASOS, alcance = LIMITE_PASOS;
};

// One game from the level's start with one seed, the player standing on
// its start cell.
PARTIDA quieto(const zumbel::LABERINTO& lab, unsigned semilla) {
  pc::srand(semilla);
  zumbel::VECT_COOR fan;
  const int px = zumbel::ZUMX_INICIO, py = zumbel::ZUMY_INICIO;
  zumbel::inicializa_coordenadas(fan, px, py);
  zumbel::VECT_CURSOR dir = {zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO};
  bool fuera[4] = {};
  int salidos = 0;
  PARTIDA p;
  for (int paso = 1; paso <= LIMITE_PASOS && (salidos < 4 || p.alcance == LIMITE_PASOS); ++paso) {
    zumbel::busca_zum(lab, zumbel::NORM, fan, px, py, dir);
    if (zumbel::contacto(zumbel::figuras(px, py, zumbel::NO_DEFINIDO, zumbel::NORM, fan, dir)) != -1 &&
        p.alcance == LIMITE_PASOS)
      p.alcance = paso;
    mueve_fantasmas(fan, dir);
    for (int i = 0; i < 4; ++i)
      if (!fuera[i] && !en_corral(fan[i])) {
        fuera[i] = true;
        if (++salidos == 1) p.primera = paso;
        if (salidos == 4) p.ultima = paso;
      }
  }
  return p;
}

// One whole level with one seed, the touring player eating its way through
// it as in the game: a touch costs a life and puts everyone back on their
// start cells, the dots eaten stay eaten. Gives the steps one life lasts on
// average: the steps played over the lives they took.
double de_ruta(const zumbel::LABERINTO& lab, unsigned semilla, const NIVEL& nivel) {
  pc::srand(semilla);
  NIVEL n = nivel;
  zumbel::VECT_COOR fan;
  int px = zumbel::ZUMX_INICIO, py = zumbel::ZUMY_INICIO;
  zumbel::inicializa_coordenadas(fan, px, py);
  zumbel::VECT_CURSOR dir = {zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO};
  CURSOR camino[FILAS * COLUMNAS];
  int quedan = 0;  // steps left of the way to the dot in sight
  int pasos = 0, vidas = 1;
  for (; pasos < LIMITE_RUTA; ++pasos) {
    if (quedan == 0) quedan = hacia_el_coco(n, px / zumbel::LADO_CASILLA, py / zumbel::LADO_CASILLA, camino);
    if (quedan == 0) break;  // the level is cleared
    const CURSOR mio = camino[--quedan];
    zumbel::busca_zum(lab, zumbel::NORM, fan, px, py, dir);
    const bool tocado = zumbel::contacto(zumbel::figuras(px, py, mio, zumbel::NORM, fan, dir)) != -1;
    px += PASO[mio][0] * zumbel::LADO_CASILLA;
    py += PASO[mio][1] * zumbel::LADO_CASILLA;
    n[py / zumbel::LADO_CASILLA][px / zumbel::LADO_CASILLA] = zumbel::NADA;
    mueve_fantasmas(fan, dir);
    if (tocado) {
      ++vidas;
      quedan = 0;
      px = zumbel::ZUMX_INICIO, py = zumbel::ZUMY_INICIO;
      zumbel::inicializa_coordenadas(fan, px, py);
    }
  }
  return static_cast<double>(pasos) / vidas;
}

}  // namespace

MEDIDAS mide_nivel(const NIVEL& nivel) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  MEDIDAS m;
  zumbel::LABERINTO lab;
  int celdas = 0, uniones = 0;
  for (int r = 0; r < FILAS; ++r)
    for (int c = 0; c < COLUMNAS; ++c) {
      lab[r][c] = nivel[r][c] == zumbel::MURO ? zumbel::WALL : zumbel::NON;
      m.cocos += nivel[r][c] == zumbel::COCO || nivel[r][c] == zumbel::SUPERCOCO;
      m.supercocos += nivel[r][c] == zumbel::SUPERCOCO;
      if (!abierta(nivel, c, r)) continue;
      ++celdas;
      int vecinas = 0;
      for (int d = 0; d < 4; ++d) vecinas += abierta(nivel, c + PASO[d][0], r + PASO[d][1]);
      m.callejones += vecinas == 1;
      uniones += abierta(nivel, c + 1, r) + abierta(nivel, c, r + 1);
    }
  // A closed level's open cells are one piece: its loops are the joints
  // beyond those a tree of them would need.
  m.lazos = uniones - celdas + 1;

  long suma_primera = 0, suma_ultima = 0, suma_alcance = 0;
  double suma_ruta = 0;
  m.alcance_menor = LIMITE_PASOS;
  for (unsigned s = 1; s <= SEMILLAS; ++s) {
    const PARTIDA p = quieto(lab, s);
    suma_primera += p.primera;
    suma_ultima += p.ultima;
    suma_alcance += p.alcance;
    m.ultima_peor = std::max(m.ultima_peor, p.ultima);
    m.alcance_menor = std::min(m.alcance_menor, p.alcance);
    suma_ruta += de_ruta(lab, s, nivel);
  }
  m.primera = static_cast<double>(suma_primera) / SEMILLAS;
  m.ultima = static_cast<double>(suma_ultima) / SEMILLAS;
  m.alcance = static_cast<double>(suma_alcance) / SEMILLAS;
  m.alcance_ruta = suma_ruta / SEMILLAS;
  return m;
}

namespace {

// A measure as the table shows it, to one decimal: levels are ranked on
// what the table says, and a difference too small to show is none.
double a_la_vista(double v) { return std::round(v * 10) / 10; }

// The row of the table's play measures, as shown.
std::array<double, 6> fila_de_juego(const MEDIDAS& m) {
  return {a_la_vista(m.primera),
          a_la_vista(m.ultima),
          static_cast<double>(m.ultima_peor),
          a_la_vista(m.alcance),
          static_cast<double>(m.alcance_menor),
          a_la_vista(m.alcance_ruta)};
}

}  // namespace

std::vector<std::string> faltas_de_juego(const std::vector<MEDIDAS>& medidas) {
  std::vector<std::string> faltas;
  char texto[160];
  for (std::size_t n = 0; n < medidas.size(); ++n) {
    const MEDIDAS& m = medidas[n];
    auto falta = [&](const char* formato, double a, double b = 0) {
      std::snprintf(texto, sizeof texto, formato, a, b);
      char linea[200];
      std::snprintf(linea, sizeof linea, "nivel%02zu: %s", n, texto);
      faltas.push_back(linea);
    };
    if (m.ultima_peor > ULTIMA_MAXIMA)
      falta("un fantasma tarda %.0f pasos en salir del corral; el límite es %.0f", m.ultima_peor, ULTIMA_MAXIMA);
    if (m.alcance_menor < RESPIRO_MINIMO)
      falta("un fantasma alcanza al jugador quieto en el paso %.0f; debe tener al menos %.0f de respiro",
            m.alcance_menor, RESPIRO_MINIMO);
    if (n < NIVELES_HOLGADOS && a_la_vista(m.alcance) < ALCANCE_HOLGADO)
      falta(
          "un fantasma alcanza al jugador quieto a los %.1f pasos de media; en los primeros niveles deben ser al "
          "menos %.1f",
          m.alcance, ALCANCE_HOLGADO);
    for (std::size_t k = 0; k < n; ++k)
      if (fila_de_juego(medidas[k]) == fila_de_juego(m))
        falta("mide lo mismo que el nivel %02.0f: se juegan igual", static_cast<double>(k));
    if (n == 0) continue;
    // Harder means sooner: no measure may take longer than on the level
    // before, and the touring player's lives get shorter on every level.
    const MEDIDAS& a = medidas[n - 1];
    if (a_la_vista(m.primera) > a_la_vista(a.primera))
      falta("el primer fantasma sale más tarde (%.1f pasos) que en el nivel anterior (%.1f)", m.primera, a.primera);
    if (a_la_vista(m.ultima) > a_la_vista(a.ultima))
      falta("el último fantasma sale más tarde (%.1f pasos) que en el nivel anterior (%.1f)", m.ultima, a.ultima);
    if (a_la_vista(m.alcance) > a_la_vista(a.alcance))
      falta("los fantasmas tardan más en alcanzar al jugador quieto (%.1f pasos) que en el nivel anterior (%.1f)",
            m.alcance, a.alcance);
    if (a_la_vista(m.alcance_ruta) >= a_la_vista(a.alcance_ruta))
      falta("el jugador en ruta dura %.1f pasos por vida, no menos que en el nivel anterior (%.1f)", m.alcance_ruta,
            a.alcance_ruta);
  }
  return faltas;
}

std::string tabla_partidas(const std::vector<MEDIDAS>& medidas) {
  std::string t =
      "| Nivel | Cocos | Supercocos | Lazos | Callejones | Primero fuera | Último fuera | Último fuera (peor) | "
      "Alcance quieto | Alcance quieto (antes) | Pasos por vida en ruta |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|\n";
  char fila[256];
  for (std::size_t n = 0; n < medidas.size(); ++n) {
    const MEDIDAS& m = medidas[n];
    std::snprintf(fila, sizeof fila, "| %02zu | %d | %d | %d | %d | %.1f | %.1f | %d | %.1f | %d | %.1f |\n", n,
                  m.cocos, m.supercocos, m.lazos, m.callejones, m.primera, m.ultima, m.ultima_peor, m.alcance,
                  m.alcance_menor, m.alcance_ruta);
    t += fila;
  }
  return t;
}

}  // namespace datos
