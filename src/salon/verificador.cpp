// The replay's side of a verification, in a fresh process started by the
// server in an empty folder holding the data files and the recording,
// its limits already set: it gives up root for an unprivileged user,
// confines its writes to that folder with Landlock, then plays the
// recording back with the game's own code on the in-memory machine and,
// on its way out, writes what it saw on descriptor 3.
#include <fcntl.h>
#include <grp.h>
#include <linux/landlock.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/jugar.h"
#include "platform/sin_pantalla.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"
#include "ui/hiscore.h"
#include "verificacion.h"

namespace salon {

namespace {

constexpr int DESCRIPTOR_INFORME = 3;
constexpr std::int64_t HORAS_DE_JUEGO = 4;  // far beyond the whole game's half hour

zumbel::VECT_HISCORE inicial = {};
long long pasadas_juego = 0;
int nivel_juego = 0;

void aviso(const std::string& texto) { std::fprintf(stderr, "salon-aviso: %s\n", texto.c_str()); }

// The last game's passes and the highest level it reached.
void al_pasar(const zumbel::VISTA_PASADA& v) {
  if (v.pasada == 0) nivel_juego = v.fase;
  pasadas_juego = v.pasada + 1;
  if (v.fase > nivel_juego) nivel_juego = v.fase;
}

std::string tabla_en_texto(const zumbel::VECT_HISCORE& t) {
  std::string s;
  for (const auto& e : t) {
    char h[3];
    for (int i = 0; i < 5; ++i) {
      std::snprintf(h, sizeof h, "%02x", static_cast<unsigned char>(e.nombre[i]));
      s += h;
    }
    s += ' ' + std::to_string(e.puntos) + ' ';
  }
  return s;
}

void informa() {
  std::string s = "pasadas " + std::to_string(pasadas_juego) + "\nnivel " + std::to_string(nivel_juego) + "\ninicial " +
                  tabla_en_texto(inicial) + "\nfinal " + tabla_en_texto(zumbel::vector_hiscores) + "\n";
  const char* p = s.data();
  std::size_t falta = s.size();
  while (falta > 0) {
    ssize_t n = ::write(DESCRIPTOR_INFORME, p, falta);
    if (n <= 0) break;
    p += n;
    falta -= static_cast<std::size_t>(n);
  }
}

// Root gives way to nobody: the replay never runs with privileges.
bool deja_de_ser_root() {
  if (::geteuid() != 0) return true;
  const passwd* nadie = ::getpwnam("nobody");
  uid_t uid = nadie ? nadie->pw_uid : 65534;
  gid_t gid = nadie ? nadie->pw_gid : 65534;
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::getuid() == uid;
}

// Writes only beneath the working folder. A kernel without Landlock gets a
// note, and the replay goes on confined by the rest.
void confina_escrituras() {
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    aviso(std::string("no_new_privs refused: ") + std::strerror(errno));
    return;
  }
  long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) {
    aviso(std::string("Landlock is not available (") + std::strerror(errno) + "); writes are not confined");
    return;
  }
  landlock_ruleset_attr atributos{};
  atributos.handled_access_fs = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                                LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                                LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                                LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                                LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
#ifdef LANDLOCK_ACCESS_FS_REFER
  if (abi >= 2) atributos.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
#endif
#ifdef LANDLOCK_ACCESS_FS_TRUNCATE
  if (abi >= 3) atributos.handled_access_fs |= LANDLOCK_ACCESS_FS_TRUNCATE;
#endif
  int reglas = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &atributos, sizeof atributos, 0));
  if (reglas < 0) {
    aviso(std::string("Landlock refused a ruleset (") + std::strerror(errno) + "); writes are not confined");
    return;
  }
  landlock_path_beneath_attr aqui{};
  aqui.allowed_access =
      atributos.handled_access_fs & ~static_cast<__u64>(LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_BLOCK);
  aqui.parent_fd = ::open(".", O_PATH | O_CLOEXEC);
  bool hecho = aqui.parent_fd >= 0 &&
               ::syscall(SYS_landlock_add_rule, reglas, LANDLOCK_RULE_PATH_BENEATH, &aqui, 0) == 0 &&
               ::syscall(SYS_landlock_restrict_self, reglas, 0) == 0;
  if (!hecho) aviso(std::string("Landlock could not be applied (") + std::strerror(errno) + ")");
  if (aqui.parent_fd >= 0) ::close(aqui.parent_fd);
  ::close(reglas);
}

}  // namespace

int verificador(int argc, char** argv) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (!deja_de_ser_root()) {
    std::fputs("salon: the replay could not give up root\n", stderr);
    return 120;
  }
  confina_escrituras();
  // The game's command line: its name, then the recording's switches.
  std::vector<const char*> args = {"zumbel"};
  for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
  zumbel::LOGICO con_intro = zumbel::arranque(static_cast<int>(args.size()), args.data());
  pc::prueba::limite_reloj_ms(HORAS_DE_JUEGO * 3600 * 1000);
  zumbel::carga_hiscore(inicial);
  zumbel::al_empezar_pasada(al_pasar);
  std::atexit(informa);
  zumbel::secuencia_principal(con_intro);
}

}  // namespace salon
