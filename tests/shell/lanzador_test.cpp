// The installed launcher (packaging/zumbel.in) as a player meets it, run
// as an ordinary user over a folder of installed files made in the test:
// it lays only what is missing in the player's own folder, so a folder
// made read-only still starts the game, and two first starts at once both
// end well with the table laid whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>

#include "apoyo/apoyo_juego.h"
#include "apoyo/proceso.h"

namespace {

using namespace apoyo_juego;

constexpr uid_t USUARIO = 65534;

struct FIN {
  int estado;  // exit status, 128 + signal when killed, -1 when it hung
  std::string salida, error;
};

class LANZADOR : public EN_CARPETA {
 protected:
  void SetUp() override {
    EN_CARPETA::SetUp();
    // The installed files, and the launcher made from its source as the
    // package makes it.
    fs::create_directory("instalado");
    for (int n = 0; n <= 9; ++n) {
      const std::string nombre = "zumbel" + std::to_string(n) + ".dat";
      fs::copy_file(fuente("data/" + nombre), "instalado/" + nombre);
    }
    std::string guion = lee_fichero(fuente("packaging/zumbel.in"));
    for (auto [marca, valor] :
         {std::pair<std::string, std::string>{"@ZUMBEL_DATOS@", (carpeta_ / "instalado").string()},
          {"@ZUMBEL_PROGRAMA@", ZUMBEL_PROGRAMA}}) {
      const std::size_t donde = guion.find(marca);
      ASSERT_NE(donde, std::string::npos) << marca;
      guion.replace(donde, marca.size(), valor);
    }
    std::ofstream("zumbel") << guion;
    fs::permissions("zumbel", fs::perms(0755));
    ::chmod(".", 0755);
  }

  // The player's home, theirs.
  fs::path casa(const std::string& nombre) {
    const fs::path c = carpeta_ / nombre;
    fs::create_directories(c);
    if (::geteuid() == 0) ::chown(c.c_str(), USUARIO, USUARIO);
    return c;
  }

