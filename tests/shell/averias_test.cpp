// Every data file damaged in every way a disk or a user can damage it,
// each in the session that reads it (a game given up, a game lost, the
// intro, the makers' screen, the ending): the program ends by itself with
// status 0, or 1 and the file's own message, never by a signal (so under
// the sanitizers with no report), and the hall of fame is left whole or
// written anew, never damaged. The session runs as an ordinary user, so an
// unreadable file is unreadable and a read-only folder read-only.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>

#include "apoyo/apoyo_juego.h"
#include "game/jugar.h"
#include "shell/secuencia.h"
#include "ui/claves.h"

namespace {

using namespace apoyo_juego;

enum class SESION { ABANDONO, DERROTA, INTRO, KELDO, FINAL };

// What a session meets beyond the data files: which keys, and when the
// last one, a 4 for the menu, is sent.
int tubo_consola = -1;
SESION en_curso = SESION::ABANDONO;

// How far the session's game went: its last life played (the game lost
// then shows its picture), the last level played (cleared at its first
// pass, which leads to the ending).
bool ultima_vida = false, ultima_fase = false;
void mira(const zumbel::VISTA_PASADA& v) {
  ultima_vida = ultima_vida || v.vidas == 0;
  ultima_fase = ultima_fase || v.fase == zumbel::NUM_FASES - 1;
}

void envia_consola() {
  std::string s = pc::prueba::salida_consola();
  if (ultima_vida) s += "\n(last life)";
  if (ultima_fase) s += "\n(last level)";
  for (std::size_t hecho = 0; hecho < s.size();) {
    ssize_t n = ::write(tubo_consola, s.data() + hecho, s.size() - hecho);
    if (n <= 0) break;
    hecho += static_cast<std::size_t>(n);
  }
}

// A picture's hold, a name, a wrong code: any key will do.
void responde() { pc::prueba::tecla('x'); }

// The table's six seconds end every session with a game; the ending's
// bars take a key too, which the menu reads again.
void al_esperar(std::int64_t ns) {
  if (ns != 6000 * MS) return;
  if (en_curso == SESION::FINAL) pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 6500, '4');
  else pc::prueba::tecla('4');
}

constexpr uid_t USUARIO = 65534;

struct FINAL_DE_SESION {
  int estado;  // exit status, 128 + signal when killed
  std::string consola;
};

FINAL_DE_SESION ejecuta(SESION s) {
  if (::geteuid() == 0) {
    ::lchown(".", USUARIO, USUARIO);
    for (const auto& e : fs::directory_iterator(".")) ::lchown(e.path().c_str(), USUARIO, USUARIO);
  }
  int tubo[2];
  if (::pipe(tubo) != 0) return {-1, ""};
  std::fflush(stdout);
  pid_t hijo = ::fork();
  if (hijo == 0) {
    ::close(tubo[0]);
    ::alarm(120);  // a hang is a failure, not a stuck test
    if (::geteuid() == 0 && (::setgid(USUARIO) != 0 || ::setuid(USUARIO) != 0)) std::_Exit(99);
    int nulo = ::open("/dev/null", O_WRONLY);
    if (nulo >= 0) ::dup2(nulo, STDOUT_FILENO);
    tubo_consola = tubo[1];
    setenv("ZUMBEL_AJUSTES", "", 1);  // no settings of the user running the test
    en_curso = s;
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    zumbel::retraso_base = 1;
    zumbel::DELAY_LOGICO = zumbel::CIERTO;
    pc::srand(7);
    std::atexit(envia_consola);
    pc::prueba::al_esperar_tecla(responde);
    pc::prueba::al_esperar(al_esperar);
    zumbel::al_empezar_pasada(mira);
    switch (s) {
      case SESION::ABANDONO: pc::prueba::teclea("1\x1b"); break;
      case SESION::DERROTA: pc::prueba::tecla('1'); break;  // the player never steers
      case SESION::INTRO: pc::prueba::tecla('4'); break;
      case SESION::KELDO:
        // The 4 comes once the picture has been held and faded, or at once
        // when there is none to show.
        pc::prueba::tecla('k');
        pc::prueba::tecla_en(10000, '4');
        break;
      case SESION::FINAL: pc::prueba::teclea(std::string("2") + zumbel::CLAVES[19]); break;
    }
    zumbel::secuencia_principal(s == SESION::INTRO ? zumbel::CIERTO : zumbel::FALSO);
    std::exit(0);
  }
  ::close(tubo[1]);
  FINAL_DE_SESION r{-1, ""};
  char bloque[4096];
  ssize_t n;
  while ((n = ::read(tubo[0], bloque, sizeof bloque)) > 0) r.consola.append(bloque, static_cast<std::size_t>(n));
  ::close(tubo[0]);
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
  return r;
}

const char* const MENSAJES[] = {"Error en carga de ZUMBEL0.DAT", "Error en apertura de archivo de fantasmas",
                                "Error en apertura de ZUMBEL3.DAT", "Error salvando fichero ZUMBEL3.DAT"};

