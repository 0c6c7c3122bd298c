// Recording and playback of a run.
//
// A recording is text, one record a line:
//   ZUMBEL-GRABACION 2             the format and its version
//   programa 1.01                  the program's version
//   interruptores /NOINTRO         the switches the run was started with
//   dato zumbel0.dat 9f0c...       each data file's fingerprint, "-" if absent
//   salon 0a1b...                  the hall of fame the run started from, in hexadecimal ("-": none)
//   ajuste pantalla clave valor    a setting that changes the program's path
//   semilla 4711                   the random seed
//   retraso 52                     the calibrated base delay, when calibrated
//   t 1234 0 72                    a key: poll, ASCII code, scan code
//   r 1300 320 240 1               the mouse as the driver reported it
//   c 5000 3                       the window closed: poll, operations since it began
//   e 1400 2350                    getch waited this many ms for its key
//   b 1500 salon 1 0a1b...         bytes read from outside while running
//   partida 1600 1 puntos=...      the end of a game: its number, then what it did, for a reader
//   s 1700                         the run got this far (written at least every second)
//   corte 1                        a cut: it ends after this game's end mark
//   fin 6000 0123456789abcdef      the polls of the run, and a checksum of
//                                  every byte before this line
// An input is stamped with the number of the poll that first saw it: the
// poll at whose end (after its own period time, where it reads) the input
// was in the buffer or the driver. A playback puts it in at that same
// place. A close is placed by the operations (charges and waits) since
// its poll began, since it may come in the middle of one.
//
// The file is written as <name>.parcial, flushed at every input and at
// least every second, and put in the named file's place when the run
// ends; a partial file left by a crash plays as far as it goes.
#include "repeticion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ajustes.h"
#include "ajustes_interno.h"
#include "ficheros.h"
#include "grabacion_formato.h"
#include "maquina.h"

namespace {

#ifdef _WIN32
// Windows has no links to follow and no files an open waits on; its files
// are opened as bytes, not text, and kept from the programs it starts.
constexpr int ABRE_GRABACION = O_WRONLY | O_CREAT | O_BINARY | O_NOINHERIT;
int a_disco(int fd) { return _commit(fd); }
#else
constexpr int ABRE_GRABACION = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
int a_disco(int fd) { return fsync(fd); }
#endif

}  // namespace
#include "repeticion_interna.h"
#include "salon_mundial.h"
#include "sistema.h"

