// Recordings played back in the real window: the same game as on the
// in-memory machine at every speed, the speed keys, and the player's Esc
// taking the game over; runs recorded in the window with keys and the
// mouse at random moments play back to the same run on both.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/repeticion_interna.h"
#include "platform/sin_pantalla.h"
#include "platform/ventana_prueba.h"
#include "platform/video.h"
#include "programa.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"
#include "ventana.h"

namespace prueba_ventana {
bool pide_cierre_x(unsigned long ventana);
}

namespace {

using namespace prueba_programa;

const std::string DERROTA = ZUMBEL_FUENTE "/tests/grabacion/grabaciones/derrota.zrec";
const std::string CLAVE = ZUMBEL_FUENTE "/tests/grabacion/grabaciones/clave.zrec";
const std::string FINAL = ZUMBEL_FUENTE "/tests/grabacion/grabaciones/final.zrec";

// The program playing back `grabacion` in `carpeta`, in the window unless
// `en_memoria`; its standard error to error.txt there.
pid_t reproduce(const std::string& carpeta, const std::string& grabacion, bool en_memoria,
                const std::string& regraba = "", const std::string& velocidad = "") {
  pid_t hijo = fork();
  if (hijo == 0) {
    if (!regraba.empty()) setenv("ZUMBEL_GRABAR", regraba.c_str(), 1);
    if (!velocidad.empty()) setenv("ZUMBEL_VELOCIDAD", velocidad.c_str(), 1);
    if (en_memoria) setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
    else unsetenv("ZUMBEL_SIN_PANTALLA");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ZUMBEL_REPRODUCIR", grabacion.c_str(), 1);
    if (chdir(carpeta.c_str()) != 0) _exit(120);
    if (!std::freopen("salida.txt", "w", stdout) || !std::freopen("error.txt", "w", stderr)) _exit(122);
    execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", "/NODELAY", static_cast<char*>(nullptr));
    _exit(121);
  }
  return hijo;
}

TEST(GRABACION_EN_VENTANA, AGamePlaysBackInTheWindowAsOnTheInMemoryMachine) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string ventana = carpeta_con_datos("reproduce-ventana"), memoria = carpeta_con_datos("reproduce-memoria");
  ASSERT_FALSE(ventana.empty() || memoria.empty());
  ASSERT_EQ(espera_fin(reproduce(memoria, DERROTA, true), 60), 0) << lee_fichero(memoria + "/error.txt");
  const pid_t hijo = reproduce(ventana, DERROTA, false);
  EXPECT_FALSE(busca_ventana(20).empty()) << "no window";
  EXPECT_EQ(espera_fin(hijo, 60), 0) << lee_fichero(ventana + "/error.txt");
  EXPECT_EQ(lee_fichero(ventana + "/error.txt"), "");
  // The same name and score in the same place of the table, the same exit screen.
  const std::string tabla = lee_fichero(ventana + "/zumbel3.dat");
  EXPECT_EQ(tabla, lee_fichero(memoria + "/zumbel3.dat"));
  EXPECT_NE(tabla.find("ROBOT"), std::string::npos);
  EXPECT_EQ(lee_fichero(ventana + "/salida.txt"), lee_fichero(memoria + "/salida.txt"));
  std::system(("rm -rf '" + ventana + "' '" + memoria + "'").c_str());
}

// Watched at 1x, 8x and as fast as it goes, each game ends as it did:
// the same table, the same exit screen, nothing said. The six playbacks
// run at once, each in a window of its own.
TEST(GRABACION_EN_VENTANA, APlaybackEndsAsTheGameDidAtEverySpeed) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  struct VISTA {
    std::string grabacion, velocidad, carpeta;
    pid_t hijo;
  };
  std::vector<VISTA> vistas;
  std::vector<std::string> memorias;
  for (const std::string& g : {CLAVE, DERROTA}) {
    const std::string memoria = carpeta_con_datos("velocidad-memoria");
    ASSERT_FALSE(memoria.empty());
    ASSERT_EQ(espera_fin(reproduce(memoria, g, true), 60), 0) << lee_fichero(memoria + "/error.txt");
    memorias.push_back(memoria);
    for (const char* v : {"1", "8", "max"}) {
      const std::string carpeta = carpeta_con_datos("velocidad-ventana");
      ASSERT_FALSE(carpeta.empty());
      vistas.push_back({g, v, carpeta, reproduce(carpeta, g, false, "", v)});
    }
  }
  for (std::size_t i = 0; i < vistas.size(); ++i) {
    const VISTA& v = vistas[i];
    const std::string& memoria = memorias[i / 3];
    SCOPED_TRACE(v.grabacion + " at " + v.velocidad);
    const int estado = espera_fin(v.hijo, 400);
    if (estado < 0) kill(v.hijo, SIGKILL);
    EXPECT_EQ(estado, 0);
    EXPECT_EQ(lee_fichero(v.carpeta + "/error.txt"), "");
    EXPECT_EQ(lee_fichero(v.carpeta + "/zumbel3.dat"), lee_fichero(memoria + "/zumbel3.dat"));
    EXPECT_EQ(lee_fichero(v.carpeta + "/salida.txt"), lee_fichero(memoria + "/salida.txt"));
    std::system(("rm -rf '" + v.carpeta + "'").c_str());
  }
  for (const std::string& m : memorias) std::system(("rm -rf '" + m + "'").c_str());
}

