// The text console: the 80 x 25 screen of the text mode, mirrored on the
// process's standard output (as UTF-8, with the text colours as ANSI
// escapes when it is a terminal).
#include "consola.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "consola_interna.h"
#include "maquina.h"
#include "plataforma.h"
#include "reloj.h"
#include "teclado.h"
#include "video.h"

namespace pc {
namespace interno {

std::string& registro_consola() {
  static std::string registro;
  return registro;
}

namespace {

bool es_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool cursor_oculto_en_terminal = false;

void restaura_cursor_terminal() {
  if (cursor_oculto_en_terminal) {
    static const char muestra[] = "\033[?25h\033[0m";
    ssize_t escrito = write(STDOUT_FILENO, muestra, sizeof muestra - 1);
    (void)escrito;
    cursor_oculto_en_terminal = false;
  }
}

void al_recibir_senal(int senal) {
  restaura_cursor_terminal();
  std::signal(senal, SIG_DFL);
  std::raise(senal);
}

}  // namespace

void reinicia_consola() {
  registro_consola().clear();
  restaura_cursor_terminal();
}

namespace {

void vigila_salida() {
  static bool instalado = false;
  if (instalado) return;
  instalado = true;
  std::atexit(restaura_cursor_terminal);
  // A signal the program already takes as its own (the close action's)
  // leaves through the exit, which restores the cursor: it is left alone.
#ifdef _WIN32
  // Windows's C library has the signals of the C standard only, and no
  // way to look at a handler without setting one.
  for (int senal : {SIGINT, SIGTERM, SIGABRT, SIGSEGV, SIGFPE}) {
    auto antes = std::signal(senal, al_recibir_senal);
    if (antes != SIG_DFL && antes != SIG_ERR) std::signal(senal, antes);
  }
#else
  for (int senal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE}) {
    struct sigaction ahora {};
    if (sigaction(senal, nullptr, &ahora) == 0 && ahora.sa_handler != SIG_DFL) continue;
    std::signal(senal, al_recibir_senal);
  }
#endif
}

// The log keeps the latest output only: enough for any test to read what
// a screen or a run printed, and bounded however long the program runs.
constexpr std::size_t REGISTRO_RETENIDO = 256 * 1024;

void a_salida(const std::string& bytes) {
  std::string& registro = registro_consola();
  registro += bytes;
  if (registro.size() > 2 * REGISTRO_RETENIDO) registro.erase(0, registro.size() - REGISTRO_RETENIDO);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

std::string utf8(std::uint8_t byte) {
  char32_t u = CP437[byte];
  std::string s;
  if (byte < 0x20 || byte == 0x7F) {
    s += static_cast<char>(byte);  // control codes pass as they are
  } else if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

void sube_pantalla(MAQUINA& m) {
  memoria_escrita();
  std::memmove(m.texto[0], m.texto[1], sizeof m.texto[0] * (FILAS - 1));
  for (auto& celda : m.texto[FILAS - 1]) celda = {' ', 0x07};
}

void baja_linea(MAQUINA& m) {
  if (++m.cursor_fila >= FILAS) {
    m.cursor_fila = FILAS - 1;
    sube_pantalla(m);
  }
}

// Puts one byte on the text screen. `directo` is cprintf: a line feed
// only moves down, and characters take the current text colour.
void pon_byte(std::uint8_t c, bool directo) {
  MAQUINA& m = maquina();
  switch (c) {
    case '\n':
      if (!directo) m.cursor_columna = 0;
      baja_linea(m);
      return;
    case '\r': m.cursor_columna = 0; return;
    case '\b':
      if (m.cursor_columna > 0) --m.cursor_columna;
      return;
    case '\a': return;
    case '\t':
      if (!directo) {
        do pon_byte(' ', directo);
        while (m.cursor_columna % 8 != 0);
        return;
      }
      break;
    default: break;
  }
  auto& celda = m.texto[m.cursor_fila][m.cursor_columna];
  memoria_escrita();
  celda.caracter = c;
  if (directo) celda.atributo = m.atributo_texto;
  if (++m.cursor_columna >= COLUMNAS) {
    m.cursor_columna = 0;
    baja_linea(m);
  }
}

void escribe(const char* bytes, std::size_t cuantos, bool directo) {
  MAQUINA& m = maquina();
  std::string salida;
  if (directo && es_terminal()) {
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // EGA order to ANSI order
    int color = m.atributo_texto & 15;
    salida += "\033[" + std::string(color >= 8 ? "1;" : "22;") + std::to_string(30 + ansi[color & 7]) + "m";
  }
  for (std::size_t i = 0; i < cuantos; ++i) {
    auto c = static_cast<std::uint8_t>(bytes[i]);
    cobra(costes().consola);
    const int columna = m.cursor_columna;
    pon_byte(c, directo);
    salida += utf8(c);
    // A terminal returns to the margin on every line feed; cprintf's only
    // moves down, so the column is put back. A pipe gets the plain line.
    if (c == '\n' && directo && columna > 0 && es_terminal()) salida += "\033[" + std::to_string(columna + 1) + "G";
  }
  if (directo && es_terminal()) salida += "\033[0m";
  a_salida(salida);
}

std::string formatea(const char* formato, va_list argumentos) {
  va_list copia;
  va_copy(copia, argumentos);
  int largo = std::vsnprintf(nullptr, 0, formato, copia);
  va_end(copia);
  if (largo <= 0) return {};
  std::string texto(static_cast<std::size_t>(largo) + 1, '\0');
  std::vsnprintf(texto.data(), texto.size(), formato, argumentos);
  texto.resize(static_cast<std::size_t>(largo));
  return texto;
}

}  // namespace
}  // namespace interno

using namespace interno;

void clrscr() {
  MAQUINA& m = maquina();
  cobra(costes().consola * 20);
  for (auto& fila : m.texto)
    for (auto& celda : fila)
      celda = {' ', static_cast<std::uint8_t>(m.atributo_texto & 0x70 ? m.atributo_texto : 0x07)};
  m.cursor_columna = m.cursor_fila = 0;
  memoria_escrita();
  if (es_terminal()) a_salida("\033[H\033[2J");
}

void textcolor(int color) {
  MAQUINA& m = maquina();
  m.atributo_texto = static_cast<std::uint8_t>((m.atributo_texto & 0x70) | (color & 0x8F));
}

int cprintf(const char* formato, ...) {
  va_list argumentos;
  va_start(argumentos, formato);
  std::string texto = formatea(formato, argumentos);
  va_end(argumentos);
  escribe(texto.data(), texto.size(), true);
  return static_cast<int>(texto.size());
}

int printf(const char* formato, ...) {
  va_list argumentos;
  va_start(argumentos, formato);
  std::string texto = formatea(formato, argumentos);
  va_end(argumentos);
  escribe(texto.data(), texto.size(), false);
  return static_cast<int>(texto.size());
}

void _setcursortype(int tipo) {
  MAQUINA& m = maquina();
  if (tipo < 0 || tipo > 2) return;
  m.tipo_cursor = tipo;
  vigila_salida();
  if (!es_terminal()) return;
  if (tipo == _NOCURSOR) {
    cursor_oculto_en_terminal = true;
    a_salida("\033[?25l");
  } else {
    restaura_cursor_terminal();
  }
}

namespace {
bool cerrado_con_error = false;
}  // namespace

void sal_con_error(const char* mensaje) {
  modo_video(MODO_TEXTO);
  printf("%s", mensaje);
  // Keys typed before the error are not the player's answer to it.
  vacia_teclado();
  cerrado_con_error = false;
  al_cerrar_ventana([] { cerrado_con_error = true; });
  constexpr unsigned PASO_MS = 20, ESPERA_MS = 8000;
  for (unsigned ms = 0; ms < ESPERA_MS && !cerrado_con_error && !kbhit(); ms += PASO_MS) delay(PASO_MS);
  std::exit(1);
}

}  // namespace pc