namespace pc::interno {

void (*al_cortar_partida)(const std::string& corte) = nullptr;

namespace {

constexpr std::size_t LINEA_MAXIMA = 9000;
constexpr std::size_t GRABACIONES_GUARDADAS = 20;  // runs kept by [grabacion] siempre
constexpr std::size_t SALON_MAXIMO = 4096;
constexpr std::int64_t DESCARGA_NS = 1000000000;  // a partial file is never more than this behind
constexpr std::int64_t ESPERA_MAXIMA_MS = 10000;  // a watched playback's key wait, at most
// A playback's speeds, slowest first; 0 is as fast as the host can.
constexpr int VELOCIDADES[] = {1, 2, 4, 8, 0};
constexpr int CUANTAS_VELOCIDADES = sizeof VELOCIDADES / sizeof VELOCIDADES[0];

std::string huella_de(const std::string& bytes) {
  HUELLA h;
  h.suma(bytes.data(), bytes.size());
  return h.texto();
}

// A data file's bytes, read where the game reads it: the hall of fame in
// its own folder (on Windows %APPDATA%, not the program's where the shipped
// one stays), the rest where the program runs. False when it cannot be
// read.
bool bytes_de_fichero(const char* nombre, std::string& bytes) {
  const std::string& carpeta = ajustes().carpeta_salon;
  const std::string donde =
      std::strcmp(nombre, "zumbel3.dat") == 0 && carpeta != "." ? carpeta + "/" + nombre : std::string(nombre);
  return lee_fichero_grabacion(donde.c_str(), bytes).empty();
}

std::string huella_de_fichero(const char* nombre) {
  std::string bytes;
  return bytes_de_fichero(nombre, bytes) ? huella_de(bytes) : "-";
}

std::int64_t reloj_real_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- State of the run -------------------------------------------------------

std::int64_t sondeos = 0;
std::uint64_t inicio_del_sondeo = 0;  // `operaciones` as the current poll began

// Recording.
std::FILE* grabando = nullptr;
std::string nombre_grabacion, nombre_parcial;
HUELLA suma_grabada;
int raton_x = 320, raton_y = 240, raton_botones = 0;  // as a playback would have it now
std::vector<std::pair<std::uint8_t, std::uint8_t>> teclas_sin_ver;
std::int64_t ultima_descarga_ns = 0;
int partidas_grabadas = 0;

// Playback.
GRABACION reproduccion;
bool reproduciendo = false;
std::size_t siguiente = 0;
std::size_t cierre_armado = SIZE_MAX;
bool agotada = false, corte_cumplido = false;
// The recording ran out in the middle of a save: the save ends first, over
// what is on disk, and the run leaves at the next poll (leaving from inside
// it would save again under the lock this one holds).
bool agotada_al_guardar = false;
int partidas_jugadas = 0;
std::string nombre_reproduccion;
int velocidad = 0;  // in VELOCIDADES

void (*al_sondear)() = nullptr;

// The run recorded so far (every byte of it is on disk), closed as a cut
// after its last end mark; "" when it cannot be read back.
std::string corte_en_curso() {
  std::string cuerpo;
  if (!lee_fichero_grabacion(nombre_parcial.c_str(), cuerpo).empty()) return "";
  cuerpo += "corte " + std::to_string(partidas_grabadas) + "\n";
  HUELLA h;
  h.suma(cuerpo.data(), cuerpo.size());
  return cuerpo + "fin " + std::to_string(sondeos) + " " + h.texto() + "\n";
}

[[noreturn]] void no_se_puede_grabar() {
  std::fprintf(stderr, "ZUM-BEL: the recording %s cannot be written (%s); it is kept as far as it got in %s.\n",
               nombre_grabacion.c_str(), std::strerror(errno), nombre_parcial.c_str());
  std::fflush(stderr);
  std::fclose(grabando);
  grabando = nullptr;
  std::exit(1);
}

void escribe(const char* formato, ...) __attribute__((format(printf, 1, 2)));
void escribe(const char* formato, ...) {
  if (!grabando) return;
  char linea[LINEA_MAXIMA + 2];
  va_list args;
  va_start(args, formato);
  int n = std::vsnprintf(linea, sizeof linea, formato, args);
  va_end(args);
  if (n < 0) return;
  std::size_t largo = static_cast<std::size_t>(n) < sizeof linea ? static_cast<std::size_t>(n) : sizeof linea - 1;
  suma_grabada.suma(linea, largo);
  if (std::fwrite(linea, 1, largo, grabando) != largo) no_se_puede_grabar();
}

// What is written so far reaches the disk's cache: a crash loses nothing.
void descarga() {
  if (!grabando) return;
  if (std::fflush(grabando) != 0) no_se_puede_grabar();
  ultima_descarga_ns = reloj_real_ns();
}

void cierra_grabacion() {
  if (!grabando) return;
  std::fprintf(grabando, "fin %" PRId64 " %s\n", sondeos, suma_grabada.texto().c_str());
  bool bien = std::fflush(grabando) == 0 && a_disco(fileno(grabando)) == 0;
  bien = std::fclose(grabando) == 0 && bien;
  grabando = nullptr;
  if (!bien || std::rename(nombre_parcial.c_str(), nombre_grabacion.c_str()) != 0)
    std::fprintf(stderr, "ZUM-BEL: the recording %s could not be written whole; what there is stays in %s.\n",
                 nombre_grabacion.c_str(), nombre_parcial.c_str());
}

[[noreturn]] void rechaza(const std::string& fichero, const std::string& por_que) {
  std::fprintf(stderr, "ZUM-BEL: cannot play back the recording %s: %s.\n", fichero.c_str(), por_que.c_str());
  std::fflush(stderr);
  std::exit(2);
}

[[noreturn]] void no_graba(const std::string& fichero, const std::string& por_que) {
  std::fprintf(stderr, "ZUM-BEL: cannot write the recording %s: %s.\n", fichero.c_str(), por_que.c_str());
  std::fflush(stderr);
  std::exit(2);
}

// ---- Playback ---------------------------------------------------------------

void anota_lo_visto(bool raton, bool al_dia);

// The program asked for more than the recording holds, or took another
// path: it says so and leaves the way a closed window does.
[[noreturn]] void se_agota() {
  reproduciendo = false;
  agotada = true;
  operacion_vigilada = UINT64_MAX;
  if (!reproduccion.completa)
    std::fprintf(stderr,
                 "ZUM-BEL: the recording %s was cut short (the program that made it never ended); it played as far "
                 "as poll %" PRId64 ". Leaving through the exit screen.\n",
                 nombre_reproduccion.c_str(), sondeos);
  else
    std::fprintf(stderr,
                 "ZUM-BEL: the recording %s ran out of inputs at poll %" PRId64 "; leaving through the exit screen.\n",
                 nombre_reproduccion.c_str(), sondeos);
  std::fflush(stderr);
  ventana_cerrada();
  std::exit(4);  // the close action came back: no exit screen to leave by
}

// A recorded close of the poll just begun, placed at its operation.
void arma_cierre() {
  operacion_vigilada = UINT64_MAX;
  cierre_armado = SIZE_MAX;
  for (std::size_t i = siguiente; i < reproduccion.entradas.size(); ++i) {
    const ENTRADA& e = reproduccion.entradas[i];
    if (e.sondeo != sondeos) break;
    if (e.tipo != ENTRADA::CIERRE) continue;
    cierre_armado = i;
    operacion_vigilada = inicio_del_sondeo + static_cast<std::uint64_t>(e.a);
    break;
  }
}

void cierra_como_se_grabo() {
  const std::size_t i = cierre_armado;
  operacion_vigilada = UINT64_MAX;
  cierre_armado = SIZE_MAX;
  if (i == SIZE_MAX || !reproduciendo) return;
  // Whatever came before it in its poll was handed over already.
  siguiente = i + 1;
  ventana_cerrada();
  if (reproduciendo) arma_cierre();
}

// Hands over what the recording saw by the end of poll `hasta`. An entry
// of an earlier poll still waiting means the program took another path.
void entrega(std::int64_t hasta) {
  if (agotada_al_guardar) se_agota();
  while (reproduciendo && siguiente < reproduccion.entradas.size()) {
    const ENTRADA& e = reproduccion.entradas[siguiente];
    if (e.sondeo > hasta) return;
    switch (e.tipo) {
      case ENTRADA::TECLA:
        ++siguiente;
        tecla_al_buffer(static_cast<std::uint8_t>(e.a), static_cast<std::uint8_t>(e.b));
        break;
      case ENTRADA::RATON:
        ++siguiente;
        pon_raton(static_cast<int>(e.a), e.b, e.c);
        break;
      case ENTRADA::ESPERA:  // taken by the getch that waited, which must be this poll's
        if (e.sondeo < sondeos) se_agota();
        return;
      case ENTRADA::PROGRESO:
        ++siguiente;
        anota_lo_visto(false, false);
        escribe("s %" PRId64 "\n", sondeos);
        descarga();
        break;
      case ENTRADA::CIERRE:
        if (reproduccion.formato == 1) {
          ++siguiente;
          ventana_cerrada();
          break;
        }
        if (e.sondeo < sondeos) se_agota();
        if (cierre_armado != siguiente) arma_cierre();
        return;
      case ENTRADA::BLOQUE:
      case ENTRADA::PARTIDA:
        if (e.sondeo < sondeos) se_agota();
        return;
    }
  }
}

// ---- Recording --------------------------------------------------------------

// The inputs that arrived since the last poll, stamped by this one; a
// partial file kept no more than a second behind (`al_dia`).
void anota_lo_visto(bool raton, bool al_dia) {
  for (const auto& [ascii, scan] : teclas_sin_ver) escribe("t %" PRId64 " %d %d\n", sondeos, ascii, scan);
  bool escrito = !teclas_sin_ver.empty();
  teclas_sin_ver.clear();
  const MAQUINA& m = maquina();
  if (raton && (m.raton_x != raton_x || m.raton_y != raton_y || m.raton_botones != raton_botones)) {
    raton_x = m.raton_x;
    raton_y = m.raton_y;
    raton_botones = m.raton_botones;
    escribe("r %" PRId64 " %d %d %d\n", sondeos, raton_x, raton_y, raton_botones);
    escrito = true;
  }
  if (!grabando || !al_dia) return;
  if (escrito) descarga();
  else if (!reproduciendo && reloj_real_ns() - ultima_descarga_ns >= DESCARGA_NS) {
    escribe("s %" PRId64 "\n", sondeos);
    descarga();
  }
}

}  // namespace

void repeticion_reinicia() {
  cierra_grabacion();
  sondeos = 0;
  inicio_del_sondeo = 0;
  operaciones = 0;
  operacion_vigilada = UINT64_MAX;
  al_llegar_vigilada = cierra_como_se_grabo;
  raton_x = 320;
  raton_y = 240;
  raton_botones = 0;
  teclas_sin_ver.clear();
  partidas_grabadas = 0;
  reproduccion = GRABACION{};
  reproduciendo = false;
  siguiente = 0;
  cierre_armado = SIZE_MAX;
  agotada = false;
  agotada_al_guardar = false;
  corte_cumplido = false;
  partidas_jugadas = 0;
  velocidad = 0;
  al_sondear = nullptr;
}

void repeticion_al_sondear(void (*accion)()) { al_sondear = accion; }

bool repeticion_en_curso() { return reproduciendo; }

int velocidad_reproduccion() { return reproduciendo ? VELOCIDADES[velocidad] : 1; }

void cambia_velocidad_reproduccion(int paso) {
  if (reproduciendo) velocidad = std::clamp(velocidad + paso, 0, CUANTAS_VELOCIDADES - 1);
}

void sondeo(std::int64_t coste, bool raton) {
  ++sondeos;
  inicio_del_sondeo = operaciones;
  if (reproduciendo) {
    arma_cierre();
    if (cierre_armado != SIZE_MAX && reproduccion.entradas[cierre_armado].a == 0) cierra_como_se_grabo();
    if (reproduciendo && sondeos > reproduccion.sondeos) se_agota();
  }
  if (al_sondear) al_sondear();
  cuenta_operacion();
  backend().sondeo();
  cobra(coste);
  // Where the poll reads: what it sees from here on is stamped with it.
  if (reproduciendo) entrega(sondeos);
  anota_lo_visto(raton, true);
}

bool repeticion_espera_tecla() {
  if (!reproduciendo) return false;
  cuenta_operacion();
  if (reproduccion.formato >= 2) {
    // The recorded run waited at this very poll, or it went another way.
    const ENTRADA* e = siguiente < reproduccion.entradas.size() ? &reproduccion.entradas[siguiente] : nullptr;
    if (!e || e->tipo != ENTRADA::ESPERA || e->sondeo != sondeos) se_agota();
    ++siguiente;
    const std::int64_t esperado = e->a;
    // Watched, the wait lasts as the player's did, so that the screens
    // held for a key show as long as they were seen.
    backend().espera_grabada(std::min(esperado, ESPERA_MAXIMA_MS) * 1000000);
    // Esc meanwhile: the key is the player's to give.
    if (!reproduciendo) return false;
    // Recorded again as it was, so that a recording of a playback is the same file.
    escribe("e %" PRId64 " %" PRId64 "\n", sondeos, esperado);
  }
  // Format 1 stamped a key that came while getch waited with the count
  // before the next poll.
  entrega(reproduccion.formato == 1 ? sondeos + 1 : sondeos);
  anota_lo_visto(false, true);
  if (maquina().teclas_cuantas == 0) se_agota();
  return true;
}

void espera_tecla() {
  MAQUINA& m = maquina();
  const std::int64_t desde = backend().ahora_ns();
  while (m.teclas_cuantas == 0) {
    cuenta_operacion();
    backend().espera_tecla();
  }
  escribe("e %" PRId64 " %" PRId64 "\n", sondeos, (backend().ahora_ns() - desde) / 1000000);
  anota_lo_visto(false, true);
}

bool repeticion_admite_tecla(std::uint8_t ascii, std::uint8_t) {
  if (reproduciendo) {
    if (ascii == 27) {
      reproduciendo = false;
      operacion_vigilada = UINT64_MAX;
      std::fprintf(stderr, "ZUM-BEL: playback stopped by Esc at poll %" PRId64 "; the game is yours from here.\n",
                   sondeos);
    }
    return false;
  }
  return true;
}

void tecla_en_buffer(std::uint8_t ascii, std::uint8_t scan) {
  if (grabando) teclas_sin_ver.emplace_back(ascii, scan);
}

bool repeticion_admite_raton() { return !reproduciendo; }

void raton_puesto() {
  const MAQUINA& m = maquina();
  raton_x = m.raton_x;
  raton_y = m.raton_y;
  raton_botones = m.raton_botones;
}

void repeticion_cierre() {
  if (corte_cumplido) return;
  escribe("c %" PRId64 " %" PRIu64 "\n", sondeos, operaciones - inicio_del_sondeo);
  descarga();
}

void repeticion_bloque_leido(const char* clase, unsigned char* datos, std::size_t n, bool& hay) {
  std::string nombre;
  for (const char* p = clase; *p && nombre.size() < 32; ++p) nombre += *p > ' ' && *p < 127 ? *p : '_';
  if (nombre.empty()) nombre += '_';  // not `= "_"`: mingw's GCC 12 warns falsely of an overlap
  // Format 1 held no such bytes: its playback reads what is on disk.
  if (reproduciendo && reproduccion.formato >= 2) {
    const ENTRADA* e = siguiente < reproduccion.entradas.size() ? &reproduccion.entradas[siguiente] : nullptr;
    if (!e || e->tipo != ENTRADA::BLOQUE || e->clase != nombre || (e->b != 0 && e->datos.size() != n)) {
      agotada_al_guardar = true;  // what is on disk goes into this save
    } else {
      ++siguiente;
      hay = e->b != 0;
      if (hay) std::memcpy(datos, e->datos.data(), n);
    }
  }
  if (!grabando) return;
  const std::string bytes(reinterpret_cast<const char*>(datos), std::min(n, SALON_MAXIMO));
  escribe("b %" PRId64 " %s %d %s\n", sondeos, nombre.c_str(), hay ? 1 : 0, hay ? en_hexadecimal(bytes).c_str() : "-");
  descarga();
}

}  // namespace pc::interno

