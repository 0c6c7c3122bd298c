// Recordings played back: the committed games (a whole game to the ending,
// a game over with a name, a game started by a level code with the speed
// keys, a window closed mid-game) give what the player saw when they were
// recorded; recordings that cannot be played back are refused before the
// program shows anything; a playback whose inputs run out leaves through
// the exit screen.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "apoyo/apoyo_juego.h"
#include "apoyo/proceso.h"
#include "game/jugar.h"
#include "platform/repeticion.h"
#include "platform/video.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"

namespace {

using namespace apoyo_juego;

// A file of the tree, or of the copy ZUMBEL_COPIA names (where
// tools/rehace_datos.sh records the games anew over the same data).
std::string del_arbol(const std::string& relativo) {
  const char* copia = std::getenv("ZUMBEL_COPIA");
  return copia && *copia ? std::string(copia) + "/" + relativo : fuente(relativo);
}

std::string grabacion(const std::string& nombre) { return del_arbol("tests/grabacion/grabaciones/" + nombre); }

std::uint64_t fnv(const std::string& s) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

// A recording's lines rewritten by `cambia` and closed with a fresh
// checksum, as a recorder would have written it.
std::string reescrita(const std::string& original, const std::function<void(std::vector<std::string>&)>& cambia) {
  std::vector<std::string> lineas;
  std::istringstream in(original);
  for (std::string l; std::getline(in, l);) lineas.push_back(l);
  std::string fin = lineas.back();
  lineas.pop_back();
  cambia(lineas);
  std::string cuerpo;
  for (const auto& l : lineas) cuerpo += l + "\n";
  std::istringstream f(fin);
  std::string etiqueta, sondeos;
  f >> etiqueta >> sondeos;
  char suma[17];
  std::snprintf(suma, sizeof suma, "%016" PRIx64, fnv(cuerpo));
  return cuerpo + "fin " + sondeos + " " + suma + "\n";
}

// ---- The program as a player starts it ------------------------------------

struct SALIDA_PROGRAMA {
  int estado = -1;
  std::string salida, error;
};

// In a child: its output and errors written to salida.txt and error.txt,
// no window, and `reproducir` played back ("" plays nothing back).
void prepara_hijo(const std::string& reproducir) {
  int s = ::open("salida.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int e = ::open("error.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(s, STDOUT_FILENO);
  ::dup2(e, STDERR_FILENO);
  setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
  setenv("ZUMBEL_REPRODUCIR", reproducir.c_str(), 1);
}

SALIDA_PROGRAMA ejecuta_reproduciendo(const std::vector<std::string>& argumentos, const std::string& reproducir) {
  std::fflush(nullptr);
  pid_t hijo = fork();
  if (hijo == 0) {
    prepara_hijo(reproducir);
    se_vuelve_programa(argumentos);
  }
  int s = 0;
  waitpid(hijo, &s, 0);
  return {WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s), lee_fichero("salida.txt"), lee_fichero("error.txt")};
}

// The data files the recordings of `carpeta` were made over: the tree's
// own for the current ones, which the data's one-step remake records anew;
// format 1's kept beside its recordings, with the screens they show, since
// no program records that format any more.
void pon_datos_de(const std::string& carpeta) {
  for (int n = 0; n < 10; ++n) {
    if (carpeta.empty()) {
      copia_dato(n);
      continue;
    }
    const std::string nombre = "zumbel" + std::to_string(n) + ".dat";
    fs::copy_file(grabacion(carpeta + "datos/" + nombre), nombre, fs::copy_options::overwrite_existing);
  }
}

class GRABACION : public EN_CARPETA {
 protected:
  void SetUp() override {
    EN_CARPETA::SetUp();
    for (int n = 0; n < 10; ++n) copia_dato(n);
  }
};

// ---- Recordings refused ---------------------------------------------------

struct MALA {
  const char* nombre;
  std::function<void()> prepara;  // writes mala.zrec (and may spoil a data file)
  std::vector<std::string> argumentos;
  const char* dice;
};

TEST_F(GRABACION, ARecordingThatCannotBePlayedBackIsRefusedBeforeAnythingIsShown) {
  const std::string buena = lee_fichero(grabacion("formato1/cierre.zrec"));
  const std::vector<std::string> sin_nada = {"/NOINTRO", "/NODELAY"};
  auto con = [&](std::function<void(std::vector<std::string>&)> cambia) {
    return [&buena, cambia] { escribe_fichero("mala.zrec", reescrita(buena, cambia)); };
  };
  auto linea_de = [](std::vector<std::string>& l, const char* etiqueta) -> std::string& {
    for (auto& x : l)
      if (x.rfind(etiqueta, 0) == 0) return x;
    return l.back();
  };
  const std::vector<MALA> casos = {
      {"missing", [] {}, sin_nada, "cannot be opened"},
      {"a folder", [] { fs::create_directory("mala.zrec"); }, sin_nada, "not a regular file"},
      {"a pipe", [] { ::mkfifo("mala.zrec", 0644); }, sin_nada, "not a regular file"},
      {"empty", [] { escribe_fichero("mala.zrec", ""); }, sin_nada, "is empty"},
      {"a picture", [] { fs::copy_file("zumbel5.dat", "mala.zrec"); }, sin_nada, "not a recording of this game"},
      {"another format", con([](auto& l) { l[0] = "ZUMBEL-GRABACION 3"; }), sin_nada, "made in format 3"},
      {"cut mid-line", [&] { escribe_fichero("mala.zrec", buena.substr(0, buena.size() - 7)); }, sin_nada, "truncated"},
      {"cut at a line's end",
       [&] { escribe_fichero("mala.zrec", buena.substr(0, buena.rfind('\n', buena.size() - 2) + 1)); }, sin_nada,
       "truncated"},
      {"one byte changed",
       [&] {
         std::string b = buena;
         b[b.find("\nt ") + 3] ^= 1;
         escribe_fichero("mala.zrec", b);
       },
       sin_nada, "checksum"},
      {"a key code out of range", con([](auto& l) { l.back() = "t 10 0 999"; }), sin_nada, "damaged (line"},
      {"polls going back", con([](auto& l) { l.push_back("t 1 0 72"); }), sin_nada, "damaged (line"},
      {"a poll beyond any count", con([](auto& l) { l.back() = "t 99999999999999999999999999 0 72"; }), sin_nada,
       "damaged (line"},
      {"an unknown record", con([](auto& l) { l.insert(l.begin() + 2, "sorpresa 1"); }), sin_nada, "damaged (line"},
      {"no seed", con([&](auto& l) { std::erase(l, linea_de(l, "semilla")); }), sin_nada, "no random seed"},
      {"a line a megabyte long", con([](auto& l) { l.insert(l.begin() + 2, "dato " + std::string(1 << 20, 'x')); }),
       sin_nada, "damaged (line 3)"},
      {"far too large",
       [] {
         std::ofstream f("mala.zrec", std::ios::binary);
         f << "ZUMBEL-GRABACION 1\n";
         std::string bloque(1 << 20, 'x');
         for (int i = 0; i < 65; ++i) f << bloque;
       },
       sin_nada, "far too large"},
      {"another program version", con([&](auto& l) { linea_de(l, "programa") = "programa 2.00"; }), sin_nada,
       "version 2.00 of the program"},
      {"other switches", [&] { escribe_fichero("mala.zrec", buena); }, {"/NOINTRO"}, "made with the switches"},
      {"a changed level file",
       [&] {
         escribe_fichero("mala.zrec", buena);
         std::fstream f("zumbel0.dat", std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(100);
         f.put('\x01');
       },
       sin_nada, "zumbel0.dat is not the file the recording was made over"},
      {"a missing picture",
       [&] {
         escribe_fichero("mala.zrec", buena);
         fs::remove("zumbel6.dat");
       },
       sin_nada, "zumbel6.dat is missing here"},
      {"a speed it does not play at",
       [&] {
         escribe_fichero("mala.zrec", buena);
         setenv("ZUMBEL_VELOCIDAD", "3", 1);
       },
       sin_nada, "ZUMBEL_VELOCIDAD=3 is no speed it plays at (1, 2, 4, 8 or max)"},
  };
  for (const MALA& c : casos) {
    SCOPED_TRACE(c.nombre);
    unsetenv("ZUMBEL_VELOCIDAD");
    fs::remove_all("mala.zrec");
    pon_datos_de("formato1/");
    const auto tabla = lee_bytes("zumbel3.dat");
    c.prepara();
    SALIDA_PROGRAMA r = ejecuta_reproduciendo(c.argumentos, "mala.zrec");
    EXPECT_EQ(r.estado, 2);
    EXPECT_NE(r.error.find("cannot play back the recording mala.zrec: "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.dice), std::string::npos) << r.error;
    EXPECT_EQ(r.salida, "") << "something was shown before the recording was refused";
    EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla);
  }
  unsetenv("ZUMBEL_VELOCIDAD");
}

// ---- Playing back in the program's own process ----------------------------

// What the player saw during a playback.
struct VISTO {
  int estado = -1;
  std::vector<std::pair<int, std::string>> niveles;  // each level and its screen at its first pass
  std::string puntos_panel, nivel_panel;             // at the last pass of play
  std::vector<std::string> texto;                    // the last text screen a poll saw
  std::string error, salida;
};

std::string huella_pantalla() {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) h = (h ^ static_cast<unsigned>(pc::prueba::pixel16(x, y))) * 0x100000001b3ULL;
  char s[17];
  std::snprintf(s, sizeof s, "%016" PRIx64, h);
  return s;
}

