// The server's side of a verification: lays the replay's folder, starts
// the child with its limits, waits for it against the wall clock, and
// turns what came back into a verdict.
#include "verificacion.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/repeticion.h"

namespace fs = std::filesystem;

namespace salon {

namespace {

std::string carpeta_datos;
std::string este_programa;
// The unprivileged user replays run as, looked up once (getpwnam is not
// safe from several request threads at once).
uid_t uid = 65534;
gid_t gid = 65534;
constexpr std::size_t ERRORES_MAXIMOS = 64 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool CON_ASAN = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool CON_ASAN = true;
#else
constexpr bool CON_ASAN = false;
#endif
#else
constexpr bool CON_ASAN = false;
#endif

VEREDICTO con(MOTIVO m, std::string por_que) {
  VEREDICTO v;
  v.motivo = m;
  v.explicacion = std::move(por_que);
  return v;
}

// The value of the recording's header line `etiqueta`, "" when absent.
std::string cabecera(const std::string& g, const std::string& etiqueta) {
  std::istringstream in(g);
  std::string l;
  for (int i = 0; i < 40 && std::getline(in, l); ++i)
    if (l.rfind(etiqueta + " ", 0) == 0) return l.substr(etiqueta.size() + 1);
  return "";
}

// The recording's switches as the game's command line, when they are ones
// the game takes.
bool interruptores(const std::string& g, std::vector<std::string>& args) {
  std::istringstream in(cabecera(g, "interruptores"));
  for (std::string w; in >> w;) {
    if (w == "ninguno") continue;
    std::string mayus;
    for (char c : w) mayus += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if ((mayus != "/NOINTRO" && mayus != "/NODELAY") || args.size() >= 2) return false;
    args.push_back(w);
  }
  return true;
}

std::vector<ENTRADA> lee_tabla(const std::string& linea) {
  std::istringstream in(linea);
  std::vector<ENTRADA> t;
  std::string hex;
  long long puntos;
  while (in >> hex >> puntos) {
    ENTRADA e;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      e.nombre += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    e.puntos = puntos;
    t.push_back(e);
  }
  return t;
}

bool iguales(const ENTRADA& a, const ENTRADA& b) { return a.nombre == b.nombre && a.puntos == b.puntos; }

bool de_hex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const char par[3] = {hex[i], hex[i + 1], '\0'};
    char* fin = nullptr;
    const long v = std::strtol(par, &fin, 16);
    if (fin != par + 2) return false;
    bytes += static_cast<char>(v);
  }
  return true;
}

// A table file's hundred bytes as ten entries (a name's five bytes, a
// little-endian score four bytes on).
std::vector<ENTRADA> tabla_de_bytes(const std::string& b) {
  std::vector<ENTRADA> t;
  for (std::size_t i = 0; i + 10 <= b.size() && t.size() < 10; i += 10) {
    ENTRADA e;
    e.nombre = b.substr(i, 5);
    std::uint32_t p = 0;
    for (int k = 0; k < 4; ++k) p |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 6 + k])) << (8 * k);
    e.puntos = static_cast<std::int32_t>(p);
    t.push_back(e);
  }
  return t;
}

// What the recording says of its hall of fame: the table the run started
// from, and for a cut the table its last game found when it saved its
// name (the playback hands the game those very bytes, so they are what
// the game merged its name into).
struct SALON_GRABADO {
  bool hay_inicial = false;
  std::string inicial;
  bool es_corte = false;
  bool hay_antes = false;
  std::string antes;
};

