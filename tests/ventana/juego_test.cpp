// The whole game in a real window, driven by real key events: the menu,
// a game, the name entry and the table, the way out with its exit screen,
// the window's close button, and the data files a run cannot do without.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "programa.h"
#include "ventana.h"

namespace prueba_ventana {
bool pide_cierre_x(unsigned long ventana);
}

namespace {

using namespace prueba_programa;

// A hall of fame whose last place holds 0 points, so even a game given up
// at once enters it.
std::string tabla_con_un_cero() {
  std::string t;
  for (int i = 0; i < 10; ++i) {
    t += std::string("PRIMO", 5) + '\0';
    std::uint32_t p = i < 9 ? 1000u * (10 - i) : 0u;
    for (int b = 0; b < 4; ++b) t += static_cast<char>((p >> (8 * b)) & 0xFF);
  }
  return t;
}

// The built program in a run folder of its own with the ten data files.
class PARTIDA_EN_VENTANA : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    carpeta_ = carpeta_con_datos("juego");
    ASSERT_FALSE(carpeta_.empty());
    escribe_fichero(carpeta_ + "/zumbel3.dat", tabla_con_un_cero());
  }
  void TearDown() override {
    if (hijo_ > 0) {
      kill(hijo_, SIGKILL);
      waitpid(hijo_, nullptr, 0);
    }
    if (!carpeta_.empty()) std::system(("rm -rf '" + carpeta_ + "'").c_str());
  }

  void lanza() { hijo_ = prueba_programa::lanza(carpeta_, "/NOINTRO", "/NODELAY"); }

  // The exit status, or -1 if the program is still running after `segundos`.
  int espera_fin(int segundos) {
    const int estado = prueba_programa::espera_fin(hijo_, segundos);
    if (estado >= 0) hijo_ = -1;
    return estado;
  }

  std::string ventana() { return busca_ventana(10); }

  // Share of the window's points, in the rows of the 640 x 480 screen from
  // y1 to y2, that show a colour: by default the light blue of the framed
  // screens and the panel.
  double de_color(const std::string& id, int y1, int y2, std::uint32_t color = 0x5555FFu) {
    prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
    const SDL_Rect v = donde_esta(id);
    if (v.w <= 0 || v.h <= 0) return 0;
    int azules = 0, todos = 0;
    for (int y = y1; y <= y2; y += 3)
      for (int x = 0; x < 640; x += 3) {
        ++todos;
        azules += c.en(v.x + x * v.w / 640, v.y + y * v.h / 480) == color;
      }
    return todos ? static_cast<double>(azules) / todos : 0;
  }

  // Waits up to `segundos` for the screen to meet the test.
  bool espera_pantalla(int segundos, const std::function<bool()>& es) {
    for (int i = 0; i < segundos * 4; ++i) {
      if (es()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
  }
  // The window is looked up for every look: the first one shown may be
  // replaced while it is set up.
  bool es_menu() { return de_color(ventana(), 0, 479) > 0.6; }
  // The maze's black corridors above, the light blue panel below.
  bool es_partida() {
    std::string id = ventana();
    return de_color(id, 392, 477) > 0.5 && de_color(id, 0, 380, 0) > 0.3;
  }

  void tecla(const std::string& k) { orden("xdotool key --window " + ventana() + " " + k); }

  std::string carpeta_;
  pid_t hijo_ = -1;
};

TEST_F(PARTIDA_EN_VENTANA, MenuGameNameTableAndOutThroughTheExitScreen) {
  lanza();
  std::string id = ventana();
  ASSERT_FALSE(id.empty()) << "no window titled ZUM-BEL";
  ASSERT_TRUE(espera_pantalla(60, [&] { return es_menu(); })) << "the menu after the attract run";

  tecla("1");
  ASSERT_TRUE(espera_pantalla(20, [&] { return es_partida(); })) << "the maze above, the panel below";

  tecla("Escape");
  ASSERT_TRUE(espera_pantalla(20, [&] { return es_menu(); })) << "the name entry's framed screen";
  for (const char* letra : {"z", "u", "m", "b", "a"}) tecla(letra);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(es_menu()) << "the table, on its framed screen";
  tecla("4");  // waits while the table shows, then leaves the menu
  EXPECT_EQ(espera_fin(30), 0);

  std::string salida = lee_fichero(carpeta_ + "/salida.txt");
  EXPECT_NE(salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos) << salida;
  EXPECT_NE(salida.find("ZUM-BEL Version 1.01"), std::string::npos);
  EXPECT_NE(salida.find("1996"), std::string::npos);
  std::string tabla = lee_fichero(carpeta_ + "/zumbel3.dat");
  ASSERT_EQ(tabla.size(), 100u);
  EXPECT_EQ(tabla.substr(90, 6), std::string("zumba", 5) + '\0') << "the given-up game's 0 in the last place";
  EXPECT_EQ(tabla.substr(0, 90), tabla_con_un_cero().substr(0, 90));
}

// The arrows and the other extended keys choose nothing in the menu (the
// Left arrow's second code is the maker letter's): the menu stays up, and
// a digit still chooses.
TEST_F(PARTIDA_EN_VENTANA, ArrowsAndFunctionKeysInTheMenuChooseNothing) {
  lanza();
  ASSERT_FALSE(ventana().empty());
  ASSERT_TRUE(espera_pantalla(60, [&] { return es_menu(); }));
  for (const char* k :
       {"Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next", "Insert", "Delete", "F1", "F4", "F10", "Left"}) {
    tecla(k);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(es_menu()) << k << " left the menu";
  }
  tecla("4");
  EXPECT_EQ(espera_fin(30), 0);
  EXPECT_NE(lee_fichero(carpeta_ + "/salida.txt").find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos);
}

// Clicks as a touchpad gives them: the button pressed and let go in no
// time at all or a few ms later, with no move (a tap where the pointer
// rests) or straight after one. Each tap on the maker button brings up the
// makers' picture; a click on "4. SALIR" leaves.
TEST_F(PARTIDA_EN_VENTANA, QuickClicksInTheMenuChoose) {
  lanza();
  ASSERT_FALSE(ventana().empty());
  ASSERT_TRUE(espera_pantalla(60, [&] { return es_menu(); }));
  // A point of the 640 x 480 screen in the window's pixels.
  auto en_ventana = [&](int x, int y) {
    const SDL_Rect v = donde_esta(ventana());
    return std::to_string(x * v.w / 640) + " " + std::to_string(y * v.h / 480);
  };
  // The picture: none of the framed screens' light blue, no game's panel.
  auto es_cuadro = [&] { return de_color(ventana(), 0, 479) < 0.2 && !es_partida(); };
  for (int ms : {0, 0, 10, 30, 60}) {
    SCOPED_TRACE("a tap of " + std::to_string(ms) + " ms");
    // The menu puts the pointer at its middle; it is moved onto the maker
    // button and left there before the tap.
    orden("xdotool mousemove --window " + ventana() + " " + en_ventana(575, 430));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    orden("xdotool mousedown 1" + (ms > 0 ? " sleep " + std::to_string(ms / 1000.0) : std::string()) + " mouseup 1");
    ASSERT_TRUE(espera_pantalla(10, es_cuadro)) << "the makers' picture";
    // Only a key pressed once it has faded in ends it: one a second.
    bool de_vuelta = false;
    for (int i = 0; i < 15 && !de_vuelta; ++i) {
      tecla("space");
      de_vuelta = espera_pantalla(1, [&] { return es_menu(); });
    }
    ASSERT_TRUE(de_vuelta) << "the menu after the picture";
  }
  orden("xdotool mousemove --window " + ventana() + " " + en_ventana(320, 320) + " mousedown 1 mouseup 1");
  EXPECT_EQ(espera_fin(30), 0) << "a click of 0 ms straight after a move leaves";
  EXPECT_NE(lee_fichero(carpeta_ + "/salida.txt").find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos);
}

// [pantalla] aviso_pausa = si: a key that pauses play puts "pausa" in the
// window's title until an arrow goes on; off, the title stays the name.
TEST_F(PARTIDA_EN_VENTANA, APausedGameSaysSoInTheTitleWhenTheSettingsAsk) {
  const std::string ajustes = carpeta_ + "/zumbel.ini";
  const char* antes = std::getenv("ZUMBEL_AJUSTES");
  const std::string de_antes = antes ? antes : "";
  for (bool aviso : {true, false}) {
    SCOPED_TRACE(aviso ? "aviso_pausa = si" : "no setting");
    escribe_fichero(ajustes, std::string("[pc]\nsin_foco = sigue\n[pantalla]\nrecordar = no\n") +
                                 (aviso ? "aviso_pausa = si\n" : ""));
    setenv("ZUMBEL_AJUSTES", ajustes.c_str(), 1);
    lanza();
    setenv("ZUMBEL_AJUSTES", de_antes.c_str(), 1);
    ASSERT_FALSE(ventana().empty());
    ASSERT_TRUE(espera_pantalla(60, [&] { return es_menu(); }));
    tecla("1");
    ASSERT_TRUE(espera_pantalla(20, [&] { return es_partida(); }));
    const std::string id = ventana();  // the window as it stands, looked up while named so
    auto titulo = [&] {
      std::string t = orden("xdotool getwindowname " + id);
      return t.substr(0, t.find('\n'));
    };
    EXPECT_EQ(titulo(), "ZUM-BEL");
    orden("xdotool key --window " + id + " p");
    std::string visto;
    for (int i = 0; i < 20 && (visto = titulo()) == "ZUM-BEL"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(visto, aviso ? "ZUM-BEL \xE2\x80\x94 pausa" : "ZUM-BEL");
    orden("xdotool key --window " + id + " Right");
    for (int i = 0; i < 20 && (visto = titulo()) != "ZUM-BEL"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(visto, "ZUM-BEL") << "play goes on";
    kill(hijo_, SIGKILL);
    waitpid(hijo_, nullptr, 0);
    hijo_ = -1;
  }
}

TEST_F(PARTIDA_EN_VENTANA, TheCloseButtonInTheMenuLeavesThroughTheExitScreenAndSavesTheTable) {
  struct stat antes {};
  ::stat((carpeta_ + "/zumbel3.dat").c_str(), &antes);
  lanza();
  std::string id = ventana();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(espera_pantalla(60, [&] { return es_menu(); }));
  ASSERT_TRUE(prueba_ventana::pide_cierre_x(std::stoul(ventana())));
  EXPECT_EQ(espera_fin(20), 0);
  EXPECT_NE(lee_fichero(carpeta_ + "/salida.txt").find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos);
  struct stat despues {};
  ::stat((carpeta_ + "/zumbel3.dat").c_str(), &despues);
  EXPECT_NE(despues.st_ino, antes.st_ino) << "the table written again";
  EXPECT_EQ(lee_fichero(carpeta_ + "/zumbel3.dat"), tabla_con_un_cero());
}

// Another program destroying the window (a client that kills windows, as
// `xdotool windowclose` does) is taken as the close button, in the menu
// and during a game: the exit screen, the table saved, status 0.
TEST_F(PARTIDA_EN_VENTANA, TheWindowDestroyedByAnotherProgramIsTakenAsAClose) {
  for (bool en_partida : {false, true}) {
    SCOPED_TRACE(en_partida ? "during a game" : "in the menu");
    escribe_fichero(carpeta_ + "/zumbel3.dat", tabla_con_un_cero());
    struct stat antes {};
    ::stat((carpeta_ + "/zumbel3.dat").c_str(), &antes);
    lanza();
    ASSERT_FALSE(ventana().empty());
    ASSERT_TRUE(espera_pantalla(60, [&] { return es_menu(); }));
    if (en_partida) {
      tecla("1");
      ASSERT_TRUE(espera_pantalla(20, [&] { return es_partida(); }));
    }
    orden("xdotool windowclose " + ventana());
    EXPECT_EQ(espera_fin(20), 0);
    EXPECT_NE(lee_fichero(carpeta_ + "/salida.txt").find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"), std::string::npos);
    struct stat despues {};
    ::stat((carpeta_ + "/zumbel3.dat").c_str(), &despues);
    EXPECT_NE(despues.st_ino, antes.st_ino) << "the table written again";
    EXPECT_EQ(lee_fichero(carpeta_ + "/zumbel3.dat"), tabla_con_un_cero());
  }
}

// Two copies of the game in one folder, each in a window of its own, each
// giving up a game and entering a name, the second three seconds after the
// first (once, each copy wrote back the table it read at its start, and
// the table kept one name): both names are in the table, in order.
TEST_F(PARTIDA_EN_VENTANA, TwoWindowsInOneFolderKeepEachOnesName) {
  // Two places of 0 points at the bottom, so both given-up games go in.
  std::string tabla = tabla_con_un_cero();
  for (int b = 0; b < 4; ++b) tabla[80 + 6 + b] = 0;
  escribe_fichero(carpeta_ + "/zumbel3.dat", tabla);
  struct COPIA {
    const char* nombre;
    int x;
    pid_t pid;
  };
  COPIA copias[] = {{"luisa", 0, -1}, {"pedro", 640, -1}};
  struct AL_ACABAR {  // a copy still running when the test gives up is killed
    COPIA* c;
    ~AL_ACABAR() {
      for (int i = 0; i < 2; ++i)
        if (c[i].pid > 0) {
          kill(c[i].pid, SIGKILL);
          waitpid(c[i].pid, nullptr, 0);
        }
    }
  } al_acabar{copias};
  // Windows of 640 x 480, side by side on the screen.
  escribe_fichero(carpeta_ + "/dos.ini", "[pc]\nsin_foco = sigue\n[pantalla]\nrecordar = no\nventana = 1\n");
  for (COPIA& c : copias) {
    c.pid = fork();
    if (c.pid == 0) {
      setenv("ZUMBEL_AJUSTES", (carpeta_ + "/dos.ini").c_str(), 1);
      unsetenv("ZUMBEL_SIN_PANTALLA");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (chdir(carpeta_.c_str()) != 0) _exit(120);
      if (!std::freopen((std::string("salida_") + c.nombre + ".txt").c_str(), "w", stdout)) _exit(122);
      execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", "/NODELAY", static_cast<char*>(nullptr));
      _exit(121);
    }
  }
  // Each copy's window, looked up by its process at every look (the first
  // one shown may be replaced while it is set up) and kept in its place.
  auto ventana_de = [&](const COPIA& c) {
    std::string id = orden("xdotool search --all --pid " + std::to_string(c.pid) +
                           " --onlyvisible --name '^ZUM-BEL$' " + "2>/dev/null | tail -n 1");
    id = id.substr(0, id.find('\n'));
    if (!id.empty()) orden("xdotool windowmove " + id + " " + std::to_string(c.x) + " 0");
    return id;
  };
  // A key as the player gives it: to the window that has the focus (a key
  // sent into a window without it may lose its release, and then repeat).
  auto en = [&](const COPIA& c, const std::string& k) {
    const std::string id = ventana_de(c);
    orden("xdotool windowfocus --sync " + id + " key --window " + id + " " + k);
  };
  auto es_menu_de = [&](const COPIA& c) {
    const std::string id = ventana_de(c);
    return !id.empty() && de_color(id, 0, 479) > 0.6;
  };
  auto es_partida_de = [&](const COPIA& c) {
    const std::string id = ventana_de(c);
    return !id.empty() && de_color(id, 392, 477) > 0.5 && de_color(id, 0, 380, 0) > 0.3;
  };
  for (const COPIA& c : copias) ASSERT_TRUE(espera_pantalla(60, [&] { return es_menu_de(c); })) << c.nombre;
  for (const COPIA& c : copias) {
    en(c, "1");
    ASSERT_TRUE(espera_pantalla(20, [&] { return es_partida_de(c); })) << c.nombre << "'s game";
  }
  for (const COPIA& c : copias) {
    en(c, "Escape");
    ASSERT_TRUE(espera_pantalla(20, [&] { return es_menu_de(c); })) << c.nombre << "'s name entry";
  }
  for (const COPIA& c : copias) {
    for (const char* p = c.nombre; *p; ++p) en(c, std::string(1, *p));
    std::this_thread::sleep_for(std::chrono::seconds(3));
  }
  for (const COPIA& c : copias) en(c, "4");  // once the table has shown, the menu's SALIR
  for (COPIA& c : copias) {
    EXPECT_EQ(prueba_programa::espera_fin(c.pid, 30), 0) << c.nombre;
    if (waitpid(c.pid, nullptr, WNOHANG) != 0) c.pid = -1;
    EXPECT_NE(lee_fichero(carpeta_ + "/salida_" + c.nombre + ".txt").find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA:"),
              std::string::npos);
  }
  const std::string despues = lee_fichero(carpeta_ + "/zumbel3.dat");
  ASSERT_EQ(despues.size(), 100u);
  EXPECT_EQ(despues.substr(0, 80), tabla.substr(0, 80));
  EXPECT_EQ(despues.substr(80, 6), std::string("pedro", 5) + '\0') << "the later name above the equal score";
  EXPECT_EQ(despues.substr(90, 6), std::string("luisa", 5) + '\0');
}

struct FALTA {
  const char* fichero;
  bool tras_el_menu;  // the file is needed once a game starts
  const char* mensaje;
  bool con_tecla;  // the player answers the message with a key
};

class FICHERO_QUE_FALTA : public PARTIDA_EN_VENTANA, public ::testing::WithParamInterface<FALTA> {
 protected:
  // Lit points of the text screen's rows fila1 to fila2 as the window shows
  // them, one every 2 pixels; only columns below `columnas`.
  int encendidos(int fila1, int fila2, int columnas = 80) {
    const std::string id = ventana();
    prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
    const SDL_Rect v = donde_esta(id);
    int n = 0;
    for (int y = fila1 * 16; y < (fila2 + 1) * 16; y += 2)
      for (int x = 0; x < columnas * 8; x += 2) n += c.en(v.x + x * v.w / 640, v.y + y * v.h / 400) != 0;
    return n;
  }
};

// The message goes to standard output, and the window shows it on the text
// screen, alone on its row, until a key or some seconds; then status 1.
TEST_P(FICHERO_QUE_FALTA, GivesItsMessageInTheWindowAndStatusOne) {
  const FALTA c = GetParam();
  ASSERT_EQ(std::remove((carpeta_ + "/" + c.fichero).c_str()), 0);
  lanza();
  if (c.tras_el_menu) {
    std::string id = ventana();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(espera_pantalla(60, [&] { return es_menu(); }));
    tecla("1");
  }
  ASSERT_TRUE(espera_pantalla(60, [&] {
    return lee_fichero(carpeta_ + "/salida.txt").find(c.mensaje) != std::string::npos;
  })) << lee_fichero(carpeta_ + "/salida.txt");
  const int largo = static_cast<int>(std::string(c.mensaje).find_last_not_of('\n'));  // the leading line feed off
  ASSERT_TRUE(espera_pantalla(5, [&] { return encendidos(1, 1, largo) > 0; })) << "the message on the text screen";
  EXPECT_EQ(encendidos(0, 0), 0);
  EXPECT_EQ(encendidos(3, 24), 0) << "nothing else on the screen";
  EXPECT_EQ(espera_fin(2), -1) << "the window stays while the message is read";
  if (c.con_tecla) {
    tecla("space");
    EXPECT_EQ(espera_fin(3), 1) << "a key ends it";
  } else {
    EXPECT_EQ(espera_fin(15), 1) << "it ends by itself";
  }
}

INSTANTIATE_TEST_SUITE_P(DATOS, FICHERO_QUE_FALTA,
                         ::testing::Values(FALTA{"zumbel2.dat", false, "\nError en apertura de archivo de fantasmas",
                                                 false},
                                           FALTA{"zumbel3.dat", false, "\nError en apertura de ZUMBEL3.DAT", true},
                                           FALTA{"zumbel0.dat", true, "\nError en carga de ZUMBEL0.DAT\n", true}),
                         [](const ::testing::TestParamInfo<FALTA>& i) -> std::string {
                           const std::string f = i.param.fichero;
                           return f == "zumbel2.dat" ? "TheGhosts" : f == "zumbel3.dat" ? "TheHallOfFame" : "TheLevels";
                         });

}  // namespace
