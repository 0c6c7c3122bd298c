// Recordings played back in the real window: the same game as on the
// in-memory machine, and the player's Esc taking the game over; runs
// recorded in the window with keys and the mouse at random moments play
// back to the same run on both.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "programa.h"

namespace {

using namespace prueba_programa;

const std::string DERROTA = ZUMBEL_FUENTE "/tests/shell/grabaciones/derrota.zrec";

// The program playing back `grabacion` in `carpeta`, in the window unless
// `en_memoria`; its standard error to error.txt there.
pid_t reproduce(const std::string& carpeta, const std::string& grabacion, bool en_memoria,
                const std::string& regraba = "") {
  pid_t hijo = fork();
  if (hijo == 0) {
    if (!regraba.empty()) setenv("ZUMBEL_GRABAR", regraba.c_str(), 1);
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

TEST(GRABACION_EN_VENTANA, EscInTheWindowHandsTheGameToThePlayer) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  const std::string carpeta = carpeta_con_datos("reproduce-esc");
  ASSERT_FALSE(carpeta.empty());
  const pid_t hijo = reproduce(carpeta, DERROTA, false);
  const std::string id = busca_ventana(20);
  ASSERT_FALSE(id.empty()) << "no window";
  // The recorded game is under way a second after the attract run: the
  // player's Esc stops the playback, a second Esc gives the game up
  // (nothing scored), and 4 at the menu leaves.
  std::this_thread::sleep_for(std::chrono::milliseconds(3000));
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
// keys and the mouse at the menu while it idles, arrows in a game given
// up, a name typed letter by letter, the hall of fame held, the picture
// behind K held, and 4 to leave.
void juega_al_azar(const std::string& id, std::mt19937& azar) {
  auto pausa = [&](int desde, int hasta) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(desde, hasta)(azar)));
  };
  auto tecla = [&](const std::string& k) { orden("xdotool key --window " + id + " " + k); };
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
  pausa(2500, 3500);  // the attract run, then the menu idling
  revuelve(6);
  tecla("1");
  static const char* const FLECHAS[] = {"Left", "Right", "Up", "Down"};
  for (int i = 0; i < 8; ++i) {
    pausa(80, 500);
    tecla(FLECHAS[azar() % 4]);
  }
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

TEST(GRABACION_EN_VENTANA, RunsRecordedInTheWindowAtRandomMomentsPlayBackExactlyOnBoth) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
  std::random_device semillas;
  for (int vez = 0; vez < 2; ++vez) {
    const unsigned semilla = semillas();
    SCOPED_TRACE("run " + std::to_string(vez) + ", seed " + std::to_string(semilla));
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
    juega_al_azar(id, azar);
    ASSERT_EQ(deja_el_programa(id, hijo), 0) << lee_fichero(jugada + "/error.txt");
    const std::string grabada = lee_fichero(jugada + "/partida.zrec"), tabla = lee_fichero(jugada + "/zumbel3.dat");
    ASSERT_NE(tabla, tabla_sin_puntos()) << "no name was entered";
    ASSERT_NE(grabada.find("\nr "), std::string::npos) << "no mouse was recorded";
    // Played back on the in-memory machine and in the window, recording
    // again: the same table, the same exit screen, and every input seen at
    // the same poll, which a recording of the playback writes as it was.
    const std::string origen = jugada + "/partida.zrec";
    EXPECT_EQ(espera_fin(reproduce(memoria, origen, true, "otra.zrec"), 60), 0) << lee_fichero(memoria + "/error.txt");
    EXPECT_EQ(espera_fin(reproduce(ventana, origen, false, "otra.zrec"), 90), 0) << lee_fichero(ventana + "/error.txt");
    for (const std::string& c : {memoria, ventana}) {
      SCOPED_TRACE(c);
      EXPECT_EQ(lee_fichero(c + "/error.txt"), "");
      EXPECT_EQ(lee_fichero(c + "/zumbel3.dat"), tabla);
      EXPECT_EQ(lee_fichero(c + "/salida.txt"), lee_fichero(jugada + "/salida.txt"));
      EXPECT_EQ(lee_fichero(c + "/otra.zrec"), grabada);
    }
    if (!HasFailure()) std::system(("rm -rf '" + jugada + "' '" + memoria + "' '" + ventana + "'").c_str());
  }
}

}  // namespace