namespace pc {

using namespace interno;

namespace {

// Reads the recording and checks it against this program and its data;
// "" when it can be played back, and then it is. Everything it holds is
// gone by the time a refusal ends the process.
std::string prepara_reproduccion(const char* reproducir, const char* programa, const char* interruptores,
                                 const char* const* ficheros, int cuantos) {
  GRABACION g;
  std::string bytes;
  std::string fallo = lee_fichero_grabacion(reproducir, bytes);
  if (fallo.empty()) fallo = lee_grabacion(bytes, g);
  if (!fallo.empty()) return fallo;
  if (g.programa != programa)
    return "it was made by version " + g.programa + " of the program, and this is version " + programa;
  if (g.interruptores != interruptores)
    return "it was made with the switches \"" + g.interruptores + "\"; start the program with those to play it back";
  for (int i = 0; i < cuantos; ++i) {
    std::string huella = huella_de_fichero(ficheros[i]);
    std::string grabada;
    bool hay = false;
    for (const auto& [nombre, h] : g.datos)
      if (nombre == ficheros[i]) {
        grabada = h;
        hay = true;
      }
    if (!hay) return std::string("it does not say which ") + ficheros[i] + " it was made over";
    if (huella != grabada)
      return std::string(ficheros[i]) +
             (huella == "-" ? " is missing here"
                            : " is not the file the recording was made over (after a change to data/, `bash "
                              "tools/rehace_datos.sh` records the game's own recordings again)");
  }
  // Settings that change the path: the recording's, in place of the player's.
  for (const auto& [seccion, clave, valor] : g.ajustes) {
    std::string por_que;
    if (!pon_ajuste({seccion, clave, valor}, por_que))
      return "it was made with a setting this program cannot take (" + por_que + ")";
  }
  reproduccion = std::move(g);
  return "";
}

void empieza_a_reproducir(const char* reproducir, const char* programa, const char* interruptores,
                          const char* const* ficheros, int cuantos) {
  nombre_reproduccion = reproducir;
  static std::string fallo;
  fallo = prepara_reproduccion(reproducir, programa, interruptores, ficheros, cuantos);
  if (!fallo.empty()) rechaza(nombre_reproduccion, fallo);
  reproduciendo = true;
  siguiente = 0;
}

// ZUMBEL_VELOCIDAD: 1, 2, 4, 8 or max; unset or empty is 1.
void elige_velocidad(const char* pedida) {
  if (!pedida || !*pedida) return;
  const std::string v = pedida;
  for (int i = 0; i < CUANTAS_VELOCIDADES; ++i)
    if (v == (VELOCIDADES[i] == 0 ? std::string("max") : std::to_string(VELOCIDADES[i]))) {
      velocidad = i;
      return;
    }
  rechaza(nombre_reproduccion, "ZUMBEL_VELOCIDAD=" + v + " is no speed it plays at (1, 2, 4, 8 or max)");
}

void empieza_a_grabar(const char* grabar, const char* programa, const char* interruptores, const char* const* ficheros,
                      int cuantos) {
  // The named file is replaced only by a whole recording, and only if it
  // is one: never a device, a pipe or a folder.
  struct stat st;
  if (stat(grabar, &st) == 0 && !S_ISREG(st.st_mode)) no_graba(grabar, "it is not a regular file");
  nombre_grabacion = grabar;
  nombre_parcial = nombre_grabacion + ".parcial";
  int fd = ::open(nombre_parcial.c_str(), ABRE_GRABACION, 0644);
  if (fd < 0) no_graba(nombre_parcial, std::strerror(errno));
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
    ::close(fd);
    no_graba(nombre_parcial, "it is not a regular file that can be written");
  }
  grabando = fdopen(fd, "wb");
  if (!grabando) {
    ::close(fd);
    no_graba(nombre_parcial, std::strerror(errno));
  }
  suma_grabada = HUELLA{};
  static bool registrado = false;
  if (!registrado) {
    registrado = true;
    std::atexit(cierra_grabacion);
  }
  escribe("%s %d\n", MARCA_GRABACION, FORMATO_ACTUAL);
  escribe("programa %s\n", programa);
  escribe("interruptores %s\n", interruptores);
  std::string salon;
  bool hay_salon = false;
  for (int i = 0; i < cuantos; ++i) {
    std::string bytes;
    bool leido = bytes_de_fichero(ficheros[i], bytes);
    escribe("dato %s %s\n", ficheros[i], leido ? huella_de(bytes).c_str() : "-");
    if (std::strcmp(ficheros[i], "zumbel3.dat") == 0 && leido && bytes.size() <= SALON_MAXIMO) {
      salon = bytes;
      hay_salon = true;
    }
  }
  // Played back, the table is the recording's (it was checked above).
  if (reproduciendo && reproduccion.hay_salon) {
    hay_salon = reproduccion.salon_presente;
    salon = reproduccion.salon;
  }
  escribe("salon %s\n", hay_salon ? en_hexadecimal(salon).c_str() : "-");
  for (const AJUSTE_ESCRITO& a : ajustes_escritos(true))
    escribe("ajuste %s %s %s\n", a.seccion.c_str(), a.clave.c_str(), a.valor.c_str());
  descarga();
}

// A new file in the player's recordings folder, named by the time so that
// the oldest sort first; the oldest go while more than the last few are
// there. "" (with a note) when there is no folder to write in: a run is
// never stopped for a recording nobody asked for by name.
std::string grabacion_rotativa() {
  namespace fs = std::filesystem;
  const std::string carpeta = ajustes().carpeta_salon + "/grabaciones";
  std::error_code e;
  if (!crea_carpeta(carpeta) || ::access(carpeta.c_str(), W_OK) != 0) {
    std::fprintf(stderr, "ZUM-BEL: the folder %s cannot be written; this run is not recorded.\n", carpeta.c_str());
    return "";
  }
  std::vector<std::string> viejas;
  for (const auto& f : fs::directory_iterator(carpeta, e)) {
    const std::string n = f.path().filename().string();
    if (n.rfind("zumbel-", 0) == 0 && n.find(".zrec") != std::string::npos) viejas.push_back(f.path().string());
  }
  std::sort(viejas.begin(), viejas.end());
  for (std::size_t i = 0; i + GRABACIONES_GUARDADAS <= viejas.size(); ++i) fs::remove(viejas[i], e);
  const auto ahora = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(ahora);
  std::tm tm{};
#ifdef _WIN32
  gmtime_s(&tm, &t);
#else
  gmtime_r(&t, &tm);
#endif
  char nombre[64];
  std::strftime(nombre, sizeof nombre, "zumbel-%Y%m%d-%H%M%S", &tm);
  // Two runs started in one millisecond get the next free number.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ahora.time_since_epoch()).count() % 1000;
  for (;; ++ms) {
    char resto[24];
    std::snprintf(resto, sizeof resto, "-%04d.zrec", static_cast<int>(ms));
    const std::string f = carpeta + "/" + nombre + resto;
    if (!existe(f) && !existe(f + ".parcial")) return f;
  }
}

}  // namespace