SALON_GRABADO salon_grabado(const std::string& g) {
  SALON_GRABADO s;
  std::size_t pos = 0;
  std::string ultimo_leido;
  bool leido_en_esta = false;
  while (pos < g.size()) {
    std::size_t fin = g.find('\n', pos);
    if (fin == std::string::npos) fin = g.size();
    const std::string l = g.substr(pos, fin - pos);
    pos = fin + 1;
    std::istringstream in(l);
    std::string etiqueta;
    in >> etiqueta;
    if (etiqueta == "salon") {
      std::string hex;
      in >> hex;
      s.hay_inicial = hex != "-" && de_hex(hex, s.inicial);
    } else if (etiqueta == "b") {
      std::string sondeo, clase, hay, hex;
      in >> sondeo >> clase >> hay >> hex;
      if (clase == "salon" && hay == "1" && de_hex(hex, ultimo_leido)) leido_en_esta = true;
    } else if (etiqueta == "partida") {
      // A game ended: what it read is the one before the last game's.
      s.hay_antes = leido_en_esta;
      s.antes = leido_en_esta ? ultimo_leido : std::string();
      leido_en_esta = false;
    } else if (etiqueta == "corte") {
      s.es_corte = true;
    }
  }
  return s;
}

// What the game's refusal says, sorted by its reason.
VEREDICTO rechazo(const std::string& errores) {
  const std::string marca = "cannot play back the recording partida.zrec: ";
  std::size_t p = errores.find(marca);
  std::string por_que = p == std::string::npos ? errores : errores.substr(p + marca.size());
  por_que = por_que.substr(0, por_que.find('\n'));
  if (!por_que.empty() && por_que.back() == '.') por_que.pop_back();
  if (por_que.find("is not the file the recording was made over") != std::string::npos ||
      por_que.find("is missing here") != std::string::npos || por_que.find("is not here") != std::string::npos)
    return con(MOTIVO::OTROS_DATOS, "it was made over other data files than this server's: " + por_que);
  if (por_que.find("of the program") != std::string::npos || por_que.find("made in format") != std::string::npos)
    return con(MOTIVO::OTRA_VERSION, "it was made by a version this server does not replay: " + por_que);
  return con(MOTIVO::DANYADA, "it is not a recording that can be played back: " + por_que);
}

// Reads the child's errors and report until both close or the deadline.
bool espera_hijo(int errores_fd, int informe_fd, std::chrono::steady_clock::time_point hasta, std::string& errores,
                 std::string& informe) {
  pollfd fds[2] = {{errores_fd, POLLIN, 0}, {informe_fd, POLLIN, 0}};
  std::string* destino[2] = {&errores, &informe};
  int abiertos = 2;
  while (abiertos > 0) {
    auto queda = std::chrono::duration_cast<std::chrono::milliseconds>(hasta - std::chrono::steady_clock::now());
    if (queda.count() <= 0) return false;
    int r = ::poll(fds, 2, static_cast<int>(std::min<long long>(queda.count(), 1000)));
    if (r < 0 && errno != EINTR) return false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char b[4096];
      ssize_t n = ::read(fds[i].fd, b, sizeof b);
      if (n > 0) {
        if (destino[i]->size() < ERRORES_MAXIMOS) destino[i]->append(b, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --abiertos;
      }
    }
  }
  return true;
}

// The replay's folder, removed when it goes out of scope.
struct CARPETA {
  std::string ruta;
  ~CARPETA() {
    std::error_code e;
    if (!ruta.empty()) fs::remove_all(ruta, e);
  }
};