// The window's title, "" when it has none.
std::string titulo(const std::string& id) {
  std::string t = orden("xdotool getwindowname " + id + " 2>/dev/null");
  return t.substr(0, t.find('\n'));
}

// During a playback Page Up goes faster and Page Down slower, and the
// title says how fast; the game goes on as recorded.
TEST(GRABACION_EN_VENTANA, TheSpeedKeysChangeHowFastAPlaybackGoesAndNotTheGame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string ventana = carpeta_con_datos("teclas-ventana"), memoria = carpeta_con_datos("teclas-memoria");
  ASSERT_FALSE(ventana.empty() || memoria.empty());
  ASSERT_EQ(espera_fin(reproduce(memoria, DERROTA, true), 60), 0) << lee_fichero(memoria + "/error.txt");
  const pid_t hijo = reproduce(ventana, DERROTA, false);
  const std::string id = busca_ventana(20);
  ASSERT_FALSE(id.empty()) << "no window";
  auto tras = [&](const std::string& teclas, const std::string& se_lee) {
    orden("xdotool key --window " + id + " " + teclas);
    std::string visto;
    for (int i = 0; i < 40 && visto != se_lee; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      visto = titulo(id);
    }
    EXPECT_EQ(visto, se_lee) << "after " << teclas;
  };
  tras("Prior",
       "ZUM-BEL \xE2\x80\x94 playback \xC3\x97"
       "2");
  tras("Prior Prior",
       "ZUM-BEL \xE2\x80\x94 playback \xC3\x97"
       "8");
  tras("Next Next",
       "ZUM-BEL \xE2\x80\x94 playback \xC3\x97"
       "2");
  tras("Next Next Next", "ZUM-BEL");
  // The rest as fast as it goes: over before a look at the title.
  orden("xdotool key --window " + id + " Prior Prior Prior Prior");
  const int estado = espera_fin(hijo, 60);
  if (estado < 0) kill(hijo, SIGKILL);
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(lee_fichero(ventana + "/error.txt"), "");
  EXPECT_EQ(lee_fichero(ventana + "/zumbel3.dat"), lee_fichero(memoria + "/zumbel3.dat"));
  EXPECT_EQ(lee_fichero(ventana + "/salida.txt"), lee_fichero(memoria + "/salida.txt"));
  std::system(("rm -rf '" + ventana + "' '" + memoria + "'").c_str());
}

