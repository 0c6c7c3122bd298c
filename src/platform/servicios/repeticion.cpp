// Recording and playback of a run.
//
// A recording is text, one record a line:
//   ZUMBEL-GRABACION 1             the format and its version
//   programa 1.01                  the program's version
//   interruptores /NOINTRO         the switches the run was started with
//   dato zumbel0.dat 9f0c...       each data file's fingerprint, "-" if absent
//   semilla 4711                   the random seed
//   retraso 52                     the calibrated base delay, when calibrated
//   t 1234 0 72                    a key: poll, ASCII code, scan code
//   r 1300 320 240 1               the mouse as the driver reported it
//   c 5000                         the window closed
//   fin 6000 0123456789abcdef      the polls of the run, and a checksum of
//                                  every byte before this line
// Everything is read and checked before the run starts; a playback then
// hands each input to the program at the poll it was seen at.
#include "repeticion.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "maquina.h"
#include "repeticion_interna.h"

namespace pc::interno {

namespace {

constexpr int VERSION_FORMATO = 1;
constexpr char MARCA[] = "ZUMBEL-GRABACION";
constexpr long long TAMANYO_MAXIMO = 64LL << 20;  // far beyond any game's inputs
constexpr std::size_t LINEA_MAXIMA = 512;
constexpr std::int64_t SONDEO_MAXIMO = INT64_C(1) << 52;
constexpr int FICHEROS_MAXIMOS = 32;

// The values of TIPO are the labels of the text lines, which lets the reader cast a label straight
// to it. A key uses a and b for its ASCII and scan codes, a mouse report uses a, b and c for x, y
// and buttons, and a closing leaves all three at 0.
struct ENTRADA {
  enum TIPO : char { TECLA = 't', RATON = 'r', CIERRE = 'c' } tipo;
  std::int64_t sondeo;
  int a, b, c;
};

struct GRABACION {
  std::string programa, interruptores;
  std::vector<std::pair<std::string, std::string>> datos;  // name, fingerprint
  // Needed because 0 is a valid seed and a valid delay, so the value alone cannot tell that its
  // line was absent.
  bool hay_semilla = false, hay_retraso = false;
  unsigned semilla = 0;
  int retraso = 0;
  std::vector<ENTRADA> entradas;
  std::int64_t sondeos = 0;
};

// FNV-1a, 64 bits: a fingerprint for data files and the checksum.
struct HUELLA {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // The state carries over between calls, so the same bytes give the same result however they are
  // split into blocks.
  void suma(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
  }
  std::string texto() const {
    char s[17];
    std::snprintf(s, sizeof s, "%016" PRIx64, h);
    return s;
  }
};

// A file that cannot be opened or read through gives "-", the same text a recording holds for an
// absent file, so absent then and absent now count as equal.
std::string huella_de_fichero(const char* nombre) {
  std::FILE* f = std::fopen(nombre, "rb");
  if (!f) return "-";
  HUELLA h;
  unsigned char bloque[65536];
  std::size_t n;
  while ((n = std::fread(bloque, 1, sizeof bloque, f)) > 0) h.suma(bloque, n);
  bool fallo = std::ferror(f) != 0;
  std::fclose(f);
  return fallo ? "-" : h.texto();
}

// ---- State of the run -------------------------------------------------------

std::int64_t sondeos = 0;

// Recording.
std::FILE* grabando = nullptr;
HUELLA suma_grabada;
int raton_x = 320, raton_y = 240, raton_botones = 0;  // as a playback would have it now

// Playback.
GRABACION reproduccion;
bool reproduciendo = false;
// Index of the first input not yet handed over; those before it are done.
std::size_t siguiente = 0;
bool agotada = false;
std::string nombre_reproduccion;

void (*al_sondear)() = nullptr;

void escribe(const char* formato, ...) __attribute__((format(printf, 1, 2)));
void escribe(const char* formato, ...) {
  if (!grabando) return;
  char linea[LINEA_MAXIMA];
  va_list args;
  va_start(args, formato);
  int n = std::vsnprintf(linea, sizeof linea, formato, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length it wanted, which can exceed the buffer. The length is held to the
  // 511 characters really stored, so the checksum and the file get the same bytes.
  std::size_t largo = static_cast<std::size_t>(n) < sizeof linea ? static_cast<std::size_t>(n) : sizeof linea - 1;
  suma_grabada.suma(linea, largo);
  std::fwrite(linea, 1, largo, grabando);
}

void cierra_grabacion() {
  if (!grabando) return;
  // Written directly and not through escribe, because the checksum must not include its own line.
  // The reader sums the same stretch, up to the start of the closing line.
  std::fprintf(grabando, "fin %" PRId64 " %s\n", sondeos, suma_grabada.texto().c_str());
  // Output is buffered, so a full disk may show only when the file is closed.
  if (std::fclose(grabando) != 0) std::fputs("ZUM-BEL: the recording could not be written whole.\n", stderr);
  grabando = nullptr;
}

[[noreturn]] void rechaza(const std::string& fichero, const std::string& por_que) {
  std::fprintf(stderr, "ZUM-BEL: cannot play back the recording %s: %s.\n", fichero.c_str(), por_que.c_str());
  std::fflush(stderr);
  std::exit(2);
}

// ---- Reading a recording ----------------------------------------------------

// Whole numbers only, within [minimo, maximo]; nothing else on the field.
bool numero(const char*& p, std::int64_t minimo, std::int64_t maximo, std::int64_t& v) {
  while (*p == ' ') ++p;
  bool negativo = *p == '-';
  if (negativo) ++p;
  if (*p < '0' || *p > '9') return false;
  std::int64_t r = 0;
  while (*p >= '0' && *p <= '9') {
    // Tested before multiplying: with r at most (INT64_MAX - 9) / 10, r * 10 + 9 still fits, so a
    // long run of digits is refused and never overflows.
    if (r > (INT64_MAX - 9) / 10) return false;
    r = r * 10 + (*p++ - '0');
  }
  if (*p != ' ' && *p != '\0') return false;
  v = negativo ? -r : r;
  return v >= minimo && v <= maximo;
}

// Takes the next word and moves p past it. A word longer than maximo is refused, not cut: with a
// limit of 16, a fingerprint of 17 digits fails.
bool palabra(const char*& p, std::string& s, std::size_t maximo) {
  while (*p == ' ') ++p;
  s.clear();
  while (*p != ' ' && *p != '\0') {
    if (s.size() >= maximo) return false;
    s += *p++;
  }
  return !s.empty();
}

bool fin_de_linea(const char* p) {
  while (*p == ' ') ++p;
  return *p == '\0';
}

// Reads the whole file; a message when it is not a recording this
// program can play back.
std::string lee_grabacion(const char* nombre, GRABACION& g) {
  std::FILE* f = std::fopen(nombre, "rb");
  if (!f) return std::string("it cannot be opened (") + std::strerror(errno) + ")";
  std::string bytes;
  char bloque[65536];
  std::size_t n;
  while ((n = std::fread(bloque, 1, sizeof bloque, f)) > 0) {
    // Checked before the block is appended, so the text held in memory never passes the limit.
    if (static_cast<long long>(bytes.size() + n) > TAMANYO_MAXIMO) {
      std::fclose(f);
      return "it is far too large to be a recording";
    }
    bytes.append(bloque, n);
  }
  bool fallo = std::ferror(f) != 0;
  std::fclose(f);
  if (fallo) return "it cannot be read";
  if (bytes.empty()) return "it is empty";

  // The first line says what the file is.
  std::size_t eol = bytes.find('\n');
  std::string primera = bytes.substr(0, eol == std::string::npos ? std::min<std::size_t>(bytes.size(), 64) : eol);
  // The mark must be a whole word: followed by a space, or by nothing, in which case the missing
  // version is reported as damage just below.
  if (primera.compare(0, sizeof MARCA - 1, MARCA) != 0 ||
      (primera.size() > sizeof MARCA - 1 && primera[sizeof MARCA - 1] != ' '))
    return "it is not a recording of this game";
  {
    const char* p = primera.c_str() + sizeof MARCA - 1;
    std::int64_t v = 0;
    if (!numero(p, 0, 1000000, v) || !fin_de_linea(p)) return "it is damaged (its first line)";
    // Comes before the closing line and the checksum are looked at, so a recording in another
    // format is named as such and not called damaged.
    if (v != VERSION_FORMATO)
      return "it was made in format " + std::to_string(v) + ", and this program reads format " +
             std::to_string(VERSION_FORMATO);
  }

  // The last line closes it: a file that stops before is cut short.
  if (bytes.back() != '\n') return "it is truncated (its last line is cut short)";
  // The search starts one byte before the final newline, to find the one that ends the line above.
  // In "ab\nfin 3 x\n", 11 bytes long, it finds position 2, so the closing line starts at 3 and is
  // 11 - 1 - 3 = 7 characters long.
  std::size_t antes = bytes.rfind('\n', bytes.size() - 2);
  std::size_t inicio_fin = antes == std::string::npos ? 0 : antes + 1;
  std::string ultima = bytes.substr(inicio_fin, bytes.size() - 1 - inicio_fin);
  if (ultima.compare(0, 4, "fin ") != 0) return "it is truncated (it has no closing line)";
  {
    const char* p = ultima.c_str() + 4;
    std::string suma;
    if (!numero(p, 0, SONDEO_MAXIMO, g.sondeos) || !palabra(p, suma, 16) || !fin_de_linea(p))
      return "it is damaged (its closing line)";
    HUELLA h;
    h.suma(bytes.data(), inicio_fin);
    if (suma != h.texto()) return "it is damaged (its checksum does not match its contents)";
  }

  // Every line between.
  std::size_t pos = eol + 1;
  int numero_linea = 1;
  std::int64_t ultimo_sondeo = 0;
  // The byte before inicio_fin is a newline, so the search for the end of a line succeeds on every
  // turn.
  while (pos < inicio_fin) {
    std::size_t fin = bytes.find('\n', pos);
    ++numero_linea;
    std::string l = bytes.substr(pos, fin - pos);
    pos = fin + 1;
    auto danyada = [&] { return "it is damaged (line " + std::to_string(numero_linea) + ")"; };
    // A zero byte would end the C string early and hide the rest of the line from the field
    // checks.
    if (l.size() > LINEA_MAXIMA || l.find('\0') != std::string::npos) return danyada();
    const char* p = l.c_str();
    std::string etiqueta;
    if (!palabra(p, etiqueta, 16)) return danyada();
    std::int64_t a = 0, b = 0, c = 0, s = 0;
    if (etiqueta == "programa") {
      if (!palabra(p, g.programa, 32) || !fin_de_linea(p)) return danyada();
    } else if (etiqueta == "interruptores") {
      while (*p == ' ') ++p;
      // Keeps the rest of the line whole, since there may be several switches or none. It is later
      // compared as text, so their order and spacing count.
      g.interruptores = p;
    } else if (etiqueta == "dato") {
      std::string nombre, huella;
      if (!palabra(p, nombre, 64) || !palabra(p, huella, 16) || !fin_de_linea(p)) return danyada();
      if (g.datos.size() >= FICHEROS_MAXIMOS) return danyada();
      g.datos.emplace_back(nombre, huella);
    } else if (etiqueta == "semilla") {
      if (g.hay_semilla || !numero(p, 0, UINT32_MAX, a) || !fin_de_linea(p)) return danyada();
      g.hay_semilla = true;
      g.semilla = static_cast<unsigned>(a);
    } else if (etiqueta == "retraso") {
      if (g.hay_retraso || !numero(p, 0, 1000, a) || !fin_de_linea(p)) return danyada();
      g.hay_retraso = true;
      g.retraso = static_cast<int>(a);
    } else if (etiqueta.size() == 1 && (etiqueta[0] == 't' || etiqueta[0] == 'r' || etiqueta[0] == 'c')) {
      // Polls may repeat but not go back, because entrega stops at the first input that is not yet
      // due and would hold up an earlier one behind it. None may lie beyond the count on the
      // closing line.
      if (!numero(p, 0, SONDEO_MAXIMO, s) || s < ultimo_sondeo || s > g.sondeos) return danyada();
      ultimo_sondeo = s;
      ENTRADA e{static_cast<ENTRADA::TIPO>(etiqueta[0]), s, 0, 0, 0};
      // Only the fields of its own kind are read, and whatever remains fails the end-of-line test
      // below. "t 1234 0 72" gives s = 1234, a = 0 and b = 72, and c stays 0.
      if (e.tipo == ENTRADA::TECLA && !(numero(p, 0, 255, a) && numero(p, 0, 255, b))) return danyada();
      if (e.tipo == ENTRADA::RATON &&
          !(numero(p, 0, ANCHO16 - 1, a) && numero(p, 0, ALTO16 - 1, b) && numero(p, 0, 7, c)))
        return danyada();
      if (!fin_de_linea(p)) return danyada();
      e.a = static_cast<int>(a);
      e.b = static_cast<int>(b);
      e.c = static_cast<int>(c);
      g.entradas.push_back(e);
    } else {
      return danyada();
    }
  }
  // The delay is not demanded here, because whether it is needed depends on the switches;
  // repeticion_arranca checks that.
  if (g.programa.empty()) return "it is damaged (it names no program version)";
  if (!g.hay_semilla) return "it is damaged (it holds no random seed)";
  return "";
}

// ---- Playback ---------------------------------------------------------------

// Hands the program every input seen by the poll count `hasta`.
void entrega(std::int64_t hasta) {
  while (reproduciendo && siguiente < reproduccion.entradas.size() &&
         reproduccion.entradas[siguiente].sondeo <= hasta) {
    // Copied, and the index moved on, before the input takes effect: a nested call then cannot
    // deliver it twice, and a reset that replaces the list leaves no dangling reference.
    const ENTRADA e = reproduccion.entradas[siguiente++];
    switch (e.tipo) {
      case ENTRADA::TECLA:
        // A playback can be recorded at the same time. The key goes straight into the buffer, past
        // repeticion_admite_tecla, so it has to be written here.
        escribe("t %" PRId64 " %d %d\n", sondeos, e.a, e.b);
        mete_tecla_en_buffer(static_cast<std::uint8_t>(e.a), static_cast<std::uint8_t>(e.b));
        break;
      case ENTRADA::RATON: pon_raton(e.a, e.b, e.c); break;
      case ENTRADA::CIERRE: ventana_cerrada(); break;
    }
  }
}

// The program asked for more than the recording holds: it says so and
// leaves the way a closed window does.
[[noreturn]] void se_agota() {
  // Switched off before the close action runs, so that polls made on the way out do not end up
  // here again.
  reproduciendo = false;
  agotada = true;
  std::fprintf(stderr,
               "ZUM-BEL: the recording %s ran out of inputs at poll %" PRId64 "; leaving through the exit screen.\n",
               nombre_reproduccion.c_str(), sondeos);
  std::fflush(stderr);
  ventana_cerrada();
  std::exit(4);  // the close action came back: no exit screen to leave by
}

}  // namespace

void repeticion_reinicia() {
  // Has to come first: the closing line takes its count from sondeos, which is cleared next.
  cierra_grabacion();
  sondeos = 0;
  raton_x = 320;
  raton_y = 240;
  raton_botones = 0;
  reproduccion = GRABACION{};
  reproduciendo = false;
  siguiente = 0;
  agotada = false;
  al_sondear = nullptr;
}

void repeticion_al_sondear(void (*accion)()) { al_sondear = accion; }

bool repeticion_en_curso() { return reproduciendo; }

// With "fin 6000" the polls numbered 0 to 5999 are served, and the one that finds the count at
// 6000 runs out, after the inputs due at 6000 have been delivered. The playback flag is tested
// again because handling an input may have ended it.
void sondeo() {
  if (reproduciendo) {
    entrega(sondeos);
    if (reproduciendo && sondeos >= reproduccion.sondeos) se_agota();
  }
  if (al_sondear) al_sondear();
  // Moved on before the backend is polled, so a key that arrives during poll 1233 is recorded as
  // 1234, and a playback has it ready by the start of that poll.
  ++sondeos;
  backend().sondeo();
}

// Returns false when no playback runs, which leaves the waiting to the caller. The poll count does
// not advance here, so if the inputs due by now put no key in the buffer, none can come and the
// playback ends.
bool repeticion_espera_tecla() {
  if (!reproduciendo) return false;
  entrega(sondeos);
  if (maquina().teclas_cuantas == 0) se_agota();
  return true;
}

bool repeticion_admite_tecla(std::uint8_t ascii, std::uint8_t scan) {
  if (reproduciendo) {
    // Esc on the real keyboard ends the playback but is itself swallowed; the keys after it are
    // admitted. agotada stays false, so the exit status is not changed.
    if (ascii == 27) {
      reproduciendo = false;
      std::fprintf(stderr, "ZUM-BEL: playback stopped by Esc at poll %" PRId64 "; the game is yours from here.\n",
                   sondeos);
    }
    return false;
  }
  escribe("t %" PRId64 " %d %d\n", sondeos, ascii, scan);
  return true;
}

bool repeticion_admite_raton() { return !reproduciendo; }

void raton_leido() {
  const MAQUINA& m = maquina();
  // Only what the program reads is recorded, and only when it differs from the last known state,
  // so repeated reads of a still mouse write nothing.
  if (m.raton_x == raton_x && m.raton_y == raton_y && m.raton_botones == raton_botones) return;
  raton_x = m.raton_x;
  raton_y = m.raton_y;
  raton_botones = m.raton_botones;
  // Seen at the poll just begun: a playback puts it in at that poll's start.
  escribe("r %" PRId64 " %d %d %d\n", sondeos - 1, raton_x, raton_y, raton_botones);
}

// For positions the program sets itself. They are noted but not written, since the program sets
// them again during a playback.
void raton_puesto() {
  const MAQUINA& m = maquina();
  raton_x = m.raton_x;
  raton_y = m.raton_y;
  raton_botones = m.raton_botones;
}

void repeticion_cierre() { escribe("c %" PRId64 "\n", sondeos); }

void repeticion_bloque_leido(const char* clase, unsigned char* datos, std::size_t n, bool& hay) {
  (void)clase;
  (void)datos;
  (void)n;
  (void)hay;
}

}  // namespace pc::interno

namespace pc {

using namespace interno;

void repeticion_arranca(const char* programa, const char* interruptores, const char* const* ficheros, int cuantos) {
  const char* reproducir = std::getenv("ZUMBEL_REPRODUCIR");
  const char* grabar = std::getenv("ZUMBEL_GRABAR");
  if (reproducir && *reproducir) {
    nombre_reproduccion = reproducir;
    GRABACION g;
    std::string fallo = lee_grabacion(reproducir, g);
    // rechaza does not return, so a refused playback ends before the file to record into is opened
    // and emptied.
    if (!fallo.empty()) rechaza(reproducir, fallo);
    if (g.programa != programa)
      rechaza(reproducir, "it was made by version " + g.programa + " of the program, and this is version " + programa);
    if (g.interruptores != interruptores)
      rechaza(reproducir, "it was made with the switches \"" + g.interruptores +
                              "\"; start the program with those to play it back");
    // A run without /NODELAY depends on the calibrated delay, and measuring it afresh could give
    // another value.
    if (g.interruptores.find("/NODELAY") == std::string::npos && !g.hay_retraso)
      rechaza(reproducir, "it is damaged (it holds no calibrated delay)");
    for (int i = 0; i < cuantos; ++i) {
      std::string huella = huella_de_fichero(ficheros[i]);
      std::string grabada;
      bool hay = false;
      for (const auto& [nombre, h] : g.datos)
        if (nombre == ficheros[i]) {
          grabada = h;
          hay = true;
        }
      // Every file the program names must be in the recording; further names in the recording are
      // ignored.
      if (!hay) rechaza(reproducir, std::string("it does not say which ") + ficheros[i] + " it was made over");
      if (huella != grabada)
        rechaza(reproducir, std::string(ficheros[i]) +
                                (huella == "-" ? " is missing here"
                                               : " is not the file the recording was made over (after a change "
                                                 "to data/, `bash tools/rehace_datos.sh` records the game's "
                                                 "own recordings again)"));
    }
    reproduccion = std::move(g);
    reproduciendo = true;
    siguiente = 0;
  }
  if (grabar && *grabar) {
    grabando = std::fopen(grabar, "wb");
    if (!grabando) {
      std::fprintf(stderr, "ZUM-BEL: cannot write the recording %s: %s.\n", grabar, std::strerror(errno));
      std::exit(2);
    }
    suma_grabada = HUELLA{};
    static bool registrado = false;
    // The exit handler is registered once however many runs are started; it does nothing when no
    // recording is open.
    if (!registrado) {
      registrado = true;
      std::atexit(cierra_grabacion);
    }
    escribe("%s %d\n", MARCA, VERSION_FORMATO);
    escribe("programa %s\n", programa);
    escribe("interruptores %s\n", interruptores);
    for (int i = 0; i < cuantos; ++i) escribe("dato %s %s\n", ficheros[i], huella_de_fichero(ficheros[i]).c_str());
  }
}

// Call it once per run, after repeticion_arranca: lee_grabacion refuses a recording with no seed
// line or with two. A playback ignores the seed passed in.
unsigned semilla_de_la_partida(unsigned propia) {
  unsigned s = reproduciendo ? reproduccion.semilla : propia;
  escribe("semilla %u\n", s);
  return s;
}

// At most one call per run, for the same reason. A playback whose recording holds no delay falls
// back on the measured one.
int retraso_de_la_partida(int medido) {
  int r = reproduciendo && reproduccion.hay_retraso ? reproduccion.retraso : medido;
  escribe("retraso %d\n", r);
  return r;
}

int estado_de_salida(int propio) { return agotada ? 4 : propio; }

}  // namespace pc