// What the child's end, errors and report say of the recording.
VEREDICTO juzga(const std::string& grabacion, const SALON_GRABADO& salon, const LIMITES& limites, bool a_tiempo,
                int estado, const rusage& uso, const std::string& errores, const std::string& informe) {
  if (!a_tiempo)
    return con(MOTIVO::LIMITE, "its replay ran past the time limit of " + std::to_string(limites.muro_s) + " s");
  if (WIFSIGNALED(estado)) {
    int s = WTERMSIG(estado);
    if (s == SIGXCPU || (s == SIGKILL && uso.ru_utime.tv_sec + uso.ru_stime.tv_sec >= limites.cpu_s))
      return con(MOTIVO::LIMITE, "its replay ran past the CPU limit of " + std::to_string(limites.cpu_s) + " s");
    if (s == SIGXFSZ)
      return con(MOTIVO::LIMITE,
                 "its replay wrote past the file size limit of " + std::to_string(limites.fichero_kb) + " KB");
  }
  if (errores.find("bad_alloc") != std::string::npos || errores.find("annot allocate memory") != std::string::npos ||
      errores.find("out of memory") != std::string::npos || errores.find("failed to map") != std::string::npos)
    return con(MOTIVO::LIMITE, "its replay ran past the memory limit of " + std::to_string(limites.memoria_mb) + " MB");
  if (WIFSIGNALED(estado))
    return con(MOTIVO::FALLO, "its replay stopped on signal " + std::to_string(WTERMSIG(estado)) + " (" +
                                  strsignal(WTERMSIG(estado)) + ")");
  // A cut leaves at its last game's end, a whole run through the menu.
  const int acabado = salon.es_corte ? pc::ESTADO_CORTE_ACABADO : 0;
  switch (WEXITSTATUS(estado) == acabado ? -1 : WEXITSTATUS(estado)) {
    case -1: break;
    case 0:
    case pc::ESTADO_CORTE_ACABADO:
      return con(MOTIVO::DANYADA, "its playback did not end where the recording says it does");
    case 2: return rechazo(errores);
    case 4: return con(MOTIVO::SIN_ENTRADAS, "its inputs ran out before the program ended: it is not a whole run");
    case 3:
      return con(MOTIVO::SIN_ENTRADAS,
                 "its replay waited for a key the recording never gives, or ran past four hours of play");
    case 120:
    case 121: return con(MOTIVO::INTERNO, "the replay could not be started");
    default: return con(MOTIVO::FALLO, "its replay ended with status " + std::to_string(WEXITSTATUS(estado)));
  }

  // A whole run: the name it entered is where the two tables part.
  std::istringstream in(informe);
  std::string l, inicial_texto, final_texto;
  VEREDICTO v;
  while (std::getline(in, l)) {
    if (l.rfind("pasadas ", 0) == 0) v.pasadas = std::atoll(l.c_str() + 8);
    if (l.rfind("nivel ", 0) == 0) v.nivel = std::atoi(l.c_str() + 6);
    if (l.rfind("inicial ", 0) == 0) inicial_texto = l.substr(8);
    if (l.rfind("final ", 0) == 0) final_texto = l.substr(6);
  }
  // A cut's last game is the one judged, against the table it found;
  // a whole run's one name against the table the run started from.
  const auto antes = salon.es_corte ? tabla_de_bytes(salon.antes) : lee_tabla(inicial_texto);
  const auto despues = lee_tabla(final_texto);
  if (salon.es_corte && !salon.hay_antes)
    return con(MOTIVO::SIN_NOMBRE, "the last game of the cut it holds entered no name in the hall of fame");
  if (antes.size() != 10 || despues.size() != 10)
    return con(MOTIVO::INTERNO, "the replay gave no account of its hall of fame");
  std::size_t i = 0;
  while (i < 10 && iguales(antes[i], despues[i])) ++i;
  if (i == 10) return con(MOTIVO::SIN_NOMBRE, "the game it holds entered no name in the hall of fame");
  for (std::size_t k = i + 1; k < 10; ++k)
    if (!iguales(despues[k], antes[k - 1]))
      return con(MOTIVO::VARIOS_NOMBRES,
                 "the run it holds entered more than one name; send each game's recording on its own");
  v.motivo = MOTIVO::ACEPTADA;
  v.entrada = despues[i];
  v.tabla = despues;
  v.programa = cabecera(grabacion, "programa");
  v.semilla = cabecera(grabacion, "semilla");
  return v;
}

}  // namespace

bool limite_de_memoria() { return !CON_ASAN; }