TEST(GRABACION_EN_VENTANA, EscInTheWindowHandsTheGameToThePlayer) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string carpeta = carpeta_con_datos("reproduce-esc");
  ASSERT_FALSE(carpeta.empty());
  const pid_t hijo = reproduce(carpeta, DERROTA, false);
  const std::string id = busca_ventana(20);
  ASSERT_FALSE(id.empty()) << "no window";
  // A second into the recorded game (the maze above, the light blue panel
  // below, however long a busy host took over the attract run): the
  // player's Esc stops the playback, a second Esc gives the game up
  // (nothing scored), and 4 at the menu leaves.
  auto de_color = [&](int y1, int y2, std::uint32_t color) {
    const prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
    const SDL_Rect v = donde_esta(id);
    int iguales = 0, todos = 0;
    for (int y = y1; y <= y2 && v.w > 0 && v.h > 0; y += 3)
      for (int x = 0; x < 640; x += 3, ++todos) iguales += c.en(v.x + x * v.w / 640, v.y + y * v.h / 480) == color;
    return todos ? static_cast<double>(iguales) / todos : 0;
  };
  bool partida = false;
  for (int i = 0; i < 240 && !(partida = de_color(392, 477, 0x5555FFu) > 0.5 && de_color(0, 380, 0) > 0.3); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  if (!partida) kill(hijo, SIGKILL);
  ASSERT_TRUE(partida) << "the recorded game never showed";
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  orden("xdotool key --window " + id + " Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  orden("xdotool key --window " + id + " Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  orden("xdotool type --window " + id + " 4");
  const int estado = espera_fin(hijo, 30);
  if (estado < 0) kill(hijo, SIGKILL);
  EXPECT_EQ(estado, 0);
  const std::string error = lee_fichero(carpeta + "/error.txt");
  EXPECT_NE(error.find("playback stopped by Esc at poll"), std::string::npos) << error;
  EXPECT_EQ(lee_fichero(carpeta + "/zumbel3.dat").find("ROBOT"), std::string::npos)
      << "the recorded name was not typed";
  std::system(("rm -rf '" + carpeta + "'").c_str());
}

// A table whose every entry has no points: any game, even one given up
// at once, asks for a name.
std::string tabla_sin_puntos() {
  std::string t;
  for (int i = 0; i < 10; ++i) t += std::string("NADIE\0", 6) + std::string(4, '\0');
  return t;
}

// A run in the window with its inputs at random moments of `azar`: junk
// keys (one held, repeating) and the mouse at the menu while it idles,
// arrows (one held) in a game paused and shaken meanwhile, then given up, a name typed letter by letter, the
// hall of fame held, the picture behind K held, and 4 to leave, or, when
// `cierra`, the window closed while that picture is held.
void juega_al_azar(const std::string& id, std::mt19937& azar, bool cierra) {
  auto pausa = [&](int desde, int hasta) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(desde, hasta)(azar)));
  };
  auto tecla = [&](const std::string& k) { orden("xdotool key --window " + id + " " + k); };
  auto sostiene = [&](const std::string& k) {  // long enough for the keyboard's own repeats
    orden("xdotool keydown --window " + id + " " + k);
    pausa(600, 1200);
    orden("xdotool keyup --window " + id + " " + k);
  };
  auto raton = [&] {
    std::uniform_int_distribution<int> x(20, 600), y(20, 160);
    orden("xdotool mousemove --window " + id + " " + std::to_string(x(azar)) + " " + std::to_string(y(azar)));
  };
  auto revuelve = [&](int veces) {  // what the program reads and lets go by
    for (int i = 0; i < veces; ++i) {
      pausa(60, 700);
      if (azar() % 2) raton();
      else tecla(azar() % 2 ? "x" : "Right");
    }
  };
  static const char* const FLECHAS[] = {"Left", "Right", "Up", "Down"};
  auto flechas = [&](int veces) {
    for (int i = 0; i < veces; ++i) {
      pausa(80, 500);
      tecla(FLECHAS[azar() % 4]);
    }
  };
  pausa(2500, 3500);  // the attract run, then the menu idling
  revuelve(3);
  sostiene("x");
  revuelve(3);
  tecla("1");
  flechas(2);
  sostiene(FLECHAS[azar() % 4]);
  flechas(2);
  tecla("p");  // any letter pauses the game; a direction goes on
  for (int i = 0; i < 3; ++i) {
    pausa(100, 600);
    raton();
  }
  flechas(4);
  tecla("Escape");
  pausa(1500, 2500);  // the name is asked for
  for (const char* letra : {"r", "u", "b", "e", "n"}) {
    pausa(100, 700);
    tecla(letra);
  }
  pausa(500, 1500);  // the table shown, held
  revuelve(2);
  tecla("space");
  pausa(800, 1500);
  revuelve(3);
  tecla("3");
  pausa(500, 1500);
  revuelve(2);
  tecla("space");
  pausa(800, 1500);
  tecla("k");
  pausa(800, 1500);  // the picture held
  revuelve(2);
  if (cierra) {
    prueba_ventana::pide_cierre_x(std::stoul(id));
    return;
  }
  tecla("space");
  pausa(800, 1500);
  revuelve(3);
  tecla("4");
}