int ultima_fase = -1;
bool panel_pendiente = false;

void mira_pasada(const zumbel::VISTA_PASADA& v) {
  if (v.fase != ultima_fase) {
    ultima_fase = v.fase;
    std::ofstream("visto.txt", std::ios::app) << "nivel " << v.fase << ' ' << huella_pantalla() << '\n';
  }
  panel_pendiente = true;
}

void mira_sondeo() {
  if (pc::prueba::modo() == pc::MODO_TEXTO) {
    std::ofstream f("texto.txt", std::ios::trunc);
    for (int fila = 0; fila < 25; ++fila) f << pc::prueba::fila_texto(fila) << '\n';
  }
}

// The panel as the last pass left it, read at the first wait after it.
void mira_espera(std::int64_t) {
  if (!panel_pendiente || pc::prueba::modo() != pc::MODO_VGA16) return;
  panel_pendiente = false;
  std::ofstream("panel.txt", std::ios::trunc) << puntos_en_panel() << '\n' << nivel_en_panel() << '\n';
}

VISTO reproduce(
    const std::string& fichero, std::vector<std::string> argumentos, const std::function<void()>& ademas = [] {}) {
  for (const char* f : {"visto.txt", "texto.txt", "panel.txt"}) std::remove(f);
  std::fflush(nullptr);
  pid_t hijo = fork();
  if (hijo == 0) {
    prepara_hijo(fichero);
    std::vector<const char*> argv = {"zumbel"};
    for (const auto& a : argumentos) argv.push_back(a.c_str());
    zumbel::LOGICO con_intro = zumbel::arranque(static_cast<int>(argv.size()), argv.data());
    zumbel::al_empezar_pasada(mira_pasada);
    pc::prueba::al_sondear(mira_sondeo);
    pc::prueba::al_esperar(mira_espera);
    ademas();
    zumbel::secuencia_principal(con_intro);
  }
  int s = 0;
  waitpid(hijo, &s, 0);
  VISTO v;
  v.estado = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  std::istringstream niveles(lee_fichero("visto.txt"));
  std::string palabra, huella;
  int n;
  while (niveles >> palabra >> n >> huella) v.niveles.emplace_back(n, huella);
  std::istringstream panel(lee_fichero("panel.txt"));
  std::getline(panel, v.puntos_panel);
  std::getline(panel, v.nivel_panel);
  std::istringstream texto(lee_fichero("texto.txt"));
  for (std::string l; std::getline(texto, l);) v.texto.push_back(l);
  v.error = lee_fichero("error.txt");
  v.salida = lee_fichero("salida.txt");
  return v;
}

// The screens at the start of every level against those the recording
// gave when it was made: names the first level where they part. With
// ZUMBEL_NUEVAS_HUELLAS=1 the playback's screens are written as the ones
// to expect (tools/rehace_datos.sh does so after recording a game anew).
void mismas_pantallas(const VISTO& v, const std::string& fichero_huellas) {
  std::istringstream in(lee_fichero(fichero_huellas));
  std::vector<std::pair<int, std::string>> esperadas;
  int n;
  std::string h;
  while (in >> n >> h) esperadas.emplace_back(n, h);
  std::string ahora;
  for (const auto& [nivel, huella] : v.niveles)
    ahora.append(nivel < 10 ? "0" : "").append(std::to_string(nivel)).append(" ").append(huella).append("\n");
  if (const char* nuevas = std::getenv("ZUMBEL_NUEVAS_HUELLAS"); nuevas && std::string(nuevas) == "1") {
    ASSERT_FALSE(ahora.empty()) << "the playback showed no level";
    escribe_fichero(fichero_huellas, ahora);
    return;
  }
  ASSERT_FALSE(esperadas.empty()) << fichero_huellas << " holds no screens; the playback gives:\n" << ahora;
  for (std::size_t i = 0; i < esperadas.size(); ++i) {
    ASSERT_LT(i, v.niveles.size()) << "the playback never reached level " << esperadas[i].first << "; it now gives:\n"
                                   << ahora;
    ASSERT_EQ(v.niveles[i], esperadas[i])
        << "the screens part at level " << esperadas[i].first << "; the playback now gives:\n"
        << ahora;
  }
  EXPECT_EQ(v.niveles.size(), esperadas.size()) << ahora;
}

// A line of the ending's source as the text screen shows it: code page 437.
std::string en_cp437(const std::string& utf8) {
  static const std::vector<std::pair<std::string, char>> LETRAS = {
      {"\u00e1", '\xA0'}, {"\u00e9", '\x82'}, {"\u00ed", '\xA1'}, {"\u00f3", '\xA2'},
      {"\u00fa", '\xA3'}, {"\u00f1", '\xA4'}, {"\u00a1", '\xAD'}, {"\u00bf", '\xA8'}};
  std::string r;
  for (std::size_t i = 0; i < utf8.size();) {
    bool hecho = false;
    for (const auto& [u, c] : LETRAS)
      if (utf8.compare(i, u.size(), u) == 0) {
        r += c;
        i += u.size();
        hecho = true;
        break;
      }
    if (!hecho) r += utf8[i++];
  }
  return r;
}