const char* clave_de(MOTIVO m) {
  switch (m) {
    case MOTIVO::ACEPTADA: return "accepted";
    case MOTIVO::DANYADA: return "damaged";
    case MOTIVO::OTROS_DATOS: return "other-data";
    case MOTIVO::OTRA_VERSION: return "other-version";
    case MOTIVO::SIN_ENTRADAS: return "out-of-inputs";
    case MOTIVO::SIN_NOMBRE: return "no-score-entered";
    case MOTIVO::VARIOS_NOMBRES: return "several-names";
    case MOTIVO::LIMITE: return "limit";
    case MOTIVO::FALLO: return "replay-failed";
    case MOTIVO::INTERNO: return "internal";
  }
  return "internal";
}

void prepara_verificacion(const std::string& datos, const std::string& programa) {
  carpeta_datos = datos;
  este_programa = programa;
  if (const passwd* nadie = ::getpwnam("nobody")) {
    uid = nadie->pw_uid;
    gid = nadie->pw_gid;
  }
  // The folders a killed server left: each is named after the process
  // that made it, so one still running (sharing the folder) keeps its own.
  std::error_code e;
  for (const auto& f : fs::directory_iterator(fs::temp_directory_path(), e)) {
    const std::string nombre = f.path().filename().string();
    if (nombre.rfind("zumbel_salon.", 0) != 0) continue;
    const long pid = std::atol(nombre.c_str() + 13);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(f.path(), e);
  }
}