// Whatever screen a random run left the program at, it leaves: a key for
// any wait, 4 at the menu.
int deja_el_programa(const std::string& id, pid_t hijo) {
  for (int i = 0; i < 20; ++i) {
    int estado = espera_fin(hijo, 1);
    if (estado >= 0) return estado;
    orden("xdotool key --window " + id + (i % 2 ? " 4" : " space"));
  }
  kill(hijo, SIGKILL);
  return espera_fin(hijo, 5);
}

// The screen at every poll where it changed since the last: the poll's
// number and a fingerprint of the mode, what its memory holds and the
// colours it shows them in (not the picture composed, whose text cursor
// blinks by the clock).
std::FILE* pantallas = nullptr;
long sondeos_vistos = 0;
std::uint64_t ultima_pantalla = 0;
void mira_la_pantalla() {
  ++sondeos_vistos;
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto suma = [&h](int v) { h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001b3ULL; };
  const int modo = pc::prueba::modo();
  suma(modo);
  if (modo == pc::MODO_VGA16) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) suma(pc::prueba::pixel16(x, y));
  } else if (modo == pc::MODO_VGA256) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) suma(pc::prueba::pixel256(x, y));
  } else {
    for (int fila = 0; fila < 25; ++fila)
      for (int columna = 0; columna < 80; ++columna) {
        const pc::prueba::CELDA_TEXTO c = pc::prueba::celda_texto(columna, fila);
        suma(c.caracter << 8 | c.atributo);
      }
    suma(pc::prueba::cursor_columna() << 16 | pc::prueba::cursor_fila() << 1 | pc::prueba::cursor_visible());
  }
  for (int i = 0; i < 256; ++i) {
    int r, g, b;
    pc::prueba::dac(i, r, g, b);
    suma(r << 16 | g << 8 | b);
  }
  if (h == ultima_pantalla) return;
  ultima_pantalla = h;
  std::fprintf(pantallas, "%ld %016" PRIx64 "\n", sondeos_vistos, h);
  std::fflush(pantallas);
}

// The game itself, as main runs it, playing back `grabacion` in `carpeta`
// (in the window unless `en_memoria`, at `velocidad`), recording it again
// as otra.zrec and noting the screen at every poll in pantallas.txt.
pid_t reproduce_mirando(const std::string& carpeta, const std::string& grabacion, bool en_memoria,
                        const std::string& velocidad) {
  std::fflush(nullptr);
  pid_t hijo = fork();
  if (hijo == 0) {
    setenv("ZUMBEL_GRABAR", "otra.zrec", 1);
    setenv("ZUMBEL_VELOCIDAD", velocidad.c_str(), 1);
    if (en_memoria) setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
    else unsetenv("ZUMBEL_SIN_PANTALLA");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ZUMBEL_REPRODUCIR", grabacion.c_str(), 1);
    if (chdir(carpeta.c_str()) != 0) _exit(120);
    if (!std::freopen("salida.txt", "w", stdout) || !std::freopen("error.txt", "w", stderr)) _exit(122);
    pantallas = std::fopen("pantallas.txt", "wb");
    if (!pantallas) _exit(123);
    const char* const argv[] = {"zumbel", "/NOINTRO", "/NODELAY"};
    zumbel::LOGICO con_intro = zumbel::arranque(3, argv);
    pc::prueba::al_sondear(mira_la_pantalla);
    zumbel::secuencia_principal(con_intro);
  }
  return hijo;
}

