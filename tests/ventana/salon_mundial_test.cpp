// The world hall of fame from the player's side: the game in its window,
// a server named in the settings, a game played and a name typed; the
// server replays each game and keeps it, and the rank comes back to the
// window's title and the terminal. A server that never answers holds the
// game up nowhere, and loses nothing: the next start sends it; nor does
// an HTTPS one whose certificate is not trusted.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "programa.h"
#include "ventana.h"

namespace {

using namespace prueba_programa;
namespace fs = std::filesystem;

// The table of the window's own tests: a 0 in the last place, so a game
// given up at once enters it.
std::string tabla_con_un_cero() {
  std::string t;
  for (int i = 0; i < 10; ++i) {
    t += std::string("PRIMO", 5) + '\0';
    std::uint32_t p = i < 9 ? 1000u * (10 - i) : 0u;
    for (int b = 0; b < 4; ++b) t += static_cast<char>((p >> (8 * b)) & 0xFF);
  }
  return t;
}

// What the server at `puerto` answers to a GET of `ruta` (headers and body).
std::string pide(int puerto, const std::string& ruta) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string r;
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string pedido = "GET " + ruta + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (write(s, pedido.data(), pedido.size()) == static_cast<ssize_t>(pedido.size())) {
      char b[4096];
      for (ssize_t n; (n = read(s, b, sizeof b)) > 0;) r.append(b, static_cast<std::size_t>(n));
    }
  }
  close(s);
  return r;
}

std::size_t veces(const std::string& en, const std::string& que) {
  std::size_t n = 0;
  for (std::size_t p = en.find(que); p != std::string::npos; p = en.find(que, p + 1)) ++n;
  return n;
}