void repeticion_arranca(const char* programa, const char* interruptores, const char* const* ficheros, int cuantos) {
  const char* reproducir = std::getenv("ZUMBEL_REPRODUCIR");
  const char* grabar = std::getenv("ZUMBEL_GRABAR");
  const bool reproduce = reproducir && *reproducir;
  if (reproduce) {
    empieza_a_reproducir(reproducir, programa, interruptores, ficheros, cuantos);
    elige_velocidad(std::getenv("ZUMBEL_VELOCIDAD"));
  }
  // A playback never sends: the game it holds was someone's already.
  const bool al_salon = !reproduce && !ajustes().servidor_salon.empty();
  if (grabar && *grabar) {
    empieza_a_grabar(grabar, programa, interruptores, ficheros, cuantos);
  } else if (!reproduce && (ajustes().grabar_siempre || al_salon)) {
    const std::string rotativa = grabacion_rotativa();
    if (!rotativa.empty()) empieza_a_grabar(rotativa.c_str(), programa, interruptores, ficheros, cuantos);
  }
  if (al_salon) salon_mundial_arranca(ajustes().servidor_salon, ajustes().carpeta_salon + "/grabaciones");
}

unsigned semilla_de_la_partida(unsigned propia) {
  if (reproduciendo && !reproduccion.hay_semilla) se_agota();  // a partial file cut before it
  unsigned s = reproduciendo ? reproduccion.semilla : propia;
  escribe("semilla %u\n", s);
  return s;
}