  // Starts `zumbel /NOINTRO /NODELAY` from the launcher with this home, no
  // window; a second after the game has started a SIGTERM takes it through the
  // exit screen, which saves the table. Twenty seconds at most.
  pid_t empieza(const fs::path& hogar, const std::string& marca) {
    std::fflush(nullptr);
    pid_t hijo = ::fork();
    if (hijo == 0) {
      int s = ::open(("salida_" + marca).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = ::open(("error_" + marca).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int nulo = ::open("/dev/null", O_RDONLY);
      ::dup2(s, STDOUT_FILENO);
      ::dup2(e, STDERR_FILENO);
      ::dup2(nulo, STDIN_FILENO);
      if (::geteuid() == 0 && (::setgid(USUARIO) != 0 || ::setuid(USUARIO) != 0)) _exit(99);
      ::clearenv();
      setenv("PATH", "/usr/bin:/bin", 1);
      setenv("HOME", hogar.c_str(), 1);
      setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
      setenv("ZUMBEL_AJUSTES", "", 1);
      const std::string lanzador = (carpeta_ / "zumbel").string();
      ::execl("/bin/sh", "sh", lanzador.c_str(), "/NOINTRO", "/NODELAY", static_cast<char*>(nullptr));
      _exit(121);
    }
    return hijo;
  }

  FIN espera(pid_t hijo, const std::string& marca) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int estado = 0;
    bool acabado = false;
    std::chrono::steady_clock::time_point menu{};
    while (!(acabado = ::waitpid(hijo, &estado, WNOHANG) == hijo) && std::chrono::steady_clock::now() < limite) {
      // The game replaces the launcher's shell: its handlers say it runs.
      if (menu == std::chrono::steady_clock::time_point{} && vigila_senales(hijo))
        menu = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
      if (menu != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() >= menu) {
        ::kill(hijo, SIGTERM);
        menu = limite;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!acabado) {
      ::kill(hijo, SIGKILL);
      ::waitpid(hijo, &estado, 0);
      estado = -1;
    } else {
      estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    }
    return {estado, lee_fichero("salida_" + marca), lee_fichero("error_" + marca)};
  }

  FIN lanza(const fs::path& hogar) { return espera(empieza(hogar, "uno"), "uno"); }
};

const std::string GRACIAS = "GRACIAS POR UTILIZAR NUESTRO PROGRAMA:";

TEST_F(LANZADOR, AReadOnlyFolderOfThePlayersStillStartsTheGame) {
  const fs::path hogar = casa("casa");
  const fs::path suya = hogar / ".local/share/zumbel";
  FIN primera = lanza(hogar);
  ASSERT_EQ(primera.estado, 0) << primera.salida << primera.error;
  EXPECT_NE(primera.salida.find(GRACIAS), std::string::npos);
  EXPECT_EQ(lee_bytes(suya / "zumbel3.dat"), lee_bytes("instalado/zumbel3.dat")) << "the table laid";
  for (int n : {0, 1, 2, 4, 5, 6, 7, 8, 9})
    EXPECT_EQ(fs::read_symlink(suya / ("zumbel" + std::to_string(n) + ".dat")),
              carpeta_ / "instalado" / ("zumbel" + std::to_string(n) + ".dat"));

  struct CASO {
    const char* caso;
    void (*antes)(const fs::path& suya);
    const char* aviso;  // what the launcher says on standard error, "" nothing
  };
  const CASO casos[] = {
      {"everything laid", [](const fs::path&) {}, ""},
      // Left by another version of the game, installed elsewhere.
      {"a link pointing elsewhere",
       [](const fs::path& s) {
         fs::remove(s / "zumbel9.dat");
         fs::create_symlink("/usr/share/games/zumbel/zumbel9.dat", s / "zumbel9.dat");
       },
       "no se puede poner"},
      {"a picture missing", [](const fs::path& s) { fs::remove(s / "zumbel9.dat"); }, "no se puede poner"},
  };
  int salvados_fallidos = 0;
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    ::chmod(suya.c_str(), 0755);
    k.antes(suya);
    ::chmod(suya.c_str(), 0555);
    const auto tabla = lee_bytes(suya / "zumbel3.dat");
    const FIN fin = lanza(hogar);
    // The game runs to its exit screen; once it has read the table (the
    // signal may come first on a slow machine) it cannot save it in a
    // folder it may not write, and says so with its own status.
    EXPECT_NE(fin.salida.find(GRACIAS), std::string::npos) << fin.salida << fin.error;
    const bool sin_salvar = fin.salida.find("Error salvando fichero ZUMBEL3.DAT") != std::string::npos;
    EXPECT_EQ(fin.estado, sin_salvar ? 1 : 0) << fin.salida << fin.error;
    salvados_fallidos += sin_salvar;
    EXPECT_EQ(fin.error.find("cp:"), std::string::npos) << fin.error;
    if (*k.aviso == '\0') EXPECT_EQ(fin.error, "");
    else EXPECT_NE(fin.error.find(k.aviso), std::string::npos) << fin.error;
    EXPECT_EQ(lee_bytes(suya / "zumbel3.dat"), tabla);
  }
  ::chmod(suya.c_str(), 0755);
  std::cout << "3 starts in a read-only folder: 3 games, " << salvados_fallidos
            << " told the table could not be saved\n";
}

TEST_F(LANZADOR, TwoFirstStartsAtOnceBothEndWellWithTheTableLaid) {
  int bien = 0;
  for (int ronda = 0; ronda < 10; ++ronda) {
    SCOPED_TRACE(ronda);
    const fs::path hogar = casa("casa" + std::to_string(ronda));
    pid_t a = empieza(hogar, "a"), b = empieza(hogar, "b");
    const FIN fa = espera(a, "a"), fb = espera(b, "b");
    for (const FIN* f : {&fa, &fb}) {
      EXPECT_EQ(f->estado, 0) << f->salida << f->error;
      EXPECT_NE(f->salida.find(GRACIAS), std::string::npos);
      EXPECT_EQ(f->salida.find("Error"), std::string::npos) << f->salida;
      EXPECT_EQ(f->error, "");
      bien += f->estado == 0;
    }
    const fs::path suya = hogar / ".local/share/zumbel";
    EXPECT_EQ(lee_bytes(suya / "zumbel3.dat"), lee_bytes("instalado/zumbel3.dat"));
    std::set<std::string> hay;
    for (const auto& e : fs::directory_iterator(suya)) hay.insert(e.path().filename());
    EXPECT_EQ(hay.size(), 10u) << "the ten files and nothing else";
  }
  std::cout << "10 rounds of two first starts at once: " << bien << " of 20 games ended with status 0\n";
}

}  // namespace