// Runs recorded in the real window, with every input at a random moment,
// each played back on the in-memory machine and in the window (at 1x, 8x
// and as fast as it goes, by turns): the same hall of fame, the same exit
// screen, every input seen at the same poll (a recording of the playback
// is the same file) and the same picture at every poll. An input stamped
// one poll off shifts the run from there on, and a run this long holds
// dozens of inputs that came while the program slept in a poll.
TEST(GRABACION_EN_VENTANA, RunsRecordedInTheWindowAtRandomMomentsPlayBackExactlyOnBoth) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  std::random_device semillas;
  static const char* const VELOCIDADES[] = {"1", "8", "max"};
  for (int vez = 0; vez < 3; ++vez) {
    const unsigned semilla = semillas();
    const bool cierra = vez == 2;
    SCOPED_TRACE("run " + std::to_string(vez) + ", seed " + std::to_string(semilla) +
                 (cierra ? ", closed while a picture is held" : ""));
    std::mt19937 azar(semilla);
    const std::string jugada = carpeta_con_datos("graba-ventana");
    const std::string memoria = carpeta_con_datos("regraba-memoria"), ventana = carpeta_con_datos("regraba-ventana");
    ASSERT_FALSE(jugada.empty() || memoria.empty() || ventana.empty());
    for (const std::string& c : {jugada, memoria, ventana}) escribe_fichero(c + "/zumbel3.dat", tabla_sin_puntos());
    pid_t hijo = fork();
    if (hijo == 0) {
      setenv("ZUMBEL_GRABAR", "partida.zrec", 1);
      unsetenv("ZUMBEL_SIN_PANTALLA");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (chdir(jugada.c_str()) != 0) _exit(120);
      if (!std::freopen("salida.txt", "w", stdout) || !std::freopen("error.txt", "w", stderr)) _exit(122);
      execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", "/NODELAY", static_cast<char*>(nullptr));
      _exit(121);
    }
    const std::string id = busca_ventana(20);
    ASSERT_FALSE(id.empty()) << "no window";
    juega_al_azar(id, azar, cierra);
    ASSERT_EQ(deja_el_programa(id, hijo), 0) << lee_fichero(jugada + "/error.txt");
    const std::string grabada = lee_fichero(jugada + "/partida.zrec"), tabla = lee_fichero(jugada + "/zumbel3.dat");
    ASSERT_NE(tabla, tabla_sin_puntos()) << "no name was entered";
    ASSERT_NE(grabada.find("\nr "), std::string::npos) << "no mouse was recorded";
    if (cierra) { ASSERT_NE(grabada.find("\nc "), std::string::npos) << "no close was recorded"; }
    const std::string origen = jugada + "/partida.zrec";
    EXPECT_EQ(espera_fin(reproduce_mirando(memoria, origen, true, "1"), 60), 0) << lee_fichero(memoria + "/error.txt");
    EXPECT_EQ(espera_fin(reproduce_mirando(ventana, origen, false, VELOCIDADES[vez]), 90), 0)
        << lee_fichero(ventana + "/error.txt");
    const std::string vistas = lee_fichero(memoria + "/pantallas.txt");
    EXPECT_GT(std::count(vistas.begin(), vistas.end(), '\n'), 10) << "the playback showed hardly any screens";
    for (const std::string& c : {memoria, ventana}) {
      SCOPED_TRACE(c);
      EXPECT_EQ(lee_fichero(c + "/error.txt"), "");
      EXPECT_EQ(lee_fichero(c + "/zumbel3.dat"), tabla);
      EXPECT_EQ(lee_fichero(c + "/salida.txt"), lee_fichero(jugada + "/salida.txt"));
      EXPECT_EQ(lee_fichero(c + "/otra.zrec"), grabada);
    }
    EXPECT_EQ(lee_fichero(ventana + "/pantallas.txt"), vistas) << "the pictures part";
    if (!HasFailure()) std::system(("rm -rf '" + jugada + "' '" + memoria + "' '" + ventana + "'").c_str());
  }
}

// The ending's bars (show/final.cpp) as scan line y of its 400 shows them,
// the three bars' tops at `cima`: row y - 1's colour, each bar 128 rows of
// one component (red, green, blue) rising to full and falling back.
std::uint32_t barra_esperada(const int cima[3], int y) {
  const int fila = y >= 1 && y <= 300 ? y - 1 : 299;
  std::uint32_t color = 0;
  for (int n = 0; n < 3; ++n) {
    const int i = fila - cima[n];
    const int v = i < 0 || i >= 128 ? 0 : i < 64 ? i : 127 - i;
    color |= static_cast<std::uint32_t>((v << 2) | (v >> 4)) << (16 - 8 * n);
  }
  return color;
}

// Does column x of a 720 x 400 picture show one whole frame of the bars,
// at one of their 255 places?
bool barras_enteras(const std::uint32_t* pixeles, int paso, int x) {
  int seno[256];
  for (int j = 0; j < 256; ++j) seno[j] = static_cast<int>(std::floor(std::sin(j * 6.283185308 / 255) * 86)) + 86;
  int fase[3] = {0, 25, 50};
  for (int vez = 0; vez < 256; ++vez) {
    const int cima[3] = {seno[fase[0]], seno[fase[1]], seno[fase[2]]};
    int y = 0;
    while (y < 400 && pixeles[static_cast<std::ptrdiff_t>(y) * paso + x] == barra_esperada(cima, y)) ++y;
    if (y == 400) return true;
    for (int& f : fase) f = f % 255 + 1;
  }
  return false;
}