int retraso_de_la_partida(int medido) {
  if (reproduciendo && !reproduccion.completa && !reproduccion.hay_retraso) se_agota();
  int r = reproduciendo && reproduccion.hay_retraso ? reproduccion.retraso : medido;
  escribe("retraso %d\n", r);
  return r;
}

void fin_de_partida(long puntos, int fase, const char* nombre) {
  std::string legible;
  for (const char* p = nombre; p && *p && legible.size() < 16; ++p) legible += *p > ' ' && *p < 127 ? *p : '_';
  escribe("partida %" PRId64 " %d puntos=%ld fase=%d nombre=%s\n", sondeos, ++partidas_grabadas, puntos, fase,
          nombre ? legible.c_str() : "-");
  descarga();
  if (grabando && !reproduciendo && nombre && al_cortar_partida) {
    const std::string corte = corte_en_curso();
    if (!corte.empty()) al_cortar_partida(corte);
  }
  if (!reproduciendo || reproduccion.formato < 2) return;
  ++partidas_jugadas;
  const ENTRADA* e = siguiente < reproduccion.entradas.size() ? &reproduccion.entradas[siguiente] : nullptr;
  if (!e || e->tipo != ENTRADA::PARTIDA || e->a != partidas_jugadas) se_agota();
  ++siguiente;
  if (reproduccion.corte != partidas_jugadas) return;
  // A cut is whole at its last game's end: the run leaves from here.
  reproduciendo = false;
  corte_cumplido = true;
  std::fprintf(stderr,
               "ZUM-BEL: the recording %s is a cut that ends after game %d; it played to its end. Leaving "
               "through the exit screen.\n",
               nombre_reproduccion.c_str(), partidas_jugadas);
  std::fflush(stderr);
  ventana_cerrada();
  std::exit(ESTADO_CORTE_ACABADO);
}