class SALON_MUNDIAL : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    if (std::string(ZUMBEL_SALON).empty()) GTEST_SKIP() << "this build has no zumbel_salon";
    carpeta_ = carpeta_con_datos("mundial");
    ASSERT_FALSE(carpeta_.empty());
    escribe_fichero(carpeta_ + "/zumbel3.dat", tabla_con_un_cero());
  }
  void TearDown() override {
    for (pid_t* p : {&juego_, &servidor_})
      if (*p > 0) {
        kill(*p, SIGKILL);
        waitpid(*p, nullptr, 0);
      }
    if (mudo_ >= 0) close(mudo_);
    if (!carpeta_.empty()) fs::remove_all(carpeta_);
  }

 public:
  // A server in a child process, `ejecuta` (an exec) run there with its
  // standard output in a pipe: the first line it prints, which names its
  // port.
  template <class F>
  std::string arranca_y_lee_linea(F ejecuta) {
    int tubo[2];
    if (pipe(tubo) != 0) return "";
    servidor_ = fork();
    if (servidor_ == 0) {
      dup2(tubo[1], STDOUT_FILENO);
      close(tubo[0]);
      ejecuta();
      _exit(121);
    }
    close(tubo[1]);
    std::string linea;
    char c;
    while (linea.find('\n') == std::string::npos && read(tubo[0], &c, 1) == 1) linea += c;
    close(tubo[0]);
    return linea;
  }

  // zumbel_salon on a free loopback port over SQLite in the run folder.
  int arranca_servidor() {
    const std::string linea = arranca_y_lee_linea([this] {
      if (!std::freopen((carpeta_ + "/servidor.txt").c_str(), "w", stderr)) _exit(122);
      execl(ZUMBEL_SALON, ZUMBEL_SALON, "--base", (carpeta_ + "/salon.sqlite").c_str(), "--puerto", "0", "--datos",
            ZUMBEL_FUENTE "/data", static_cast<char*>(nullptr));
    });
    const std::size_t p = linea.rfind(':');
    return p == std::string::npos ? -1 : std::atoi(linea.c_str() + p + 1);
  }

  // A port that takes connections and never answers them.
  int puerto_mudo() {
    mudo_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (bind(mudo_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(mudo_, 8) != 0 ||
        getsockname(mudo_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return -1;
    return ntohs(a.sin_port);
  }

  // An HTTPS server on a free loopback port whose certificate, made for
  // 127.0.0.1, no authority signed: it completes no handshake the game's
  // client would accept. Its port, or -1.
  int arranca_tls_sin_confianza() {
    const std::string c = carpeta_ + "/tls";
    if (std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
                     "subjectAltName=IP:127.0.0.1 -keyout " +
                     c + ".clave -out " + c + ".cert 2>/dev/null")
                        .c_str()) != 0)
      return -1;
    const std::string linea = arranca_y_lee_linea([&c] {
      execl("/usr/bin/python3", "python3", "-c",
            "import socket, ssl, sys\n"
            "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
            "c.load_cert_chain(sys.argv[1], sys.argv[2])\n"
            "s = socket.socket()\n"
            "s.bind(('127.0.0.1', 0))\n"
            "s.listen(8)\n"
            "print(s.getsockname()[1], flush=True)\n"
            "while True:\n"
            "    k, _ = s.accept()\n"
            "    try:\n"
            "        c.wrap_socket(k, server_side=True).close()\n"
            "    except (OSError, ssl.SSLError):\n"
            "        k.close()\n",
            (c + ".cert").c_str(), (c + ".clave").c_str(), static_cast<char*>(nullptr));
    });
    const int puerto = std::atoi(linea.c_str());
    return puerto > 0 ? puerto : -1;
  }

  // The game in its window with the server set, its terminal in error.txt.
  void lanza(int puerto, const std::string& esquema = "http") {
    const std::string ajustes = carpeta_ + "/zumbel.ini";
    escribe_fichero(ajustes, "[pc]\nsin_foco = sigue\n[pantalla]\nrecordar = no\n[salon_mundial]\nservidor = " +
                                 esquema + "://127.0.0.1:" + std::to_string(puerto) + "/\n");
    juego_ = fork();
    if (juego_ == 0) {
      setenv("ZUMBEL_AJUSTES", ajustes.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv("ZUMBEL_SIN_PANTALLA");
      if (chdir(carpeta_.c_str()) != 0) _exit(120);
      if (!std::freopen("salida.txt", "w", stdout) || !std::freopen("error.txt", "w", stderr)) _exit(122);
      execl(ZUMBEL_PROGRAMA, ZUMBEL_PROGRAMA, "/NOINTRO", "/NODELAY", static_cast<char*>(nullptr));
      _exit(121);
    }
    // By its process: a game sent at start-up may name its rank in the
    // title before the window is looked up.
    id_.clear();
    for (int i = 0; i < 200 && id_.empty(); ++i) {
      id_ = orden("xdotool search --onlyvisible --pid " + std::to_string(juego_) + " 2>/dev/null | tail -n 1");
      id_ = id_.substr(0, id_.find('\n'));
      if (id_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  int espera_fin(int segundos) {
    const int estado = prueba_programa::espera_fin(juego_, segundos);
    if (estado >= 0) juego_ = -1;
    return estado;
  }

  std::string titulo() {
    std::string t = orden("xdotool getwindowname " + id_ + " 2>/dev/null");
    return t.substr(0, t.find('\n'));
  }

  // Waits up to `segundos` for the title to hold `parte`; the last title.
  std::string espera_titulo(int segundos, const std::string& parte) {
    std::string t;
    for (int i = 0; i < segundos * 10 && (t = titulo()).find(parte) == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return t;
  }

  double de_color(int y1, int y2, std::uint32_t color = 0x5555FFu) {
    prueba_ventana::CAPTURA c = prueba_ventana::captura_pantalla();
    const SDL_Rect v = donde_esta(id_);
    if (v.w <= 0 || v.h <= 0) return 0;
    int iguales = 0, todos = 0;
    for (int y = y1; y <= y2; y += 3)
      for (int x = 0; x < 640; x += 3) {
        ++todos;
        iguales += c.en(v.x + x * v.w / 640, v.y + y * v.h / 480) == color;
      }
    return todos ? static_cast<double>(iguales) / todos : 0;
  }
  bool espera_pantalla(int segundos, bool (SALON_MUNDIAL::*es)()) {
    for (int i = 0; i < segundos * 4; ++i) {
      if ((this->*es)()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
  }
  bool es_menu() { return de_color(0, 479) > 0.6; }
  bool es_partida() { return de_color(392, 477) > 0.5 && de_color(0, 380, 0) > 0.3; }
  void tecla(const std::string& k) { orden("xdotool key --window " + id_ + " " + k); }

  // A game given up at once, the name typed: it enters in the last place.
  void juega(const char* nombre) {
    ASSERT_FALSE(id_.empty()) << "no window titled ZUM-BEL";
    ASSERT_TRUE(espera_pantalla(60, &SALON_MUNDIAL::es_menu));
    tecla("1");
    ASSERT_TRUE(espera_pantalla(20, &SALON_MUNDIAL::es_partida));
    tecla("Escape");
    ASSERT_TRUE(espera_pantalla(20, &SALON_MUNDIAL::es_menu)) << "the name entry";
    for (const char* p = nombre; *p; ++p) tecla(std::string(1, *p));
  }

  std::size_t pendientes() {
    std::size_t n = 0;
    std::error_code e;
    for (const auto& f : fs::directory_iterator(carpeta_ + "/grabaciones/pendientes", e))
      n += f.path().extension() == ".zrec";
    return n;
  }

  std::string carpeta_, id_;
  pid_t juego_ = -1, servidor_ = -1;
  int mudo_ = -1;
};

TEST_F(SALON_MUNDIAL, EachGameWithANameIsVerifiedByTheServerAndItsRankShown) {
  const int puerto = arranca_servidor();
  ASSERT_GT(puerto, 0) << lee_fichero(carpeta_ + "/servidor.txt");
  lanza(puerto);
  juega("mundo");
  EXPECT_EQ(espera_titulo(30, "world hall of fame"), "ZUM-BEL \xE2\x80\x94 world hall of fame: number 1")
      << lee_fichero(carpeta_ + "/error.txt") << lee_fichero(carpeta_ + "/servidor.txt");
  // A second game in the same run: its cut holds the first game too, whose
  // name the server must not take for this one's. Equal scores rank the
  // earlier first.
  std::this_thread::sleep_for(std::chrono::milliseconds(7000));  // the table's six seconds
  juega("otros");
  EXPECT_EQ(espera_titulo(30, "number 2"), "ZUM-BEL \xE2\x80\x94 world hall of fame: number 2")
      << lee_fichero(carpeta_ + "/error.txt") << lee_fichero(carpeta_ + "/servidor.txt");
  tecla("4");
  EXPECT_EQ(espera_fin(30), 0);
  const std::string dicho = lee_fichero(carpeta_ + "/error.txt");
  EXPECT_NE(dicho.find("mundo with 0 points is number 1."), std::string::npos) << dicho;
  EXPECT_NE(dicho.find("otros with 0 points is number 2."), std::string::npos) << dicho;
  // The server replayed each game to the name typed, and keeps its recording.
  const std::string tabla = pide(puerto, "/api/salon");
  EXPECT_LT(tabla.find("\"nombre\":\"mundo\""), tabla.find("\"nombre\":\"otros\"")) << tabla;
  EXPECT_EQ(veces(tabla, "\"puesto\""), 2u) << tabla;
  EXPECT_NE(pide(puerto, "/api/partidas/1.zrec").find("\ncorte 1\nfin "), std::string::npos);
  EXPECT_NE(pide(puerto, "/api/partidas/2.zrec").find("\ncorte 2\nfin "), std::string::npos);
  EXPECT_EQ(pendientes(), 0u) << "an answered game is no longer pending";
  // The run itself is recorded in the player's folder, whole.
  std::size_t grabadas = 0;
  for (const auto& f : fs::directory_iterator(carpeta_ + "/grabaciones"))
    if (f.path().extension() == ".zrec") {
      ++grabadas;
      EXPECT_NE(lee_fichero(f.path().string()).find("nombre=otros"), std::string::npos);
    }
  EXPECT_EQ(grabadas, 1u);
  // The local table is the game's, as with no server.
  // (where a new score goes above every equal one: the last place's 0).
  EXPECT_EQ(lee_fichero(carpeta_ + "/zumbel3.dat").substr(90, 6), std::string("otros", 5) + '\0');
}

TEST_F(SALON_MUNDIAL, AServerThatNeverAnswersHoldsNothingUpAndTheNextStartSendsTheGame) {
  const int mudo = puerto_mudo();
  ASSERT_GT(mudo, 0);
  lanza(mudo);
  juega("sordo");
  std::this_thread::sleep_for(std::chrono::milliseconds(8000));  // the table's six seconds
  tecla("4");
  const auto antes = std::chrono::steady_clock::now();
  EXPECT_EQ(espera_fin(20), 0) << "the game left with its exit screen";
  EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(10)) << "the exit waited for the server";
  EXPECT_EQ(lee_fichero(carpeta_ + "/zumbel3.dat").substr(90, 6), std::string("sordo", 5) + '\0');
  ASSERT_EQ(pendientes(), 1u) << "the unanswered game is kept";
  // Something that is no game put beside it, sorted first: a FIFO, which
  // a start reading it would wait on for ever.
  const std::string tubo = carpeta_ + "/grabaciones/pendientes/partida-0.zrec";
  ASSERT_EQ(mkfifo(tubo.c_str(), 0600), 0);

  const int puerto = arranca_servidor();
  ASSERT_GT(puerto, 0);
  lanza(puerto);
  ASSERT_FALSE(id_.empty()) << espera_fin(0) << lee_fichero(carpeta_ + "/error.txt");
  EXPECT_EQ(espera_titulo(60, "world hall of fame"), "ZUM-BEL \xE2\x80\x94 world hall of fame: number 1")
      << lee_fichero(carpeta_ + "/error.txt");
  ASSERT_TRUE(espera_pantalla(60, &SALON_MUNDIAL::es_menu));
  tecla("4");
  EXPECT_EQ(espera_fin(30), 0);
  EXPECT_EQ(pendientes(), 1u) << "the FIFO is left where it was";
  EXPECT_TRUE(fs::is_fifo(tubo));
  EXPECT_NE(pide(puerto, "/api/salon").find("\"nombre\":\"sordo\""), std::string::npos);
}

// A server whose certificate the system does not trust is refused as one
// not reached: the game waiting to be sent stays pending, the player told.
TEST_F(SALON_MUNDIAL, AnHttpsServerWithAnUntrustedCertificateGetsNothingAndTheGameStaysPending) {
  const int puerto = arranca_tls_sin_confianza();
  ASSERT_GT(puerto, 0) << "openssl or python3 could not make the test's HTTPS server";
  fs::create_directories(carpeta_ + "/grabaciones/pendientes");
  const std::string pendiente = carpeta_ + "/grabaciones/pendientes/partida-1.zrec";
  escribe_fichero(pendiente, "a game an earlier run could not send\n");
  lanza(puerto, "https");
  ASSERT_FALSE(id_.empty()) << "no window titled ZUM-BEL";
  EXPECT_EQ(espera_titulo(30, "world hall of fame"), "ZUM-BEL \xE2\x80\x94 world hall of fame: not reached, kept")
      << lee_fichero(carpeta_ + "/error.txt");
  const std::string dicho = lee_fichero(carpeta_ + "/error.txt");
  EXPECT_NE(dicho.find("cannot take the game now (SSL certificate problem"), std::string::npos) << dicho;
  ASSERT_TRUE(espera_pantalla(60, &SALON_MUNDIAL::es_menu));
  tecla("4");
  EXPECT_EQ(espera_fin(30), 0);
  EXPECT_EQ(lee_fichero(pendiente), "a game an earlier run could not send\n") << "kept as it was, to send later";
}

}  // namespace