// The message the program ended with, if it is one of its own.
std::string mensaje_de(const std::string& consola) {
  for (const char* m : MENSAJES)
    if (consola.find(m) != std::string::npos) return m;
  return "";
}

enum class AVERIA {
  FALTA,
  VACIO,
  CORTO,
  LARGO,
  DIEZ_MEGAS,
  CARPETA,
  CEROS_SIN_FIN,
  ILEGIBLE,
  AL_AZAR,
  TUBERIA,
  AZAR_SIN_FIN,
  LLENO
};
const char* nombre_de(AVERIA a) {
  switch (a) {
    case AVERIA::FALTA: return "missing";
    case AVERIA::VACIO: return "empty";
    case AVERIA::CORTO: return "half its length";
    case AVERIA::LARGO: return "one byte too long";
    case AVERIA::DIEZ_MEGAS: return "10 MB";
    case AVERIA::CARPETA: return "a directory";
    case AVERIA::CEROS_SIN_FIN: return "a link to /dev/zero";
    case AVERIA::ILEGIBLE: return "unreadable (0000)";
    case AVERIA::AL_AZAR: return "random bytes";
    case AVERIA::TUBERIA: return "a FIFO";
    case AVERIA::AZAR_SIN_FIN: return "a link to /dev/urandom";
    case AVERIA::LLENO: return "a link to /dev/full";
  }
  return "";
}

void estropea(const std::string& nombre, AVERIA a, std::mt19937& azar) {
  const auto bueno = lee_bytes(nombre);
  auto escribe = [&](const std::vector<unsigned char>& b) {
    std::ofstream f(nombre, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  switch (a) {
    case AVERIA::FALTA: fs::remove(nombre); break;
    case AVERIA::VACIO: escribe({}); break;
    case AVERIA::CORTO: escribe({bueno.begin(), bueno.begin() + static_cast<long>(bueno.size() / 2)}); break;
    case AVERIA::LARGO: {
      auto b = bueno;
      b.push_back(0x5A);
      escribe(b);
      break;
    }
    case AVERIA::DIEZ_MEGAS: {
      auto b = bueno;
      b.resize(10 << 20, 0xC3);
      escribe(b);
      break;
    }
    case AVERIA::CARPETA:
      fs::remove(nombre);
      fs::create_directory(nombre);
      break;
    case AVERIA::CEROS_SIN_FIN:
      fs::remove(nombre);
      fs::create_symlink("/dev/zero", nombre);
      break;
    case AVERIA::ILEGIBLE: fs::permissions(nombre, fs::perms::none); break;
    case AVERIA::TUBERIA:
      fs::remove(nombre);
      ::mkfifo(nombre.c_str(), 0644);
      break;
    case AVERIA::AZAR_SIN_FIN:
    case AVERIA::LLENO:
      fs::remove(nombre);
      fs::create_symlink(a == AVERIA::LLENO ? "/dev/full" : "/dev/urandom", nombre);
      break;
    case AVERIA::AL_AZAR: {
      std::vector<unsigned char> b(bueno.size());
      for (auto& c : b) c = static_cast<unsigned char>(azar());
      escribe(b);
      break;
    }
  }
}

// The session that reads each file.
SESION sesion_de(int n) {
  switch (n) {
    case 4: return SESION::DERROTA;
    case 5:
    case 6:
    case 7: return SESION::INTRO;
    case 8: return SESION::FINAL;
    case 9: return SESION::KELDO;
    default: return SESION::ABANDONO;
  }
}

class AVERIAS : public EN_CARPETA {
 protected:
  // The ten data files as they ship, but for the ending's session: twenty
  // levels of one dot, so level 19 is cleared at its first pass.
  void pon_los_datos(SESION s) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    for (int n = 0; n <= 9; ++n) copia_dato(n);
    if (s == SESION::FINAL) escribe_niveles(std::vector<NIVEL>(20, nivel_de_un_coco()));
    // 0 points enter the last place, so every game writes a name.
    escribe_tabla({900, 800, 700, 600, 500, 400, 300, 200, 100, 0});
  }
  void TearDown() override {
    std::error_code e;
    for (const auto& d : fs::recursive_directory_iterator(".", e))
      fs::permissions(d.path(), fs::perms::owner_all, fs::perm_options::add, e);
    EN_CARPETA::TearDown();
  }
};

// A table the program can read back: 100 bytes, as the loader wants.
bool tabla_valida() { return fs::is_regular_file("zumbel3.dat") && fs::file_size("zumbel3.dat") == 100; }

TEST_F(AVERIAS, EveryDataFileDamagedEveryWayEndsCleanlyAndTheTableIsNeverDamaged) {
  std::mt19937 azar(1996);
  const AVERIA averias[] = {AVERIA::FALTA,      AVERIA::VACIO,   AVERIA::CORTO,         AVERIA::LARGO,
                            AVERIA::DIEZ_MEGAS, AVERIA::CARPETA, AVERIA::CEROS_SIN_FIN, AVERIA::ILEGIBLE,
                            AVERIA::AL_AZAR,    AVERIA::TUBERIA, AVERIA::AZAR_SIN_FIN,  AVERIA::LLENO};
  std::cout << "| file | damage | session | status | message |\n|---|---|---|---|---|\n";
  for (int n = 0; n <= 9; ++n) {
    const std::string nombre = "zumbel" + std::to_string(n) + ".dat";
    const SESION s = sesion_de(n);
    FINAL_DE_SESION sin_fichero{-1, ""};
    for (AVERIA a : averias) {
      SCOPED_TRACE(nombre + ", " + nombre_de(a));
      pon_los_datos(s);
      const auto tabla_antes = lee_bytes("zumbel3.dat");
      estropea(nombre, a, azar);
      const FINAL_DE_SESION r = ejecuta(s);
      const std::string mensaje = mensaje_de(r.consola);
      static const char* const SESIONES[] = {"game given up", "game lost", "intro", "makers' screen", "ending"};
      std::cout << "| `" << nombre << "` | " << nombre_de(a) << " | " << SESIONES[static_cast<int>(s)] << " | "
                << r.estado << " | " << (mensaje.empty() ? "-" : mensaje) << " |\n";
      ASSERT_TRUE(r.estado == 0 || r.estado == 1) << "status " << r.estado << "\n" << r.consola;
      // What is no regular file is never read: it ends as a missing file.
      if (a == AVERIA::FALTA) sin_fichero = {r.estado, mensaje};
      if (a == AVERIA::CARPETA || a == AVERIA::CEROS_SIN_FIN || a == AVERIA::TUBERIA || a == AVERIA::AZAR_SIN_FIN ||
          a == AVERIA::LLENO) {
        EXPECT_EQ(r.estado, sin_fichero.estado) << "as when it is missing";
        EXPECT_EQ(mensaje, sin_fichero.consola) << "as when it is missing";
      }
      if (r.estado == 1) {
        EXPECT_FALSE(mensaje.empty()) << "status 1 with none of the program's messages:\n" << r.consola;
      }
      if (r.estado == 0) {
        EXPECT_NE(r.consola.find("GRACIAS POR UTILIZAR"), std::string::npos) << "through the exit screen";
        if (s == SESION::DERROTA) {
          EXPECT_NE(r.consola.find("(last life)"), std::string::npos) << "the session reached its picture";
        }
        if (s == SESION::FINAL) {
          EXPECT_NE(r.consola.find("(last level)"), std::string::npos) << "the session reached the ending";
        }
      }
      if (n != 3) {
        // The table is the old one, or one the program wrote whole.
        ASSERT_TRUE(tabla_valida());
        if (r.estado == 1) { EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla_antes); }
      }
    }
  }
}