// Every frame the window presents of the ending (its last column, which
// no text reaches, coloured in all three channels): the playback's speed
// then and whether the bars in it are whole, a line each in barras.txt.
// With `a_ocho`, the first such frame turns the speed down to 8x.
std::FILE* barras = nullptr;
bool a_ocho = false;
void mira_barras(const std::uint32_t* pixeles, int ancho, int alto, int paso, std::int64_t, void*) {
  if (ancho != 720 || alto != 400) return;
  std::uint32_t canales = 0;
  for (int y = 0; y < 400; ++y) canales |= pixeles[static_cast<std::ptrdiff_t>(y) * paso + 716];
  if ((canales & 0xFF0000u) == 0 || (canales & 0xFF00u) == 0 || (canales & 0xFFu) == 0) return;
  std::fprintf(barras, "%d %s\n", pc::interno::velocidad_reproduccion(),
               barras_enteras(pixeles, paso, 716) ? "whole" : "torn");
  std::fflush(barras);
  if (a_ocho) {
    pc::interno::cambia_velocidad_reproduccion(-1);
    a_ocho = false;
  }
}

// The finishing game, as main runs it, played back in the window as fast
// as it goes (its ending at 8x with `ocho`), the ending's frames noted.
pid_t reproduce_el_final(const std::string& carpeta, bool ocho) {
  std::fflush(nullptr);
  const pid_t hijo = fork();
  if (hijo == 0) {
    setenv("ZUMBEL_VELOCIDAD", "max", 1);
    unsetenv("ZUMBEL_SIN_PANTALLA");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ZUMBEL_REPRODUCIR", FINAL.c_str(), 1);
    if (chdir(carpeta.c_str()) != 0) _exit(120);
    // Two windows side by side: the one without the focus goes on.
    escribe_fichero("zumbel.ini", "[pc]\nsin_foco = sigue\n[pantalla]\nrecordar = no\n");
    setenv("ZUMBEL_AJUSTES", (carpeta + "/zumbel.ini").c_str(), 1);
    if (!std::freopen("salida.txt", "w", stdout) || !std::freopen("error.txt", "w", stderr)) _exit(122);
    barras = std::fopen("barras.txt", "wb");
    if (!barras) _exit(123);
    a_ocho = ocho;
    const char* const argv[] = {"zumbel"};  // recorded with no switches
    zumbel::LOGICO con_intro = zumbel::arranque(1, argv);
    pc::interno::prueba_ventana::observa_cuadros(mira_barras, nullptr);
    zumbel::secuencia_principal(con_intro);
  }
  return hijo;
}

// Watched faster than played, the picture drops frames and never tears:
// the ending's raster bars, redrawn line by line at every frame, show
// whole in every frame presented, as fast as it goes and at 8x.
TEST(GRABACION_EN_VENTANA, TheEndingsBarsShowWholeInEveryFrameWatchedFaster) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string maxima = carpeta_con_datos("final-max"), ocho = carpeta_con_datos("final-8x");
  ASSERT_FALSE(maxima.empty() || ocho.empty());
  struct CASO {
    std::string carpeta;
    pid_t hijo;
    int velocidad;  // of the ending's frames after its first
    int al_menos;   // frames of it presented at that speed
  } const casos[] = {{maxima, reproduce_el_final(maxima, false), 0, 1}, {ocho, reproduce_el_final(ocho, true), 8, 3}};
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.velocidad == 0 ? "as fast as it goes" : "the ending at 8x");
    const int estado = espera_fin(c.hijo, 600);
    if (estado < 0) kill(c.hijo, SIGKILL);
    EXPECT_EQ(estado, 0) << lee_fichero(c.carpeta + "/error.txt");
    EXPECT_EQ(lee_fichero(c.carpeta + "/error.txt"), "");
    std::ifstream notas(c.carpeta + "/barras.txt");
    int velocidad = -1, enteras = 0, rotas = 0;
    std::string como;
    for (bool primera = true; notas >> velocidad >> como; primera = false) {
      if (!primera) { EXPECT_EQ(velocidad, c.velocidad); }
      (como == "whole" ? enteras : rotas)++;
    }
    EXPECT_GE(enteras, c.al_menos) << "hardly any frame of the ending was presented";
    EXPECT_EQ(rotas, 0) << "of " << enteras + rotas << " frames of the ending";
    if (!HasFailure()) std::system(("rm -rf '" + c.carpeta + "'").c_str());
  }
}

}  // namespace