std::string recortada(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_F(GRABACION, TheWholeGameToTheEndingPlaysBackAsItWasPlayed) {
  for (const std::string carpeta : {"", "formato1/"}) {
    SCOPED_TRACE(carpeta.empty() ? "the current format" : "format 1");
    pon_datos_de(carpeta);
    VISTO v = reproduce(grabacion(carpeta + "final.zrec"), {});
    EXPECT_EQ(v.estado, 0) << v.error;
    EXPECT_EQ(v.error, "");
    mismas_pantallas(v, grabacion(carpeta + "final.huellas"));
    ASSERT_EQ(v.niveles.size(), 20u);
    // The last level on the panel, and the score the last pass showed: the
    // last dot and the level's bonus of 100000 take it to the table's top.
    EXPECT_EQ(v.nivel_panel, "19");
    auto tabla = lee_tabla();
    ASSERT_EQ(tabla.size(), 10u);
    EXPECT_EQ(tabla[0].nombre, "ROBOT");
    const long ultimo_paso = tabla[0].puntos - std::atol(v.puntos_panel.c_str()) - 100000;
    EXPECT_TRUE(ultimo_paso == 50 || ultimo_paso == 500) << v.puntos_panel << " then " << tabla[0].puntos;
    EXPECT_EQ(tabla[1].nombre, "KELDO");
    EXPECT_NE(v.salida.find("ZUM-BEL Version 1.01"), std::string::npos);
    // The ending's text, row by row as its source says (format 1's games
    // show the text of the data they were made over).
    if (!carpeta.empty()) continue;
    std::istringstream fuente_final(lee_fichero(fuente("data/final.txt")));
    int fila = 0;
    for (std::string l; std::getline(fuente_final, l); ++fila) {
      ASSERT_LT(static_cast<std::size_t>(fila), v.texto.size());
      EXPECT_EQ(recortada(v.texto[static_cast<std::size_t>(fila)]), recortada(en_cp437(l))) << "row " << fila;
    }
    EXPECT_GT(fila, 10);
  }
}

TEST_F(GRABACION, AGameOverWithANameGivesTheSameTableAndExitScreen) {
  for (const std::string carpeta : {"", "formato1/"}) {
    SCOPED_TRACE(carpeta.empty() ? "the current format" : "format 1");
    pon_datos_de(carpeta);
    VISTO v = reproduce(grabacion(carpeta + "derrota.zrec"), {"/NOINTRO", "/NODELAY"});
    EXPECT_EQ(v.estado, 0) << v.error;
    EXPECT_EQ(v.error, "");
    mismas_pantallas(v, grabacion(carpeta + "derrota.huellas"));
    // The name typed goes in last, with the score the panel showed.
    auto tabla = lee_tabla();
    ASSERT_EQ(tabla.size(), 10u);
    EXPECT_EQ(tabla[9].nombre, "ROBOT");
    EXPECT_EQ(tabla[9].puntos, std::atol(v.puntos_panel.c_str())) << v.puntos_panel;
    EXPECT_EQ(tabla[0].nombre, "KELDO");
    EXPECT_NE(v.salida.find("ZUM-BEL Version 1.01"), std::string::npos);
  }
}

TEST_F(GRABACION, AGameByLevelCodeWithTheSpeedKeysStartsAtThatLevel) {
  for (const std::string carpeta : {"", "formato1/"}) {
    SCOPED_TRACE(carpeta.empty() ? "the current format" : "format 1");
    pon_datos_de(carpeta);
    VISTO v = reproduce(grabacion(carpeta + "clave.zrec"), {"/NOINTRO", "/NODELAY"});
    EXPECT_EQ(v.estado, 0) << v.error;
    mismas_pantallas(v, grabacion(carpeta + "clave.huellas"));
    ASSERT_FALSE(v.niveles.empty());
    EXPECT_EQ(v.niveles.front().first, 3);
    // Given up with Esc: the game scores nothing, so the table is as it was.
    EXPECT_EQ(lee_tabla()[9].nombre, "PRIMO");
  }
}

TEST_F(GRABACION, AWindowClosedMidGameLeavesTheTableAsItWas) {
  for (const std::string carpeta : {"", "formato1/"}) {
    SCOPED_TRACE(carpeta.empty() ? "the current format" : "format 1");
    pon_datos_de(carpeta);
    const auto tabla = lee_bytes("zumbel3.dat");
    VISTO v = reproduce(grabacion(carpeta + "cierre.zrec"), {"/NOINTRO", "/NODELAY"});
    EXPECT_EQ(v.estado, 0) << v.error;
    EXPECT_EQ(v.error, "");
    mismas_pantallas(v, grabacion(carpeta + "cierre.huellas"));
    EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla);
    EXPECT_NE(v.salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA"), std::string::npos);
  }
}

TEST_F(GRABACION, APlaybackThatRunsOutSaysSoAndLeavesThroughTheExitScreenSavingNothing) {
  // The game over's recording cut in the middle of the game: a few steers
  // before the space that follows the game over.
  const std::string buena = lee_fichero(grabacion("derrota.zrec"));
  escribe_fichero(
      "corta.zrec", reescrita(buena, [](auto& l) {
        std::size_t espacio = 0;
        while (espacio < l.size() && !(l[espacio].rfind("t ", 0) == 0 && l[espacio].find(" 32 0") != std::string::npos))
          ++espacio;
        ASSERT_GT(espacio, 20u);
        l.resize(espacio - 4);
      }));
  const auto tabla = lee_bytes("zumbel3.dat");
  VISTO v = reproduce("corta.zrec", {"/NOINTRO", "/NODELAY"});
  EXPECT_EQ(v.estado, 4);
  EXPECT_NE(v.error.find("the recording corta.zrec ran out of inputs at poll"), std::string::npos) << v.error;
  EXPECT_NE(v.salida.find("ZUM-BEL Version 1.01"), std::string::npos);
  EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla);
}

TEST_F(GRABACION, EscStopsAPlaybackAndThePlayerGoesOnFromThere) {
  // Esc in the middle of the closed window's game: the close never comes,
  // the player's own keys play on, and the player's Esc then ends the game.
  VISTO v = reproduce(grabacion("cierre.zrec"), {"/NOINTRO", "/NODELAY"}, [] {
    pc::prueba::tecla_en(3000, 27);
    pc::prueba::tecla_en(3500, 27);
    pc::prueba::tecla_en(9000, '4');
  });
  EXPECT_EQ(v.estado, 0) << v.error;
  EXPECT_NE(v.error.find("playback stopped by Esc at poll"), std::string::npos) << v.error;
  EXPECT_NE(v.salida.find("ZUM-BEL Version 1.01"), std::string::npos);
}

TEST_F(GRABACION, ARecordingMadeWhilePlayingBackPlaysBackTheSame) {
  setenv("ZUMBEL_GRABAR", "otra.zrec", 1);
  VISTO primera = reproduce(grabacion("derrota.zrec"), {"/NOINTRO", "/NODELAY"});
  unsetenv("ZUMBEL_GRABAR");
  ASSERT_EQ(primera.estado, 0) << primera.error;
  // A format-1 recording played back is recorded in the current format.
  const std::string otra = lee_fichero("otra.zrec");
  EXPECT_EQ(otra.rfind("ZUMBEL-GRABACION 2\n", 0), 0u) << otra;
  EXPECT_FALSE(fs::exists("otra.zrec.parcial"));
  for (int n = 0; n < 10; ++n) copia_dato(n);
  setenv("ZUMBEL_GRABAR", "tercera.zrec", 1);
  VISTO segunda = reproduce("otra.zrec", {"/NOINTRO", "/NODELAY"});
  unsetenv("ZUMBEL_GRABAR");
  EXPECT_EQ(segunda.estado, 0) << segunda.error;
  EXPECT_EQ(segunda.niveles, primera.niveles);
  EXPECT_EQ(segunda.salida, primera.salida);
  EXPECT_EQ(lee_fichero("tercera.zrec"), otra);
}

// With the table's folder set in the settings (as on Windows, where it is
// %APPDATA%\ZUM-BEL and the shipped table stays beside the program), a
// playback checks, and a recording holds, the table the game keeps there,
// not the zumbel3.dat beside the data files.
TEST_F(GRABACION, TheTableIsTakenFromTheFolderTheSettingsNameForIt) {
  const std::string enviado = lee_fichero("zumbel3.dat");
  fs::create_directory("salon");
  fs::copy_file("zumbel3.dat", "salon/zumbel3.dat");
  const std::string ajena(100, 'x');
  escribe_fichero("zumbel3.dat", ajena);
  escribe_fichero("ajustes.ini", "[ficheros]\nsalon = " + (fs::current_path() / "salon").string() + "\n");
  setenv("ZUMBEL_AJUSTES", (fs::current_path() / "ajustes.ini").c_str(), 1);
  setenv("ZUMBEL_GRABAR", "otra.zrec", 1);
  VISTO v = reproduce(grabacion("derrota.zrec"), {"/NOINTRO", "/NODELAY"});
  unsetenv("ZUMBEL_GRABAR");
  setenv("ZUMBEL_AJUSTES", "", 1);
  ASSERT_EQ(v.estado, 0) << v.error;
  EXPECT_EQ(lee_tabla("salon/zumbel3.dat")[9].nombre, "ROBOT");
  EXPECT_EQ(lee_fichero("zumbel3.dat"), ajena);
  const std::string otra = lee_fichero("otra.zrec");
  std::string hex;
  for (unsigned char c : enviado) {
    char d[3];
    std::snprintf(d, sizeof d, "%02x", c);
    hex += d;
  }
  EXPECT_NE(otra.find("\nsalon " + hex + "\n"), std::string::npos) << otra.substr(0, 2000);
  char huella[17];
  std::snprintf(huella, sizeof huella, "%016" PRIx64, fnv(enviado));
  EXPECT_NE(otra.find(std::string("\ndato zumbel3.dat ") + huella + "\n"), std::string::npos) << otra.substr(0, 2000);
}

