// The level-play check. Only positions are simulated: every figure moves a
// whole cell (20 pixels) per step, as the game's step animation leaves it.
#include "datos_partidas.h"

#include <algorithm>
#include <cstdio>

#include "game/choques.h"
#include "ghosts/persecucion.h"
#include "platform/azar.h"
#include "platform/plataforma.h"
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

// The player's tour: a depth-first walk from the start over every open
// cell, coming back the way it went, so consecutive cells are neighbours;
// then home again, and round once more.
void visita(const NIVEL& n, int c, int r, bool (&visto)[FILAS][COLUMNAS], std::vector<CURSOR>& ruta) {
  visto[r][c] = true;
  for (int d = 0; d < 4; ++d) {
    const int cc = c + PASO[d][0], rr = r + PASO[d][1];
    if (abierta(n, cc, rr) && !visto[rr][cc]) {
      ruta.push_back(static_cast<CURSOR>(d));
      visita(n, cc, rr, visto, ruta);
      ruta.push_back(static_cast<CURSOR>((d + 2) % 4));
    }
  }
}

std::vector<CURSOR> ruta_de(const NIVEL& n) {
  bool visto[FILAS][COLUMNAS] = {};
  // The ghosts' pen is left out of the tour: a player does not walk in.
  for (int r = 7; r <= 11; ++r)
    for (int c = 13; c <= 18; ++c) visto[r][c] = true;
  std::vector<CURSOR> ruta;
  visita(n, zumbel::ZUMX_INICIO / zumbel::LADO_CASILLA, zumbel::ZUMY_INICIO / zumbel::LADO_CASILLA, visto, ruta);
  return ruta;
}

struct PARTIDA {
  int primera = LIMITE_PASOS, ultima = LIMITE_PASOS, alcance = LIMITE_PASOS;
};

// One game from the level's start with one seed. With an empty tour the
// player stands still; otherwise it walks the tour, round and round.
PARTIDA juega(const zumbel::LABERINTO& lab, unsigned semilla, const std::vector<CURSOR>& ruta) {
  pc::srand(semilla);
  zumbel::VECT_COOR fan;
  int px = zumbel::ZUMX_INICIO, py = zumbel::ZUMY_INICIO;
  zumbel::inicializa_coordenadas(fan, px, py);
  zumbel::VECT_CURSOR dir = {zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO, zumbel::NO_DEFINIDO};
  bool fuera[4] = {};
  int salidos = 0;
  PARTIDA p;
  for (int paso = 1; paso <= LIMITE_PASOS && (salidos < 4 || p.alcance == LIMITE_PASOS); ++paso) {
    const CURSOR mio = ruta.empty() ? zumbel::NO_DEFINIDO : ruta[static_cast<std::size_t>(paso - 1) % ruta.size()];
    zumbel::busca_zum(lab, zumbel::NORM, fan, px, py, dir);
    if (zumbel::contacto(fan, px, py, dir, mio) != -1 && p.alcance == LIMITE_PASOS) p.alcance = paso;
    px += PASO[mio][0] * zumbel::LADO_CASILLA;
    py += PASO[mio][1] * zumbel::LADO_CASILLA;
    for (int i = 0; i < 4; ++i) {
      fan[i].x += PASO[dir[i]][0] * zumbel::LADO_CASILLA;
      fan[i].y += PASO[dir[i]][1] * zumbel::LADO_CASILLA;
      if (!fuera[i] && !en_corral(fan[i])) {
        fuera[i] = true;
        if (++salidos == 1) p.primera = paso;
        if (salidos == 4) p.ultima = paso;
      }
    }
  }
  return p;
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

  const std::vector<CURSOR> quieto, ruta = ruta_de(nivel);
  long suma_primera = 0, suma_ultima = 0, suma_alcance = 0, suma_ruta = 0;
  m.alcance_menor = LIMITE_PASOS;
  for (unsigned s = 1; s <= SEMILLAS; ++s) {
    const PARTIDA p = juega(lab, s, quieto);
    suma_primera += p.primera;
    suma_ultima += p.ultima;
    suma_alcance += p.alcance;
    m.ultima_peor = std::max(m.ultima_peor, p.ultima);
    m.alcance_menor = std::min(m.alcance_menor, p.alcance);
    suma_ruta += juega(lab, s, ruta).alcance;
  }
  m.primera = static_cast<double>(suma_primera) / SEMILLAS;
  m.ultima = static_cast<double>(suma_ultima) / SEMILLAS;
  m.alcance = static_cast<double>(suma_alcance) / SEMILLAS;
  m.alcance_ruta = static_cast<double>(suma_ruta) / SEMILLAS;
  return m;
}

std::vector<std::string> faltas_de_juego(const std::vector<MEDIDAS>& medidas) {
  std::vector<std::string> faltas;
  char texto[160];
  for (std::size_t n = 0; n < medidas.size(); ++n) {
    const MEDIDAS& m = medidas[n];
    auto falta = [&](const char* formato, double a, double b) {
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
    if (n == 0) continue;
    const MEDIDAS& a = medidas[n - 1];
    // Harder means sooner: no measure of the player standing still may take
    // longer than on the level before. The touring player's measure follows
    // the shape of each maze more than its pen, so it is shown, not ranked.
    if (m.primera > a.primera) falta("el primer fantasma sale más tarde (%.2f pasos) que en el nivel anterior (%.2f)", m.primera, a.primera);
    if (m.ultima > a.ultima) falta("el último fantasma sale más tarde (%.2f pasos) que en el nivel anterior (%.2f)", m.ultima, a.ultima);
    if (m.alcance > a.alcance)
      falta("los fantasmas tardan más en alcanzar al jugador quieto (%.2f pasos) que en el nivel anterior (%.2f)", m.alcance, a.alcance);
  }
  return faltas;
}

std::string tabla_partidas(const std::vector<MEDIDAS>& medidas) {
  std::string t =
      "| Nivel | Cocos | Supercocos | Lazos | Callejones | Primero fuera | Último fuera | Último fuera (peor) | "
      "Alcance quieto | Alcance quieto (antes) | Alcance en ruta |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|\n";
  char fila[256];
  for (std::size_t n = 0; n < medidas.size(); ++n) {
    const MEDIDAS& m = medidas[n];
    std::snprintf(fila, sizeof fila, "| %02zu | %d | %d | %d | %d | %.1f | %.1f | %d | %.1f | %d | %.1f |\n", n, m.cocos,
                  m.supercocos, m.lazos, m.callejones, m.primera, m.ultima, m.ultima_peor, m.alcance, m.alcance_menor,
                  m.alcance_ruta);
    t += fila;
  }
  return t;
}

}  // namespace datos
