// One whole game: the levels in order, the passes of each level, and what
// follows the game (hall of fame, the ending).
#include "game/jugar.h"

#include "comun/globales.h"
#include "comun/modos.h"
#include "game/choques.h"
#include "game/figura.h"
#include "game/paso.h"
#include "ghosts/fantasmas.h"
#include "ghosts/persecucion.h"
#include "maze/mapa.h"
#include "maze/pantalla.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/repeticion.h"
#include "platform/teclado.h"
#include "show/final.h"
#include "show/pcx.h"
#include "ui/claves.h"
#include "ui/hiscore.h"
#include "ui/marcador.h"
#include "ui/pitos.h"

namespace zumbel {

namespace {

constexpr char TECLA_MAS = 43, TECLA_MENOS = 45, TECLA_ESCAPE = 27;
constexpr int PASADAS_SUPER = 50;  // powered passes after the one that ate the power dot
constexpr int PASADA_ALARMA = 45;  // the powered pass that warns
constexpr long PUNTOS_VIDA = 50000;
constexpr int VIDAS_MAXIMAS = 3;

void (*observador)(const VISTA_PASADA&) = nullptr;

// Everything one game keeps between its passes and levels.
struct PARTIDA {
  int fase;
  MAPA mapa;
  LABERINTO laberinto;
  FIGURAS fig;
  int time;  // passes the disc has been powered so far (0 while it is not)
  int vidas;
  long puntos;
  long videx;  // the score that gives the next extra life
  int cocos;
  char tecla;  // the last key read; after an extended key's 0, its second code (75 is the left arrow)
  char aux;    // the last key other than + and -, put back after a speed change
  LOGICO pulsado;
  LOGICO vivo;
  LOGICO velocidad_modificada;
  long pasadas;  // for whoever watches the passes
};

// The band reduction of the speed at a level's start. A reduction that
// would take the delay below 0 is skipped, so the last levels stay
// playable on any machine.
int rebaja_de_fase(int fase) {
  if (fase >= 15) return 10;
  if (fase >= 10) return 7;
  if (fase >= 5) return 5;
  return 0;
}

void centra_zum(PARTIDA& p) {
  const COORDENADAS inicio = inicio_zum();
  p.fig.zumx = inicio.x;
  p.fig.zumy = inicio.y;
}

// The figure on its cell, facing left, mouth frame 0, yellow.
void zum_en_salida(const PARTIDA& p) { comeizda(p.fig.zumx + 10, p.fig.zumy + 10, 0, NORM); }

// The cell the player would enter; a cell beyond the grid is a wall.
CELDA celda_delante(const PARTIDA& p, CURSOR dir) {
  if (!es_direccion(dir)) return MURO;
  const int fila = p.fig.zumy / LADO_CASILLA + vector_de(dir).dy,
            columna = p.fig.zumx / LADO_CASILLA + vector_de(dir).dx;
  if (!en_la_cuadricula(fila, columna)) return MURO;
  return p.mapa[fila][columna];
}

void avanza_zum(PARTIDA& p, CURSOR dir) {
  const COORDENADAS siguiente = vecina({p.fig.zumx, p.fig.zumy}, dir);
  p.fig.zumx = siguiente.x;
  p.fig.zumy = siguiente.y;
}

// Arrow second codes 72, 77, 80, 75 to a direction; NO_DEFINIDO otherwise.
CURSOR define_movimiento(char k) {
  switch (static_cast<signed char>(k)) {
    case 72: return ARRIBA;
    case 77: return DERECHA;
    case 80: return ABAJO;
    case 75: return IZQUIERDA;
    default: return NO_DEFINIDO;
  }
}

// Key intake: at most one key a pass. Returns false when the pass is
// paused (an ordinary key was read and no arrow has followed).
bool toma_tecla(PARTIDA& p) {
  if (pc::kbhit()) {
    p.tecla = static_cast<char>(pc::getch());
    if (p.tecla != TECLA_MAS && p.tecla != TECLA_MENOS) p.aux = p.tecla;
    p.pulsado = CIERTO;
    if (p.tecla == TECLA_MAS || p.tecla == TECLA_MENOS) {
      if (p.tecla == TECLA_MAS && retraso >= 2) velocidad(CIERTO);
      if (p.tecla == TECLA_MENOS && retraso < 100) velocidad(FALSO);
      p.velocidad_modificada = CIERTO;
      p.pulsado = FALSO;
      p.tecla = p.aux;
    }
  }
  if (p.pulsado == CIERTO && p.tecla != 0) return false;
  if (p.pulsado == CIERTO) {
    // The second code of an extended key, already waiting.
    p.tecla = static_cast<char>(pc::getch());
    if (p.tecla != TECLA_MAS && p.tecla != TECLA_MENOS) p.aux = p.tecla;
  }
  return true;
}

// The step: the player into the cell ahead, or the ghosts alone when it
// faces a wall; nothing at all when no direction is set.
void mueve(PARTIDA& p) {
  if (p.fig.direccion == NO_DEFINIDO) return;
  CELDA evento = celda_delante(p, p.fig.direccion);
  switch (evento) {
    case NADA:
      mueve_todo(p.fig, p.mapa);
      avanza_zum(p, p.fig.direccion);
      break;
    case COCO:
      mueve_todo(p.fig, p.mapa);
      avanza_zum(p, p.fig.direccion);
      p.mapa[p.fig.zumy / LADO_CASILLA][p.fig.zumx / LADO_CASILLA] = NADA;
      --p.cocos;
      p.puntos = presenta_puntos(p.puntos, 50);
      break;
    case SUPERCOCO:
      p.fig.estado_zum = SUP;
      p.time = 0;
      mueve_todo(p.fig, p.mapa);  // as powered already
      avanza_zum(p, p.fig.direccion);
      p.mapa[p.fig.zumy / LADO_CASILLA][p.fig.zumx / LADO_CASILLA] = NADA;
      --p.cocos;
      p.puntos = presenta_puntos(p.puntos, 500);
      pita(SUPER);
      break;
    case MURO:
    default:
      p.fig.direccion = NO_DEFINIDO;  // the ghosts move, the player stands
      mueve_todo(p.fig, p.mapa);
      pita(ERROR);
      break;
  }
}

void cuenta_super(PARTIDA& p) {
  if (p.fig.estado_zum != SUP) return;
  ++p.time;
  if (p.time > PASADAS_SUPER) {
    p.fig.estado_zum = NORM;
    zum_normalito(p.fig.zumx, p.fig.zumy, p.fig.direccion);
    p.time = 0;
  }
  if (p.time == PASADA_ALARMA) {
    pita(ALARMA);
    pita(ALARMA);
  }
}

void mira_vida_extra(PARTIDA& p) {
  if (p.puntos < p.videx) return;
  p.videx += PUNTOS_VIDA;
  if (p.vidas < VIDAS_MAXIMAS) {
    vida_extra(p.vidas);
    ++p.vidas;
    pita(EXTRA);
  }
}

// A ghost touched: eaten while powered, otherwise a life goes and every
// figure starts again from its start cell.
void resuelve_contacto(PARTIDA& p, int asesino) {
  if (p.fig.estado_zum == SUP) {
    muere_fantasma(asesino, p.fig.fan_coor);
    pita(COME);
    refresca_zum(p.fig.zumx, p.fig.zumy, p.fig.estado_zum, p.fig.direccion);
    p.puntos = presenta_puntos(p.puntos, 2000);
    return;
  }
  if (p.vidas > 0) pierde_vida(p.vidas - 1);
  --p.vidas;
  borra_tolmundo(p.fig, p.mapa);
  centra_zum(p);
  inicializa_coordenadas(p.fig.fan_coor, p.fig.zumx, p.fig.zumy);
  refresca_cocos(p.mapa);
  pc::sleep(1);
  zum_en_salida(p);
  muere_zum(p.fig.zumx, p.fig.zumy);
  pita(MUERE);
}

void una_pasada(PARTIDA& p) {
  if (observador) {
    observador({p.fase, &p.mapa, p.fig.zumx, p.fig.zumy, p.fig.direccion, p.fig.estado_zum, p.time, &p.fig.fan_coor,
                &p.fig.dir_fan, p.vidas, p.puntos, p.cocos, p.pasadas});
  }
  ++p.pasadas;
  const bool sigue = toma_tecla(p);
  pc::aviso_pausa(!sigue);
  if (!sigue) return;
  p.fig.direccion = define_movimiento(p.tecla);
  busca_zum(p.laberinto, p.fig.estado_zum, p.fig.fan_coor, p.fig.zumx, p.fig.zumy, p.fig.dir_fan);
  int asesino = contacto(p.fig);
  mueve(p);
  cuenta_super(p);
  p.pulsado = FALSO;
  mira_vida_extra(p);
  if (asesino != -1) resuelve_contacto(p, asesino);
}

void prepara_fase(PARTIDA& p) {
  if (DELAY_LOGICO == CIERTO && p.velocidad_modificada == FALSO) {
    int rebaja = rebaja_de_fase(p.fase);
    if (retraso - rebaja >= 0) retraso -= rebaja;
  }
  cargar_mapa(p.mapa, p.fase);
  crea_laberinto(p.mapa, p.laberinto);
  carga_fantasmas(p.fig.bit_fant);
  p.cocos = presenta_pantalla(p.mapa, p.fase);
  presenta_marcador();
  presenta_fase(p.fase);
  presenta_vidas(p.vidas);
  zum_en_salida(p);
  for (int i = 0; i < 4; ++i) dibuja_fantasma(p.fig.fan_coor[i].x + 2, p.fig.fan_coor[i].y + 2, p.fig.bit_fant[i]);
  p.puntos = presenta_puntos(p.puntos, 0);
  p.fig.estado_zum = NORM;
  p.time = 0;
}

void termina_fase(PARTIDA& p) {
  if (p.tecla == TECLA_ESCAPE) {
    p.vivo = FALSO;
    p.puntos = 0;
  }
  if (p.cocos <= 0) {
    p.puntos = presenta_puntos(p.puntos, static_cast<long>(p.fase + 1) * 5000L);
    pasa_fase(p.fase);
    centra_zum(p);
    ++p.fase;
    inicializa_coordenadas(p.fig.fan_coor, p.fig.zumx, p.fig.zumy);
    p.pulsado = FALSO;
  }
  if (p.vidas < 0) {
    p.vivo = FALSO;
    pcx("zumbel4.dat", CIERTO);
    modo_vga();
  }
}

}  // namespace

void al_empezar_pasada(void (*observa)(const VISTA_PASADA&)) { observador = observa; }

void jugar(OPCION opcion) {
  PARTIDA p{};
  p.pulsado = FALSO;
  p.vivo = CIERTO;
  p.velocidad_modificada = FALSO;
  p.puntos = 0;
  p.videx = PUNTOS_VIDA;
  p.tecla = 75;  // the left arrow's scan code: a new game starts going left
  p.aux = 0;
  p.vidas = 2;
  p.time = 0;
  p.fig.direccion = NO_DEFINIDO;
  p.fig.estado_zum = NORM;
  for (CURSOR& d : p.fig.dir_fan) d = NO_DEFINIDO;
  retraso = retraso_base;
  centra_zum(p);
  inicializa_coordenadas(p.fig.fan_coor, p.fig.zumx, p.fig.zumy);
  p.fase = opcion == CLAVE ? leer_clave() : 0;

  while (p.vivo == CIERTO && p.fase < NUM_FASES) {
    prepara_fase(p);
    while (p.tecla != TECLA_ESCAPE && p.vidas >= 0 && p.cocos > 0) una_pasada(p);
    pc::aviso_pausa(false);  // a game given up while paused
    termina_fase(p);
  }

  const char* nombre = nullptr;
  if (actualiza_hiscore(vector_hiscores, p.puntos) == CIERTO) {
    // The score went in above the first entry with fewer points.
    for (const HISCORE& h : vector_hiscores)
      if (h.puntos == static_cast<std::int32_t>(p.puntos)) {
        nombre = h.nombre;
        break;
      }
    visualiza_hiscore(vector_hiscores);
  }
  if (p.vivo == CIERTO) final();
  pc::fin_de_partida(p.puntos, p.fase, nombre);
}

}  // namespace zumbel