// docs/PARTIDAS.md shows the table the player program gives of the
// committed finishing game, watched as it plays back.
TEST_F(GRABACION, TheFinishingGamesTableInTheDocsIsWhatItsRecordingShows) {
  std::fflush(nullptr);
  pid_t hijo = fork();
  if (hijo == 0) {
    int nulo = ::open("/dev/null", O_WRONLY);
    ::dup2(nulo, STDOUT_FILENO);
    ::dup2(nulo, STDERR_FILENO);
    const std::string final = grabacion("final.zrec");
    execl(ZUMBEL_JUGADOR, ZUMBEL_JUGADOR, "--mira", final.c_str(), "final", "tabla.md", static_cast<char*>(nullptr));
    _exit(121);
  }
  int s = 0;
  waitpid(hijo, &s, 0);
  ASSERT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0);
  const std::string tabla = lee_fichero("tabla.md");
  ASSERT_NE(tabla.find("| 19 |"), std::string::npos) << tabla;
  EXPECT_NE(lee_fichero(del_arbol("docs/PARTIDAS.md")).find(tabla), std::string::npos)
      << "docs/PARTIDAS.md does not show the table of the recorded game: run bash tools/rehace_datos.sh\n"
      << tabla;
}

TEST_F(GRABACION, ThePlayerProgramRecordsAGameThatPlaysBackToTheSameTable) {
  std::fflush(nullptr);
  pid_t hijo = fork();
  if (hijo == 0) {
    int nulo = ::open("/dev/null", O_WRONLY);
    ::dup2(nulo, STDOUT_FILENO);
    ::dup2(nulo, STDERR_FILENO);
    execl(ZUMBEL_JUGADOR, ZUMBEL_JUGADOR, "nueva.zrec", "derrota", "tabla.md", static_cast<char*>(nullptr));
    _exit(121);
  }
  int s = 0;
  waitpid(hijo, &s, 0);
  ASSERT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0);
  const auto jugada = lee_tabla();
  ASSERT_EQ(jugada[9].nombre, "ROBOT");
  EXPECT_NE(lee_fichero("tabla.md").find("| 00 |"), std::string::npos);
  copia_dato(3);
  SALIDA_PROGRAMA r = ejecuta_reproduciendo({"/NOINTRO", "/NODELAY"}, "nueva.zrec");
  EXPECT_EQ(r.estado, 0) << r.error;
  auto repetida = lee_tabla();
  EXPECT_EQ(repetida[9].nombre, "ROBOT");
  EXPECT_EQ(repetida[9].puntos, jugada[9].puntos);
}

TEST_F(GRABACION, TheMouseIsRecordedAsTheMenuReadItAndPlayedBack) {
  // Recorded: the pointer moved over SALIR a little after the menu is up,
  // then its left button, held or clicked in no time at all; nothing else,
  // so only the mouse can end the run.
  static bool suelta_a_la_vez;
  for (bool rapido : {false, true}) {
    SCOPED_TRACE(rapido ? "a click of 0 ms" : "the button held");
    suelta_a_la_vez = rapido;
    setenv("ZUMBEL_GRABAR", "raton.zrec", 1);
    VISTO grabada = reproduce("", {"/NOINTRO", "/NODELAY"}, [] {
      pc::prueba::raton_en(3000, 320, 320, 0);
      pc::prueba::raton_en(3100, 320, 320, 1);
      if (suelta_a_la_vez) pc::prueba::raton_en(3100, 320, 320, 0);
    });
    unsetenv("ZUMBEL_GRABAR");
    ASSERT_EQ(grabada.estado, 0) << grabada.error;
    const std::string grabacion = lee_fichero("raton.zrec");
    EXPECT_NE(grabacion.find(" 320 320 1\n"), std::string::npos) << grabacion;
    EXPECT_EQ(grabacion.find("\nt "), std::string::npos) << "no key was pressed";
    VISTO repetida = reproduce("raton.zrec", {"/NOINTRO", "/NODELAY"});
    EXPECT_EQ(repetida.estado, 0) << repetida.error;
    EXPECT_EQ(repetida.error, "");
    EXPECT_EQ(repetida.salida, grabada.salida);
  }
}

// Twenty moves of the pointer in the menu, each with a junk key that comes
// at the same moment: the key is stamped by the keyboard poll that sees
// it, the move by the first mouse poll from then on (the same poll, or the
// menu's next look at the mouse), never an earlier one, and the file is
// taken back and plays back to the same exit screen.
TEST_F(GRABACION, MouseMovesAndKeysArrivingTogetherInTheMenuPlayBack) {
  setenv("ZUMBEL_GRABAR", "mezcla.zrec", 1);
  VISTO grabada = reproduce("", {"/NOINTRO", "/NODELAY"}, [] {
    for (int i = 0; i < 20; ++i) {
      pc::prueba::raton_en(3000 + 150 * i, 100 + 20 * i, 50 + 5 * i, 0);
      pc::prueba::tecla_en(3000 + 150 * i, 'x');
    }
    pc::prueba::tecla_en(6500, '4');
  });
  unsetenv("ZUMBEL_GRABAR");
  ASSERT_EQ(grabada.estado, 0) << grabada.error;
  const std::string grabacion = lee_fichero("mezcla.zrec");
  int parejas = 0, juntas = 0;
  std::istringstream lineas(grabacion);
  std::string antes, l;
  while (std::getline(lineas, l)) {
    long tecla = 0, raton = 0;
    if (std::sscanf(antes.c_str(), "t %ld 120", &tecla) == 1 && std::sscanf(l.c_str(), "r %ld", &raton) == 1) {
      ++parejas;
      juntas += raton == tecla;
      EXPECT_GE(raton, tecla) << l;
      EXPECT_LE(raton, tecla + 2) << l;
    }
    antes = l;
  }
  EXPECT_EQ(parejas, 20) << grabacion;
  EXPECT_GT(juntas, 0) << "no poll saw a key and a move together";
  VISTO repetida = reproduce("mezcla.zrec", {"/NOINTRO", "/NODELAY"});
  EXPECT_EQ(repetida.estado, 0) << repetida.error;
  EXPECT_EQ(repetida.error, "");
  EXPECT_EQ(repetida.salida, grabada.salida);
}

}  // namespace