VEREDICTO verifica(const std::string& grabacion, const LIMITES& limites) {
  // A partial file plays as far as it goes; only a whole one is a game.
  bool completa = false;
  const std::string fallo = pc::examina_grabacion(grabacion, completa);
  if (!fallo.empty()) return con(MOTIVO::DANYADA, "it is not a recording that can be played back: " + fallo);
  if (!completa)
    return con(MOTIVO::DANYADA, "it is truncated: it is not closed by its checksum, as a whole recording is");
  std::vector<std::string> args;
  if (!interruptores(grabacion, args)) return con(MOTIVO::DANYADA, "it names switches the game does not take");

  // An empty folder of its own, the data files and the recording in it.
  CARPETA carpeta;
  {
    std::string plantilla =
        (fs::temp_directory_path() / ("zumbel_salon." + std::to_string(::getpid()) + ".XXXXXX")).string();
    if (!::mkdtemp(plantilla.data())) return con(MOTIVO::INTERNO, "no folder for the replay");
    carpeta.ruta = plantilla;
  }
  std::error_code e;
  for (int n = 0; n < 10; ++n) {
    std::string f = "zumbel" + std::to_string(n) + ".dat";
    fs::copy_file(fs::path(carpeta_datos) / f, fs::path(carpeta.ruta) / f, e);
    if (e) return con(MOTIVO::INTERNO, "the server's data file " + f + " cannot be copied: " + e.message());
  }
  // The table the run started from stands in for the server's own: a
  // player's hall of fame is theirs, the other nine files are the release's.
  const SALON_GRABADO salon = salon_grabado(grabacion);
  if (salon.hay_inicial) {
    std::ofstream f(fs::path(carpeta.ruta) / "zumbel3.dat", std::ios::binary | std::ios::trunc);
    f << salon.inicial;
    if (!f) return con(MOTIVO::INTERNO, "the recording's hall of fame cannot be laid for its replay");
  }
  {
    std::ofstream f(fs::path(carpeta.ruta) / "partida.zrec", std::ios::binary);
    f << grabacion;
    if (!f) return con(MOTIVO::INTERNO, "the recording cannot be laid for its replay");
  }
  if (::geteuid() == 0) {
    bool hecho = ::chown(carpeta.ruta.c_str(), uid, gid) == 0;
    for (const auto& f : fs::directory_iterator(carpeta.ruta))
      hecho = hecho && ::chown(f.path().c_str(), uid, gid) == 0;
    if (!hecho) return con(MOTIVO::INTERNO, "the replay's folder cannot be handed over");
    ::chmod(carpeta.ruta.c_str(), 0700);
  }

  // Everything the child needs, made before fork: after it, system calls only.
  std::vector<std::string> argv_texto = {este_programa, "--verificar"};
  argv_texto.insert(argv_texto.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_texto) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_texto = {"ZUMBEL_SIN_PANTALLA=1",
                                        "ZUMBEL_REPRODUCIR=partida.zrec",
                                        "ZUMBEL_REGISTRO=",
                                        "ZUMBEL_AJUSTES=",
                                        "HOME=" + carpeta.ruta,
                                        "XDG_CONFIG_HOME=" + carpeta.ruta,
                                        "XDG_DATA_HOME=" + carpeta.ruta,
                                        "PATH=/usr/bin:/bin"};
  for (const char* de_fuera : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* v = std::getenv(de_fuera)) env_texto.push_back(std::string(de_fuera) + "=" + v);
  std::vector<char*> envp;
  for (auto& a : env_texto) envp.push_back(a.data());
  envp.push_back(nullptr);
  const rlim_t cpu = static_cast<rlim_t>(limites.cpu_s);
  const rlimit lim_cpu{cpu, cpu + 1};
  const rlim_t memoria = static_cast<rlim_t>(limites.memoria_mb) << 20;
  const rlimit lim_memoria{memoria, memoria};
  const rlim_t fichero = static_cast<rlim_t>(limites.fichero_kb) << 10;
  const rlimit lim_fichero{fichero, fichero};
  const rlimit ninguno{0, 0};

  int errores_tubo[2], informe_tubo[2];
  if (::pipe2(errores_tubo, O_CLOEXEC) != 0) return con(MOTIVO::INTERNO, "no pipe for the replay");
  if (::pipe2(informe_tubo, O_CLOEXEC) != 0) {
    ::close(errores_tubo[0]);
    ::close(errores_tubo[1]);
    return con(MOTIVO::INTERNO, "no pipe for the replay");
  }
  const auto empieza = std::chrono::steady_clock::now();
  pid_t hijo = ::fork();
  if (hijo == 0) {
    ::setpgid(0, 0);
    int nulo = ::open("/dev/null", O_RDWR);
    ::dup2(nulo, STDIN_FILENO);
    ::dup2(nulo, STDOUT_FILENO);
    ::dup2(errores_tubo[1], STDERR_FILENO);
    ::dup2(informe_tubo[1], 3);
    ::close_range(4, ~0U, 0);
    if (::chdir(carpeta.ruta.c_str()) != 0) ::_exit(120);
    ::setrlimit(RLIMIT_CPU, &lim_cpu);
    if (!CON_ASAN) ::setrlimit(RLIMIT_AS, &lim_memoria);
    ::setrlimit(RLIMIT_FSIZE, &lim_fichero);
    ::setrlimit(RLIMIT_CORE, &ninguno);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(121);
  }
  ::close(errores_tubo[1]);
  ::close(informe_tubo[1]);
  if (hijo < 0) {
    ::close(errores_tubo[0]);
    ::close(informe_tubo[0]);
    return con(MOTIVO::INTERNO, "the replay could not be started");
  }
  std::string errores, informe;
  bool a_tiempo =
      espera_hijo(errores_tubo[0], informe_tubo[0], empieza + std::chrono::seconds(limites.muro_s), errores, informe);
  if (!a_tiempo) ::kill(-hijo, SIGKILL), ::kill(hijo, SIGKILL);
  ::close(errores_tubo[0]);
  ::close(informe_tubo[0]);
  int estado = 0;
  rusage uso{};
  while (::wait4(hijo, &estado, 0, &uso) < 0 && errno == EINTR) {}

  VEREDICTO v = juzga(grabacion, salon, limites, a_tiempo, estado, uso, errores, informe);
  for (std::size_t p = errores.find("salon-aviso: "); p != std::string::npos; p = errores.find("salon-aviso: ", p + 1))
    v.avisos += errores.substr(p + 13, errores.find('\n', p) - p - 12);
  return v;
}

}  // namespace salon