TEST_F(AVERIAS, AReadOnlyFolderKeepsTheOldTableAndSaysTheSaveFailed) {
  pon_los_datos(SESION::ABANDONO);
  const auto tabla_antes = lee_bytes("zumbel3.dat");
  fs::permissions(".", fs::perms(0555));
  const FINAL_DE_SESION r = ejecuta(SESION::ABANDONO);
  fs::permissions(".", fs::perms(0755));
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(mensaje_de(r.consola), "Error salvando fichero ZUMBEL3.DAT");
  EXPECT_NE(r.consola.find("GRACIAS POR UTILIZAR"), std::string::npos) << "the game went on after the name";
  EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla_antes);
}

// A real full disk: a small memory file system, filled up before the
// session. Only root may mount one.
TEST_F(AVERIAS, AFullDiskKeepsTheOldTableAndSaysTheSaveFailed) {
  fs::create_directory("lleno");
  if (::geteuid() != 0 || ::mount("tmpfs", "lleno", "tmpfs", 0, "size=2m,mode=0777") != 0)
    GTEST_SKIP() << "no tmpfs to fill (needs root)";
  struct DESMONTA {
    ~DESMONTA() { ::umount2("lleno", MNT_DETACH); }
  } desmonta;
  {
    fs::current_path("lleno");
    pon_los_datos(SESION::ABANDONO);
    std::ofstream relleno("relleno", std::ios::binary);
    const std::string mega(1 << 16, 'r');
    while (relleno.write(mega.data(), static_cast<std::streamsize>(mega.size()))) {}
  }
  std::ofstream("relleno_fino", std::ios::binary) << std::string(4096, 'r');  // the last blocks
  const auto tabla_antes = lee_bytes("zumbel3.dat");
  const FINAL_DE_SESION r = ejecuta(SESION::ABANDONO);
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(mensaje_de(r.consola), "Error salvando fichero ZUMBEL3.DAT");
  EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla_antes);
  fs::current_path("..");
}

}  // namespace