namespace {

// When the intro gave way to the attract run: the first wait in the
// 640 x 480 mode, in ms of the machine's clock, written to fin_intro.txt.
void mira_fin_intro(std::int64_t) {
  static bool visto = false;
  if (visto || pc::prueba::modo() != pc::MODO_VGA16) return;
  visto = true;
  std::ofstream("fin_intro.txt") << pc::prueba::reloj_us() / 1000 << '\n';
}

// A run with the intro under these settings: a key at 8 s, "4" for the
// menu once it is up; when the intro ended, -1 if it never did.
std::int64_t corre_intro(const std::string& ajustes, const std::string& reproducir, VISTO& v) {
  std::remove("fin_intro.txt");
  if (!ajustes.empty()) escribe_fichero("mios.ini", ajustes);
  setenv("ZUMBEL_AJUSTES", ajustes.empty() ? "" : "mios.ini", 1);
  v = reproduce(reproducir, {"/NODELAY"}, [] {
    pc::prueba::al_esperar(mira_fin_intro);
    pc::prueba::tecla_en(8000, 'x');
    pc::prueba::tecla_en(70000, '4');
  });
  setenv("ZUMBEL_AJUSTES", "", 1);
  std::istringstream f(lee_fichero("fin_intro.txt"));
  std::int64_t ms = -1;
  f >> ms;
  return ms;
}

// [inicio] saltar_intro and intro choose the intro's path, so a recording
// carries them: it plays back along the path it was recorded on, whatever
// the player's own settings say.
TEST_F(GRABACION, TheIntroSettingsAreHeldByTheRecordingAndPlayedBackTheSame) {
  struct CASO {
    const char* caso;
    const char* al_grabar;
    const char* al_reproducir;        // the player's settings at the playback
    std::int64_t desde_ms, hasta_ms;  // when the intro ends
  };
  const CASO casos[] = {
      {"cut by the key, played back with no settings", "[inicio]\nsaltar_intro = si\n", "", 8000, 8300},
      {"cut by the key, played back for a player who wants no intro", "[inicio]\nsaltar_intro = si\n",
       "[inicio]\nintro = no\n", 8000, 8300},
      {"no intro, played back with no settings", "[inicio]\nintro = no\n", "", 0, 300},
      {"whole, played back for a player who cuts it", "", "[inicio]\nsaltar_intro = si\n", 30000, 60000},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    for (int n = 0; n < 10; ++n) copia_dato(n);
    setenv("ZUMBEL_GRABAR", "intro.zrec", 1);
    VISTO grabada;
    const std::int64_t al_grabar = corre_intro(k.al_grabar, "", grabada);
    unsetenv("ZUMBEL_GRABAR");
    ASSERT_EQ(grabada.estado, 0) << grabada.error;
    EXPECT_GE(al_grabar, k.desde_ms);
    EXPECT_LE(al_grabar, k.hasta_ms);
    const std::string g = lee_fichero("intro.zrec");
    const bool salta = std::string(k.al_grabar).find("saltar_intro = si") != std::string::npos;
    const bool sin_intro = std::string(k.al_grabar).find("intro = no") != std::string::npos;
    EXPECT_NE(g.find(salta ? "\najuste inicio saltar_intro si\n" : "\najuste inicio saltar_intro no\n"),
              std::string::npos)
        << g;
    EXPECT_NE(g.find(sin_intro ? "\najuste inicio intro no\n" : "\najuste inicio intro si\n"), std::string::npos);

    for (int n = 0; n < 10; ++n) copia_dato(n);
    VISTO repetida;
    const std::int64_t al_reproducir = corre_intro(k.al_reproducir, "intro.zrec", repetida);
    EXPECT_EQ(repetida.estado, 0) << repetida.error;
    EXPECT_EQ(repetida.error, "");
    EXPECT_EQ(al_reproducir, al_grabar) << "the intro ends at the same moment";
    EXPECT_EQ(repetida.salida, grabada.salida);
  }
}

// Every wait of the 640 x 480 mode (the attract run, the menu) as the
// monitor is given it: the wait, the screen and the colour registers.
void mira_tras_intro(std::int64_t ns) {
  if (pc::prueba::modo() != pc::MODO_VGA16) return;
  std::string dac;
  for (int i = 0; i < 256; ++i) {
    int r, g, b;
    pc::prueba::dac(i, r, g, b);
    dac += static_cast<char>(r), dac += static_cast<char>(g), dac += static_cast<char>(b);
  }
  std::ofstream("tras_intro.txt", std::ios::app) << ns << ' ' << huella_pantalla() << ' ' << fnv(dac) << '\n';
}

// With [inicio] saltar_intro a key ends the intro, wherever it comes, and
// what follows is what /NOINTRO shows: the attract run and the menu, every
// wait's length, screen and colours alike.
TEST_F(GRABACION, AnIntroCutByAKeyGoesOnAsNoIntroWould) {
  static std::int64_t tecla_ms;
  auto tras_intro = [](const std::string& ajustes, std::vector<std::string> argumentos) {
    std::remove("tras_intro.txt");
    if (!ajustes.empty()) escribe_fichero("mios.ini", ajustes);
    setenv("ZUMBEL_AJUSTES", ajustes.empty() ? "" : "mios.ini", 1);
    VISTO v = reproduce("", std::move(argumentos), [] {
      pc::srand(1996);
      pc::prueba::al_esperar(mira_tras_intro);
      if (tecla_ms > 0) pc::prueba::tecla_en(tecla_ms, 'x');
      pc::prueba::tecla_en(tecla_ms + 100, '4');
    });
    setenv("ZUMBEL_AJUSTES", "", 1);
    EXPECT_EQ(v.estado, 0) << v.error;
    return lee_fichero("tras_intro.txt");
  };
  tecla_ms = 0;
  const std::string sin_intro = tras_intro("", {"/NOINTRO", "/NODELAY"});
  ASSERT_GT(std::count(sin_intro.begin(), sin_intro.end(), '\n'), 50) << "the attract run's steps and the menu";
  // On the second card, in the first picture's fade, on the last card.
  for (std::int64_t ms : {8000, 10000, 39000}) {
    SCOPED_TRACE(std::to_string(ms) + " ms in");
    tecla_ms = ms;
    EXPECT_EQ(tras_intro("[inicio]\nsaltar_intro = si\n", {"/NODELAY"}), sin_intro);
  }
}

// zumbel_jugador with these arguments: its exit status and what it said.
SALIDA_PROGRAMA jugador(const std::vector<std::string>& argumentos) {
  std::fflush(nullptr);
  pid_t hijo = fork();
  if (hijo == 0) {
    prepara_hijo("");
    std::vector<const char*> argv = {ZUMBEL_JUGADOR};
    for (const auto& a : argumentos) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    execv(ZUMBEL_JUGADOR, const_cast<char* const*>(argv.data()));
    _exit(121);
  }
  int s = 0;
  waitpid(hijo, &s, 0);
  return {WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s), lee_fichero("salida.txt"), lee_fichero("error.txt")};
}

