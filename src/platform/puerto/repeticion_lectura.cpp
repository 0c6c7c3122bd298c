// Reading a recording: the file, its first line (what it is and its
// format), its body (one record a line) and its closing line (the polls
// of the run and a checksum of every byte before it). A format-2 file with
// no closing line is a partial recording, left by a program that never
// ended; it is read as far as its last whole line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "grabacion_formato.h"
#include "maquina.h"

namespace {

#ifdef _WIN32
// Read as bytes, not text; Windows has no files an open waits on.
constexpr int ABRE_LECTURA = O_RDONLY | O_BINARY | O_NOINHERIT;
#else
constexpr int ABRE_LECTURA = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#endif

}  // namespace

namespace pc::interno {

std::string HUELLA::texto() const {
  char s[17];
  std::snprintf(s, sizeof s, "%016" PRIx64, h);
  return s;
}

std::string en_hexadecimal(const std::string& bytes) {
  static const char CIFRAS[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    s += CIFRAS[c >> 4];
    s += CIFRAS[c & 15];
  }
  return s;
}

namespace {

constexpr long long TAMANYO_MAXIMO = 64LL << 20;  // far beyond any game's inputs
constexpr std::size_t LINEA_MAXIMA = 9000;        // a block of 4 KB in hexadecimal, and its tag
constexpr std::size_t BLOQUE_MAXIMO = 4096;
constexpr std::int64_t SONDEO_MAXIMO = INT64_C(1) << 52;
constexpr int FICHEROS_MAXIMOS = 32;
constexpr int AJUSTES_MAXIMOS = 64;

// Whole numbers only, within [minimo, maximo]; nothing else on the field.
bool numero(const char*& p, std::int64_t minimo, std::int64_t maximo, std::int64_t& v) {
  while (*p == ' ') ++p;
  bool negativo = *p == '-';
  if (negativo) ++p;
  if (*p < '0' || *p > '9') return false;
  std::int64_t r = 0;
  while (*p >= '0' && *p <= '9') {
    if (r > (INT64_MAX - 9) / 10) return false;
    r = r * 10 + (*p++ - '0');
  }
  if (*p != ' ' && *p != '\0') return false;
  v = negativo ? -r : r;
  return v >= minimo && v <= maximo;
}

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

bool de_hexadecimal(const std::string& s, std::string& bytes) {
  if (s.size() % 2 != 0) return false;
  auto cifra = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  bytes.clear();
  for (std::size_t i = 0; i < s.size(); i += 2) {
    int a = cifra(s[i]), b = cifra(s[i + 1]);
    if (a < 0 || b < 0) return false;
    bytes += static_cast<char>(a * 16 + b);
  }
  return true;
}

// The first line: what the file is, and its format.
std::string lee_cabecera(const std::string& bytes, GRABACION& g, std::size_t& resto) {
  std::size_t eol = bytes.find('\n');
  std::string primera = bytes.substr(0, eol == std::string::npos ? std::min<std::size_t>(bytes.size(), 64) : eol);
  if (primera.compare(0, sizeof MARCA_GRABACION - 1, MARCA_GRABACION) != 0 ||
      (primera.size() > sizeof MARCA_GRABACION - 1 && primera[sizeof MARCA_GRABACION - 1] != ' '))
    return "it is not a recording of this game";
  const char* p = primera.c_str() + sizeof MARCA_GRABACION - 1;
  std::int64_t v = 0;
  if (!numero(p, 0, 1000000, v) || !fin_de_linea(p)) return "it is damaged (its first line)";
  if (v < 1 || v > FORMATO_ACTUAL)
    return "it was made in format " + std::to_string(v) + ", and this program reads formats 1 to " +
           std::to_string(FORMATO_ACTUAL);
  g.formato = static_cast<int>(v);
  if (eol == std::string::npos) return "it is truncated (its last line is cut short)";
  resto = eol + 1;
  return "";
}

// The closing line, when there is one: where the body ends. A format-1
// file must have it; a format-2 file without it is partial, and its body
// ends at its last whole line.
std::string lee_final(const std::string& bytes, GRABACION& g, std::size_t resto, std::size_t& fin_cuerpo) {
  std::size_t ultimo_salto = bytes.rfind('\n');
  if (bytes.back() != '\n' && g.formato == 1) return "it is truncated (its last line is cut short)";
  std::size_t antes = ultimo_salto == 0 ? std::string::npos : bytes.rfind('\n', ultimo_salto - 1);
  std::size_t inicio_fin = antes == std::string::npos ? 0 : antes + 1;
  bool cerrada = bytes.back() == '\n' && inicio_fin >= resto && bytes.compare(inicio_fin, 4, "fin ") == 0;
  if (!cerrada) {
    if (g.formato == 1) return "it is truncated (it has no closing line)";
    g.completa = false;
    fin_cuerpo = ultimo_salto + 1;
    return "";
  }
  std::string ultima = bytes.substr(inicio_fin, bytes.size() - 1 - inicio_fin);
  const char* p = ultima.c_str() + 4;
  std::string suma;
  if (!numero(p, 0, SONDEO_MAXIMO, g.sondeos) || !palabra(p, suma, 16) || !fin_de_linea(p))
    return "it is damaged (its closing line)";
  HUELLA h;
  h.suma(bytes.data(), inicio_fin);
  if (suma != h.texto()) return "it is damaged (its checksum does not match its contents)";
  g.completa = true;
  g.bytes_cerrados = inicio_fin;
  fin_cuerpo = inicio_fin;
  return "";
}

// One stamped input: its poll, in order, within the run's polls.
bool lee_entrada(const std::string& etiqueta, const char* p, GRABACION& g, std::int64_t& ultimo) {
  std::int64_t s = 0, a = 0, b = 0, c = 0;
  if (!numero(p, 0, SONDEO_MAXIMO, s)) return false;
  // Format 1 stamped an input with the count before the poll that saw it.
  if (g.formato == 1) ++s;
  if (s < ultimo || (g.completa && s > g.sondeos + (g.formato == 1 ? 1 : 0))) return false;
  ultimo = s;
  ENTRADA e;
  e.tipo = static_cast<ENTRADA::TIPO>(etiqueta[0]);
  e.sondeo = s;
  switch (e.tipo) {
    case ENTRADA::TECLA:
      if (!numero(p, 0, 255, a) || !numero(p, 0, 255, b)) return false;
      break;
    case ENTRADA::RATON:
      if (!numero(p, 0, ANCHO16 - 1, a) || !numero(p, 0, ALTO16 - 1, b) || !numero(p, 0, 7, c)) return false;
      break;
    case ENTRADA::CIERRE:
      if (g.formato >= 2 && !numero(p, 0, SONDEO_MAXIMO, a)) return false;
      break;
    case ENTRADA::ESPERA:
      if (!numero(p, 0, INT64_C(1) << 40, a)) return false;
      break;
    case ENTRADA::PROGRESO: break;
    case ENTRADA::BLOQUE: {
      std::string hex;
      if (!palabra(p, e.clase, 32) || !numero(p, 0, 1, b) || !palabra(p, hex, 2 * BLOQUE_MAXIMO)) return false;
      if (b == 0 ? hex != "-" : !de_hexadecimal(hex, e.datos)) return false;
      break;
    }
    case ENTRADA::PARTIDA: {
      if (!numero(p, 1, 1000000, a)) return false;
      std::int64_t anterior = 0;
      for (const ENTRADA& x : g.entradas)
        if (x.tipo == ENTRADA::PARTIDA) anterior = x.a;
      if (a != anterior + 1) return false;
      e.a = a;
      g.entradas.push_back(e);
      return true;  // what follows is for a reader
    }
  }
  if (!fin_de_linea(p)) return false;
  e.a = a;
  e.b = static_cast<int>(b);
  e.c = static_cast<int>(c);
  g.entradas.push_back(std::move(e));
  return true;
}

// One line of the body.
bool lee_linea(const std::string& l, GRABACION& g, std::int64_t& ultimo) {
  if (l.size() > LINEA_MAXIMA || l.find('\0') != std::string::npos) return false;
  const char* p = l.c_str();
  std::string etiqueta;
  if (!palabra(p, etiqueta, 16)) return false;
  std::int64_t a = 0;
  const bool dos = g.formato >= 2;
  if (etiqueta == "programa") return palabra(p, g.programa, 32) && fin_de_linea(p);
  if (etiqueta == "interruptores") {
    while (*p == ' ') ++p;
    g.interruptores = p;
    return true;
  }
  if (etiqueta == "dato") {
    std::string nombre, huella;
    if (!palabra(p, nombre, 64) || !palabra(p, huella, 16) || !fin_de_linea(p)) return false;
    if (g.datos.size() >= FICHEROS_MAXIMOS) return false;
    g.datos.emplace_back(nombre, huella);
    return true;
  }
  if (etiqueta == "semilla") {
    if (g.hay_semilla || !numero(p, 0, UINT32_MAX, a) || !fin_de_linea(p)) return false;
    g.hay_semilla = true;
    g.semilla = static_cast<unsigned>(a);
    return true;
  }
  if (etiqueta == "retraso") {
    if (g.hay_retraso || !numero(p, 0, 1000, a) || !fin_de_linea(p)) return false;
    g.hay_retraso = true;
    g.retraso = static_cast<int>(a);
    return true;
  }
  if (dos && etiqueta == "salon") {
    std::string hex;
    if (g.hay_salon || !palabra(p, hex, 2 * BLOQUE_MAXIMO) || !fin_de_linea(p)) return false;
    g.hay_salon = true;
    g.salon_presente = hex != "-";
    return !g.salon_presente || de_hexadecimal(hex, g.salon);
  }
  if (dos && etiqueta == "ajuste") {
    std::string seccion, clave;
    if (!palabra(p, seccion, 32) || !palabra(p, clave, 32) || g.ajustes.size() >= AJUSTES_MAXIMOS) return false;
    while (*p == ' ') ++p;
    if (*p == '\0') return false;
    g.ajustes.emplace_back(seccion, clave, p);
    return true;
  }
  if (dos && etiqueta == "corte") {
    if (g.corte != 0 || !numero(p, 1, 1000000, a) || !fin_de_linea(p)) return false;
    g.corte = static_cast<int>(a);
    return true;
  }
  const bool entrada =
      etiqueta.size() == 1 && (etiqueta[0] == 't' || etiqueta[0] == 'r' || etiqueta[0] == 'c' ||
                               (dos && (etiqueta[0] == 'e' || etiqueta[0] == 'b' || etiqueta[0] == 's')));
  if (dos && etiqueta == "partida") return lee_entrada("p", p, g, ultimo);
  return entrada && lee_entrada(etiqueta, p, g, ultimo);
}

// Every line between the first and the closing one.
std::string lee_cuerpo(const std::string& bytes, GRABACION& g, std::size_t pos, std::size_t fin_cuerpo) {
  int numero_linea = 1;
  std::int64_t ultimo = 0;
  while (pos < fin_cuerpo) {
    std::size_t fin = bytes.find('\n', pos);
    ++numero_linea;
    if (!lee_linea(bytes.substr(pos, fin - pos), g, ultimo))
      return "it is damaged (line " + std::to_string(numero_linea) + ")";
    pos = fin + 1;
  }
  if (!g.completa) g.sondeos = ultimo;
  if (g.corte != 0) {
    int partidas = 0;
    for (const ENTRADA& e : g.entradas) partidas += e.tipo == ENTRADA::PARTIDA;
    if (!g.completa || partidas != g.corte || g.entradas.empty() || g.entradas.back().tipo != ENTRADA::PARTIDA)
      return "it is damaged (a cut that does not end at its game's end mark)";
  }
  if (g.programa.empty()) return "it is damaged (it names no program version)";
  // A partial file may end before its seed or its delay were written (a
  // run killed at its very start): it plays back as far as it goes, and the
  // playback runs out where it would need them.
  if (!g.completa) return "";
  if (!g.hay_semilla) return "it is damaged (it holds no random seed)";
  if (g.interruptores.find("/NODELAY") == std::string::npos && !g.hay_retraso)
    return "it is damaged (it holds no calibrated delay)";
  return "";
}

}  // namespace

std::string lee_fichero_grabacion(const char* nombre, std::string& bytes) {
  int fd = ::open(nombre, ABRE_LECTURA);
  if (fd < 0) return std::string("it cannot be opened (") + std::strerror(errno) + ")";
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "it is not a regular file";
  }
  if (st.st_size > TAMANYO_MAXIMO) {
    ::close(fd);
    return "it is far too large to be a recording";
  }
  bytes.clear();
  char bloque[65536];
  for (;;) {
    ssize_t n = ::read(fd, bloque, sizeof bloque);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return "it cannot be read";
    }
    if (n == 0) break;
    if (static_cast<long long>(bytes.size()) + n > TAMANYO_MAXIMO) {
      ::close(fd);
      return "it is far too large to be a recording";
    }
    bytes.append(bloque, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return "";
}

std::string lee_grabacion(const std::string& bytes, GRABACION& g) {
  g = GRABACION{};
  if (bytes.empty()) return "it is empty";
  std::size_t resto = 0, fin_cuerpo = 0;
  std::string fallo = lee_cabecera(bytes, g, resto);
  if (fallo.empty()) fallo = lee_final(bytes, g, resto, fin_cuerpo);
  if (fallo.empty()) fallo = lee_cuerpo(bytes, g, resto, fin_cuerpo);
  return fallo;
}

}  // namespace pc::interno