int estado_de_salida(int propio) {
  if (corte_cumplido) return ESTADO_CORTE_ACABADO;
  // A partial file that held every input the run asked for is still no
  // whole run: the program that made it never ended.
  if (reproduciendo && !reproduccion.completa && !agotada) {
    std::fprintf(stderr,
                 "ZUM-BEL: the recording %s was cut short (the program that made it never ended); it played as far "
                 "as poll %" PRId64 ".\n",
                 nombre_reproduccion.c_str(), sondeos);
    return 4;
  }
  if (reproduciendo && reproduccion.formato >= 2) {
    // A run that ends before its recording did went another way.
    bool queda = sondeos != reproduccion.sondeos;
    for (std::size_t i = siguiente; i < reproduccion.entradas.size(); ++i)
      queda = queda || reproduccion.entradas[i].tipo != ENTRADA::PROGRESO;
    if (queda) {
      std::fprintf(stderr,
                   "ZUM-BEL: the run ended at poll %" PRId64 " and the recording %s at poll %" PRId64
                   "; it did not play back as it was recorded.\n",
                   sondeos, nombre_reproduccion.c_str(), reproduccion.sondeos);
      agotada = true;
    }
  }
  return agotada ? 4 : propio;
}

std::string examina_grabacion(const std::string& bytes, bool& completa, std::string& programa,
                              std::string& interruptores) {
  GRABACION g;
  std::string fallo = lee_grabacion(bytes, g);
  completa = g.completa;
  programa = g.programa;
  interruptores = g.interruptores;
  return fallo;
}