TEST_F(GRABACION, AGameCutOutOfALongerRunPlaysAloneToItsEndAndLeaves) {
  // Two games given up at once (nothing scored), then the menu's 4.
  setenv("ZUMBEL_GRABAR", "dos.zrec", 1);
  VISTO grabada = reproduce("", {"/NOINTRO", "/NODELAY"}, [] {
    for (auto [ms, tecla] : {std::pair{4000, '1'}, {7000, '\x1b'}, {10000, '1'}, {13000, '\x1b'}, {16000, '4'}})
      pc::prueba::tecla_en(ms, tecla);
  });
  unsetenv("ZUMBEL_GRABAR");
  ASSERT_EQ(grabada.estado, 0) << grabada.error;
  const std::string dos = lee_fichero("dos.zrec");
  ASSERT_NE(dos.find("\npartida "), dos.rfind("\npartida ")) << "two games: " << dos;
  struct CORTE {
    const char* partida;
    int estado;
    const char* dice;
  };
  for (const CORTE& c : {CORTE{"1", 0, ""}, CORTE{"2", 0, ""}, CORTE{"3", 1, "holds 2 games"}}) {
    SCOPED_TRACE(std::string("game ") + c.partida);
    std::remove("corte.zrec");
    SALIDA_PROGRAMA r = jugador({"corta", "dos.zrec", c.partida, "corte.zrec"});
    EXPECT_EQ(r.estado, c.estado) << r.error;
    EXPECT_NE(r.error.find(c.dice), std::string::npos) << r.error;
    if (c.estado != 0) {
      EXPECT_FALSE(fs::exists("corte.zrec"));
      continue;
    }
    for (int n = 0; n < 10; ++n) copia_dato(n);
    VISTO v = reproduce("corte.zrec", {"/NOINTRO", "/NODELAY"});
    EXPECT_EQ(v.estado, pc::ESTADO_CORTE_ACABADO) << v.error;
    EXPECT_NE(v.error.find(std::string("a cut that ends after game ") + c.partida), std::string::npos) << v.error;
    EXPECT_NE(v.salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA"), std::string::npos);
    // A cut is no whole run to cut again.
    EXPECT_NE(jugador({"corta", "corte.zrec", "1", "otro.zrec"}).error.find("a cut already"), std::string::npos);
  }
}

TEST_F(GRABACION, AGameWithANameCutAndPlayedOverTheTableItStartedFromEntersTheSameName) {
  // What a server does with a player's game: lays the table the recording
  // started from, plays the cut, reads the table.
  ASSERT_EQ(jugador({"corta", grabacion("derrota.zrec"), "1", "corte.zrec"}).estado, 0);
  std::remove("zumbel3.dat");
  SALIDA_PROGRAMA t = jugador({"salon", "corte.zrec", "zumbel3.dat"});
  ASSERT_EQ(t.estado, 0) << t.error;
  VISTO v = reproduce("corte.zrec", {"/NOINTRO", "/NODELAY"});
  EXPECT_EQ(v.estado, pc::ESTADO_CORTE_ACABADO) << v.error;
  auto tabla = lee_tabla();
  ASSERT_EQ(tabla.size(), 10u);
  // The name and score the recording's end mark says the game entered.
  const std::string texto = lee_fichero(grabacion("derrota.zrec"));
  const std::size_t marca = texto.find("\npartida ");
  ASSERT_NE(marca, std::string::npos);
  const std::string linea = texto.substr(marca + 1, texto.find('\n', marca + 1) - marca - 1);
  const std::size_t puntos = linea.find("puntos="), nombre = linea.find("nombre=");
  ASSERT_NE(puntos, std::string::npos);
  ASSERT_NE(nombre, std::string::npos);
  EXPECT_EQ(tabla[9].nombre, linea.substr(nombre + 7, 5));
  EXPECT_EQ(tabla[9].puntos, std::stol(linea.substr(puntos + 7)));
  // Format 1 has no end marks to cut at.
  EXPECT_NE(jugador({"corta", grabacion("formato1/derrota.zrec"), "1", "x.zrec"}).error.find("format 1"),
            std::string::npos);
  // The cut and the table are saved as the game saves: never into a pipe,
  // which once held the tool for ever, and a pipe at the name a cut once
  // wrote first is left alone.
  ASSERT_EQ(::mkfifo("tubo", 0644), 0);
  for (const std::vector<std::string>& orden :
       {std::vector<std::string>{"salon", "corte.zrec", "tubo"}, {"corta", grabacion("derrota.zrec"), "1", "tubo"}}) {
    SCOPED_TRACE(orden[0] + " to a pipe");
    SALIDA_PROGRAMA r = jugador(orden);
    EXPECT_NE(r.estado, 0);
    EXPECT_NE(r.error.find("tubo cannot be written"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_fifo("tubo"));
  }
  ASSERT_EQ(::mkfifo("otro.zrec.parcial", 0644), 0);
  EXPECT_EQ(jugador({"corta", grabacion("derrota.zrec"), "1", "otro.zrec"}).estado, 0);
  EXPECT_EQ(lee_fichero("otro.zrec"), lee_fichero("corte.zrec"));
  EXPECT_TRUE(fs::is_fifo("otro.zrec.parcial"));
}

}  // namespace

namespace {

// The program in a child process of its own, recording to `grabar` while
// it plays `reproducir` back; `antes` runs in the child first.
pid_t graba_en_otro_proceso(
    const std::string& grabar, const std::string& reproducir, const std::vector<std::string>& argumentos,
    const std::function<void()>& antes = [] {}) {
  std::fflush(nullptr);
  pid_t hijo = fork();
  if (hijo == 0) {
    prepara_hijo(reproducir);
    setenv("ZUMBEL_GRABAR", grabar.c_str(), 1);
    antes();
    se_vuelve_programa(argumentos);
  }
  return hijo;
}

int estado_de(pid_t hijo) {
  int s = 0;
  waitpid(hijo, &s, 0);
  return WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
}

TEST_F(GRABACION, ARecordingKilledMidGameKeepsTheOldFileAndPlaysAsFarAsItGot) {
  escribe_fichero("vieja.zrec", "the recording that was here\n");
  // The whole game, played back and recorded again, killed once its partial
  // file holds a few hundred inputs (however fast this build plays it).
  pid_t hijo = graba_en_otro_proceso("vieja.zrec", grabacion("final.zrec"), {});
  for (int espera = 0; espera < 20000; ++espera) {
    std::ifstream f("vieja.zrec.parcial", std::ios::binary);
    std::string hasta_ahora((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (std::count(hasta_ahora.begin(), hasta_ahora.end(), '\n') > 300) break;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(hijo, SIGKILL);
  ASSERT_EQ(estado_de(hijo), 128 + SIGKILL);
  EXPECT_EQ(lee_fichero("vieja.zrec"), "the recording that was here\n");
  const std::string parcial = lee_fichero("vieja.zrec.parcial");
  ASSERT_NE(parcial.find("\nt "), std::string::npos) << "the partial file holds the game so far";
  bool completa = true;
  EXPECT_EQ(pc::examina_grabacion(parcial, completa), "");
  EXPECT_FALSE(completa);
  // Played back: as far as it goes, then the exit screen and status 4.
  for (int n = 0; n < 10; ++n) copia_dato(n);
  VISTO v = reproduce("vieja.zrec.parcial", {});
  EXPECT_EQ(v.estado, 4);
  EXPECT_NE(v.error.find("was cut short"), std::string::npos) << v.error;
  EXPECT_FALSE(v.niveles.empty());
  EXPECT_NE(v.salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA"), std::string::npos);
  // Never taken as a whole run.
  EXPECT_NE(jugador({"corta", "vieja.zrec.parcial", "1", "x.zrec"}).error.find("cut short"), std::string::npos);
  // A run that ends replaces the named file and leaves no partial one.
  for (int n = 0; n < 10; ++n) copia_dato(n);
  EXPECT_EQ(estado_de(graba_en_otro_proceso("vieja.zrec", grabacion("derrota.zrec"), {"/NOINTRO", "/NODELAY"})), 0);
  EXPECT_EQ(lee_fichero("vieja.zrec"), lee_fichero(grabacion("derrota.zrec")));
  EXPECT_FALSE(fs::exists("vieja.zrec.parcial"));
}

TEST_F(GRABACION, ARecordingIsWrittenOnlyToARegularFileAndAFullDiskEndsTheRun) {
  fs::create_directory("carpeta");
  ::mkfifo("tuberia", 0644);
  for (const char* nombre : {"carpeta", "tuberia", "/dev/full"}) {
    SCOPED_TRACE(nombre);
    int estado = estado_de(graba_en_otro_proceso(nombre, "", {"/NOINTRO", "/NODELAY"}));
    EXPECT_EQ(estado, 2);
    EXPECT_NE(lee_fichero("error.txt").find("cannot write the recording"), std::string::npos)
        << lee_fichero("error.txt");
    EXPECT_EQ(lee_fichero("salida.txt"), "") << "nothing was shown";
  }
  // Room for the start of the recording and no more.
  const auto tabla = lee_bytes("zumbel3.dat");
  int estado = estado_de(graba_en_otro_proceso("llena.zrec", grabacion("final.zrec"), {}, [] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &r);
  }));
  EXPECT_EQ(estado, 1);
  const std::string error = lee_fichero("error.txt");
  EXPECT_NE(error.find("the recording llena.zrec cannot be written"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists("llena.zrec"));
  EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla);
}

TEST_F(GRABACION, ARecordingWithNoInputIsStillOnDiskEverySecond) {
  // Left at the menu with no key at all, then killed: what the partial
  // file holds is at most a second behind, and it plays back so far.
  pid_t hijo = graba_en_otro_proceso("quieta.zrec", "", {"/NOINTRO", "/NODELAY"});
  std::this_thread::sleep_for(std::chrono::milliseconds(2600));
  kill(hijo, SIGKILL);
  ASSERT_EQ(estado_de(hijo), 128 + SIGKILL);
  const std::string parcial = lee_fichero("quieta.zrec.parcial");
  std::istringstream in(parcial);
  int marcas = 0;
  for (std::string l; std::getline(in, l);) marcas += l.rfind("s ", 0) == 0;
  EXPECT_GE(marcas, 2) << parcial;
  EXPECT_EQ(parcial.find("\nt "), std::string::npos) << "no key was pressed";
  bool completa = true;
  EXPECT_EQ(pc::examina_grabacion(parcial, completa), "");
  EXPECT_FALSE(completa);
  SALIDA_PROGRAMA r = ejecuta_reproduciendo({"/NOINTRO", "/NODELAY"}, "quieta.zrec.parcial");
  EXPECT_EQ(r.estado, 4) << r.error;
  EXPECT_NE(r.error.find("was cut short"), std::string::npos) << r.error;
  EXPECT_NE(r.salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA"), std::string::npos);
}

std::vector<std::string> lineas_de_teclas(const std::string& grabacion) {
  std::istringstream in(grabacion);
  std::vector<std::string> t;
  for (std::string l; std::getline(in, l);)
    if (l.rfind("t ", 0) == 0) t.push_back(l);
  return t;
}

TEST_F(GRABACION, APartialRecordingCutAtAnyLinePlaysAsFarAsItGoesAndLeavesWithStatus4) {
  // What a crash may leave: the game over's recording without its end,
  // cut after each of its lines once it names its data files: before its
  // seed (once refused as damaged, status 2) and through the save of the
  // name's table (a cut between the name's last key and the table it read
  // once made that save fail and end with status 1).
  std::vector<std::string> lineas;
  {
    std::istringstream in(lee_fichero(grabacion("derrota.zrec")));
    for (std::string l; std::getline(in, l);) lineas.push_back(l);
  }
  std::size_t desde = 0;
  while (desde < lineas.size() && lineas[desde].rfind("salon ", 0) != 0) ++desde;
  ASSERT_LT(desde, lineas.size());
  ASSERT_EQ(lineas.back().rfind("fin ", 0), 0u);
  for (std::size_t k = desde + 1; k < lineas.size(); ++k) {
    SCOPED_TRACE("cut after line " + std::to_string(k) + ": " + lineas[k - 1]);
    std::string parcial;
    for (std::size_t i = 0; i < k; ++i) parcial += lineas[i] + "\n";
    escribe_fichero("cortada.zrec", parcial);
    for (int n = 0; n < 10; ++n) copia_dato(n);
    SALIDA_PROGRAMA r = ejecuta_reproduciendo({"/NOINTRO", "/NODELAY"}, "cortada.zrec");
    EXPECT_EQ(r.estado, 4) << r.error;
    EXPECT_NE(r.error.find("was cut short"), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("Error"), std::string::npos) << r.error;
    EXPECT_NE(r.salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA"), std::string::npos);
    EXPECT_EQ(lee_tabla().size(), 10u) << "the table is whole";
  }
}

TEST_F(GRABACION, ARecordingKilledAtAnyMomentLeavesTheOldFileOrTheWholeNewOneAndAPartialThatPlays) {
  // The game over with a name, played back and recorded again; its whole
  // recording, and how long it takes.
  const std::vector<std::string> argumentos = {"/NOINTRO", "/NODELAY"};
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(estado_de(graba_en_otro_proceso("entera.zrec", grabacion("derrota.zrec"), argumentos)), 0);
  const auto vida =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  const std::vector<std::string> teclas = lineas_de_teclas(lee_fichero("entera.zrec"));
  ASSERT_FALSE(teclas.empty());
  const std::string vieja = "the recording that was here\n";
  std::mt19937 azar(4711);
  int parciales = 0, sin_renombrar = 0, enteras = 0;
  for (int vez = 0; vez < 16; ++vez) {
    for (int n = 0; n < 10; ++n) copia_dato(n);
    escribe_fichero("vieja.zrec", vieja);
    std::remove("vieja.zrec.parcial");
    const auto inicio = std::chrono::steady_clock::now();
    pid_t hijo = graba_en_otro_proceso("vieja.zrec", grabacion("derrota.zrec"), argumentos);
    // From the moment the partial file names the data and the table it
    // was made over (its seed and the rest may not be there yet).
    while (lee_fichero("vieja.zrec.parcial").find("\nsalon ") == std::string::npos &&
           std::chrono::steady_clock::now() < inicio + std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    const auto hasta_la_cabecera =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio).count();
    const std::int64_t resto = std::max<std::int64_t>(vida - hasta_la_cabecera, 1000);
    const auto tras = std::chrono::microseconds(azar() % (resto + resto / 10 + 1));
    SCOPED_TRACE("killed " + std::to_string(tras.count()) + " us after the header, " +
                 std::to_string(hasta_la_cabecera) + " us in, of " + std::to_string(vida));
    std::this_thread::sleep_for(tras);
    kill(hijo, SIGKILL);
    estado_de(hijo);
    EXPECT_EQ(lee_tabla().size(), 10u) << "the table is whole";
    const std::string nombrada = lee_fichero("vieja.zrec");
    if (nombrada != vieja) {
      // It had ended: the named file is the whole recording, nothing beside it.
      EXPECT_EQ(lineas_de_teclas(nombrada), teclas);
      bool completa = false;
      EXPECT_EQ(pc::examina_grabacion(nombrada, completa), "");
      EXPECT_TRUE(completa);
      EXPECT_FALSE(fs::exists("vieja.zrec.parcial"));
      ++enteras;
      continue;
    }
    // The partial file holds the keys so far, as they were pressed, and
    // plays as far as it goes: then the exit screen and status 4.
    const std::string parcial = lee_fichero("vieja.zrec.parcial");
    const auto hechas = lineas_de_teclas(parcial);
    ASSERT_LE(hechas.size(), teclas.size());
    EXPECT_TRUE(std::equal(hechas.begin(), hechas.end(), teclas.begin()));
    bool completa = true;
    EXPECT_EQ(pc::examina_grabacion(parcial, completa), "");
    for (int n = 0; n < 10; ++n) copia_dato(n);
    SALIDA_PROGRAMA r = ejecuta_reproduciendo(argumentos, "vieja.zrec.parcial");
    EXPECT_NE(r.salida.find("GRACIAS POR UTILIZAR NUESTRO PROGRAMA"), std::string::npos);
    if (completa) {
      // Killed between its last line and its rename: whole, and it plays so.
      EXPECT_EQ(hechas, teclas);
      EXPECT_EQ(r.estado, 0) << r.error;
      ++sin_renombrar;
      continue;
    }
    // Even one that held every key the run asked for.
    EXPECT_EQ(r.estado, 4) << r.error;
    EXPECT_NE(r.error.find("was cut short"), std::string::npos) << r.error;
    ++parciales;
  }
  std::cout << "16 kills: " << parciales << " left the old file and a partial one that played as far as it went, "
            << sin_renombrar << " the old file and a whole one beside it (killed before the rename), " << enteras
            << " the whole new file (after the end)\n";
}

// ---- Another copy saving beside a recording or a playback ----------------

std::vector<unsigned char> bytes_de_tabla(const std::vector<ENTRADA>& tabla) {
  std::vector<unsigned char> b;
  for (const ENTRADA& e : tabla) {
    char nombre[6] = {};
    std::memcpy(nombre, e.nombre.data(), std::min<std::size_t>(e.nombre.size(), 5));
    b.insert(b.end(), nombre, nombre + 6);
    for (int k = 0; k < 4; ++k)
      b.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(e.puntos) >> (8 * k)));
  }
  return b;
}

std::vector<ENTRADA> con(std::vector<ENTRADA> tabla, const ENTRADA& nueva) {
  auto i = std::find_if(tabla.begin(), tabla.end(), [&](const ENTRADA& e) { return e.puntos < nueva.puntos; });
  tabla.insert(i, nueva);
  tabla.resize(10);
  return tabla;
}

void misma_tabla(const std::vector<ENTRADA>& vista, const std::vector<ENTRADA>& esperada) {
  ASSERT_EQ(vista.size(), esperada.size());
  for (std::size_t i = 0; i < vista.size(); ++i) {
    EXPECT_EQ(vista[i].nombre, esperada[i].nombre) << i;
    EXPECT_EQ(vista[i].puntos, esperada[i].puntos) << i;
  }
}

std::string lineas_de_bytes(const std::string& grabacion) {
  std::istringstream in(grabacion);
  std::string b;
  for (std::string l; std::getline(in, l);)
    if (l.rfind("b ", 0) == 0) b += l + "\n";
  return b;
}

struct A_LA_VEZ {
  bool coincidieron = false;  // the program came to save while the other copy held the lock
  int estado = -1;
};

// Another copy of the game in the middle of its save, as the program
// started by `arranca` meets it: that copy holds the table's lock when the
// program comes to save (it opens the lock's file), then puts `tabla` in
// the table's place as a save does and lets go.
A_LA_VEZ con_otra_copia_guardando(const std::function<pid_t()>& arranca, const std::vector<ENTRADA>& tabla) {
  int cerrojo = ::open("zumbel3.dat.cerrojo", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_EQ(::flock(cerrojo, LOCK_EX), 0);
  int vigia = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  EXPECT_GE(::inotify_add_watch(vigia, ".", IN_OPEN), 0);
  const pid_t hijo = arranca();
  A_LA_VEZ r;
  int s = 0;
  bool acabado = false;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!r.coincidieron && !acabado && std::chrono::steady_clock::now() < limite) {
    alignas(inotify_event) char b[8192];
    const ssize_t n = ::read(vigia, b, sizeof b);
    for (ssize_t p = 0; p < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(b + p);
      if (e->len > 0 && std::strcmp(e->name, "zumbel3.dat.cerrojo") == 0) r.coincidieron = true;
      p += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    if (!r.coincidieron) {
      acabado = ::waitpid(hijo, &s, WNOHANG) == hijo;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  escribe_bytes("otra_copia.tmp", bytes_de_tabla(tabla));
  fs::rename("otra_copia.tmp", "zumbel3.dat");
  ::unlink("zumbel3.dat.cerrojo");
  ::close(cerrojo);
  ::close(vigia);
  if (!acabado) ::waitpid(hijo, &s, 0);
  r.estado = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  return r;
}

TEST_F(GRABACION, TheTableAnotherCopySavedIsRecordedAndAPlaybackBesideACopyLosesNoName) {
  // Two free places at the bottom, so two names can go in.
  std::vector<ENTRADA> inicial = lee_tabla();
  inicial[8].puntos = 900;
  inicial[9].puntos = 500;
  // Well above any game lost at the first level, which the player program plays.
  const ENTRADA otro{"OTRO", 60000}, luna{"LUNA", 70000};
  auto pon_la_inicial = [&] { escribe_bytes("zumbel3.dat", bytes_de_tabla(inicial)); };
  auto jugador_grabando = [] {
    std::fflush(nullptr);
    pid_t h = fork();
    if (h == 0) {
      prepara_hijo("");
      execl(ZUMBEL_JUGADOR, ZUMBEL_JUGADOR, "nueva.zrec", "derrota", static_cast<char*>(nullptr));
      _exit(121);
    }
    return h;
  };
  auto reproduce_nueva = [] {
    std::fflush(nullptr);
    pid_t h = fork();
    if (h == 0) {
      prepara_hijo("nueva.zrec");
      setenv("ZUMBEL_GRABAR", "repetida.zrec", 1);
      se_vuelve_programa({"/NOINTRO", "/NODELAY"});
    }
    return h;
  };

  // Played: OTRO was saved by another copy while this one waited to save
  // ROBOT. Both are in the table, and the recording holds what it read.
  pon_la_inicial();
  A_LA_VEZ jugada = con_otra_copia_guardando(jugador_grabando, con(inicial, otro));
  ASSERT_TRUE(jugada.coincidieron);
  ASSERT_EQ(jugada.estado, 0) << lee_fichero("error.txt");
  const auto jugada_tabla = lee_tabla();
  const auto de_robot =
      std::find_if(jugada_tabla.begin(), jugada_tabla.end(), [](const ENTRADA& e) { return e.nombre == "ROBOT"; });
  ASSERT_NE(de_robot, jugada_tabla.end());
  const ENTRADA robot = *de_robot;
  EXPECT_LT(robot.puntos, otro.puntos);
  misma_tabla(jugada_tabla, con(con(inicial, otro), robot));
  const std::string grabada = lineas_de_bytes(lee_fichero("nueva.zrec"));
  ASSERT_FALSE(grabada.empty());

  // Played back alone over the table it started from: the game goes on
  // from the table the recording read (its own recording of it is the
  // same), and the table on disk gets its own name, not OTRO, who never
  // played here.
  pon_la_inicial();
  SALIDA_PROGRAMA sola;
  {
    pid_t h = reproduce_nueva();
    int s = 0;
    ::waitpid(h, &s, 0);
    sola.estado = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  }
  EXPECT_EQ(sola.estado, 0) << lee_fichero("error.txt");
  EXPECT_EQ(lineas_de_bytes(lee_fichero("repetida.zrec")), grabada);
  misma_tabla(lee_tabla(), con(inicial, robot));

  // Played back while a copy beside it saves LUNA: both names stay (the
  // playback once wrote back the recorded table, dropping LUNA and
  // bringing OTRO back).
  pon_la_inicial();
  A_LA_VEZ junto = con_otra_copia_guardando(reproduce_nueva, con(inicial, luna));
  ASSERT_TRUE(junto.coincidieron);
  EXPECT_EQ(junto.estado, 0) << lee_fichero("error.txt");
  EXPECT_EQ(lineas_de_bytes(lee_fichero("repetida.zrec")), grabada);
  misma_tabla(lee_tabla(), con(con(inicial, luna), robot));
  EXPECT_FALSE(fs::exists("zumbel3.dat.cerrojo"));
}

}  // namespace

namespace {

// The recordings [grabacion] siempre leaves in the player's folder, oldest first.
std::vector<std::string> grabaciones_rotativas() {
  std::vector<std::string> r;
  std::error_code e;
  for (const auto& f : fs::directory_iterator("grabaciones", e))
    if (f.is_regular_file()) r.push_back(f.path().string());
  std::sort(r.begin(), r.end());
  return r;
}

TEST_F(GRABACION, EveryRunIsRecordedIntoARotatingFolderOnlyWhenTheSettingsAsk) {
  // The menu's 4 at once: a short run.
  auto corre = [] { return reproduce("", {"/NOINTRO", "/NODELAY"}, [] { pc::prueba::tecla_en(3000, '4'); }); };
  ASSERT_EQ(corre().estado, 0);
  EXPECT_FALSE(fs::exists("grabaciones")) << "no settings, nothing recorded";

  escribe_fichero("zumbel.ini", "[grabacion]\nsiempre = si\n");
  setenv("ZUMBEL_AJUSTES", "zumbel.ini", 1);
  std::vector<std::string> primeras;
  for (int i = 0; i < 22; ++i) {
    VISTO v = corre();
    ASSERT_EQ(v.estado, 0) << v.error;
    if (i == 1) primeras = grabaciones_rotativas();
  }
  unsetenv("ZUMBEL_AJUSTES");
  const std::vector<std::string> quedan = grabaciones_rotativas();
  EXPECT_EQ(quedan.size(), 20u) << "the last 20 kept";
  ASSERT_EQ(primeras.size(), 2u);
  EXPECT_FALSE(fs::exists(primeras[0])) << "the oldest went first";
  EXPECT_FALSE(fs::exists(primeras[1]));
  // Each is a whole recording that plays back as it was made.
  for (const std::string& g : {quedan.front(), quedan.back()}) {
    EXPECT_NE(lee_fichero(g).find("\nfin "), std::string::npos) << g;
    for (int n = 0; n < 10; ++n) copia_dato(n);
    EXPECT_EQ(reproduce(g, {"/NOINTRO", "/NODELAY"}).estado, 0) << g;
  }
}

}  // namespace