std::string examina_grabacion(const std::string& bytes, bool& completa) {
  std::string programa, interruptores;
  return examina_grabacion(bytes, completa, programa, interruptores);
}

std::string corta_grabacion(const char* origen, int partida, const char* destino) {
  std::string bytes;
  GRABACION g;
  std::string fallo = lee_fichero_grabacion(origen, bytes);
  if (fallo.empty()) fallo = lee_grabacion(bytes, g);
  if (!fallo.empty()) return fallo;
  if (g.formato < 2) return "it was made in format 1, which has no end marks";
  if (!g.completa) return "it was cut short (the program that made it never ended), so it is no whole run to cut";
  if (g.corte != 0) return "it is a cut already";
  // The end mark's line, found in the bytes: the cut keeps every byte before its end.
  std::size_t pos = 0, fin = std::string::npos;
  int vistas = 0;
  while (pos < g.bytes_cerrados) {
    std::size_t eol = bytes.find('\n', pos);
    if (bytes.compare(pos, 8, "partida ") == 0 && ++vistas == partida) {
      fin = eol + 1;
      break;
    }
    pos = eol + 1;
  }
  if (fin == std::string::npos)
    return "it holds " + std::to_string(vistas) + " games, and game " + std::to_string(partida) + " was asked for";
  std::int64_t sondeo_marca = 0;
  for (const ENTRADA& e : g.entradas)
    if (e.tipo == ENTRADA::PARTIDA && e.a == partida) sondeo_marca = e.sondeo;
  std::string cuerpo = bytes.substr(0, fin) + "corte " + std::to_string(partida) + "\n";
  HUELLA h;
  h.suma(cuerpo.data(), cuerpo.size());
  cuerpo += "fin " + std::to_string(sondeo_marca) + " " + h.texto() + "\n";
  // Saved as the hall of fame is: a new file put in place whole, never a
  // device or a pipe written into.
  if (!guarda_archivo(destino, cuerpo.data(), cuerpo.size())) return std::string(destino) + " cannot be written";
  return "";
}

std::string salon_de_grabacion(const char* origen, const char* destino) {
  std::string bytes;
  GRABACION g;
  std::string fallo = lee_fichero_grabacion(origen, bytes);
  if (fallo.empty()) fallo = lee_grabacion(bytes, g);
  if (!fallo.empty()) return fallo;
  if (!g.hay_salon) return "it does not hold the hall of fame it started from";
  if (!g.salon_presente) return "it started with no hall of fame";
  if (!guarda_archivo(destino, g.salon.data(), g.salon.size())) return std::string(destino) + " cannot be written";
  return "";
}

}  // namespace pc
