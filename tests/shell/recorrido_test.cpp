// One scripted run of the whole program, as main starts it with no
// switches, on the in-memory machine: calibration, intro, attract run,
// menu, a game lost on the first level, its picture, the makers' picture,
// the hall of fame from the menu, a code, two levels cleared, a name, the
// ending and the exit screen. What the player sees at every wait and every
// key awaited (the mode's screen, the colour registers, the text cells and
// cursor), every tone, the terminal's output and the hall of fame left on
// disk are compared line by line with recorrido.txt, so a change that
// alters a pixel, a tone or a byte says at which wait the run parts; the
// same with the settings that must change none of it. With
// ZUMBEL_NUEVA_REFERENCIA=1 the run is written over recorrido.txt instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apoyo/apoyo_juego.h"
#include "apoyo/imagen_comparada.h"
#include "platform/consola.h"
#include "platform/video.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"
#include "ui/claves.h"

namespace {

using namespace apoyo_juego;

const char* const REFERENCIA = "tests/shell/recorrido.txt";

// 64-bit FNV-1a, fed a value at a time.
struct HUELLA {
  std::uint64_t h = 14695981039346656037ull;
  void mete(std::uint64_t v, int bytes = 1) {
    for (int i = 0; i < bytes; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
};

// What the monitor is given at this moment: the mode, its screen, the
// colour registers and, in text mode, the cells and the cursor.
std::uint64_t huella_pantalla() {
  HUELLA h;
  const int modo = pc::prueba::modo();
  h.mete(static_cast<unsigned>(modo), 2);
  if (modo == pc::MODO_VGA16) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) h.mete(static_cast<unsigned>(pc::prueba::pixel16(x, y)));
  } else if (modo == pc::MODO_VGA256) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) h.mete(static_cast<unsigned>(pc::prueba::pixel256(x, y)));
  } else {
    for (int f = 0; f < 25; ++f)
      for (int c = 0; c < 80; ++c) {
        pc::prueba::CELDA_TEXTO t = pc::prueba::celda_texto(c, f);
        h.mete(t.caracter);
        h.mete(t.atributo);
      }
    h.mete(static_cast<unsigned>(pc::prueba::cursor_columna()));
    h.mete(static_cast<unsigned>(pc::prueba::cursor_fila()));
    h.mete(pc::prueba::cursor_visible() ? 1 : 0);
  }
  for (int i = 0; i < 256; ++i) {
    int r, g, b;
    pc::prueba::dac(i, r, g, b);
    h.mete(static_cast<unsigned>(r));
    h.mete(static_cast<unsigned>(g));
    h.mete(static_cast<unsigned>(b));
  }
  return h.h;
}

// The record, written line by line so that a run cut short keeps what
// it did up to there.
std::FILE* recorrido = nullptr;
std::size_t esperas = 0;

void apunta(const std::string& linea) {
  std::fputs(linea.c_str(), recorrido);
  std::fputc('\n', recorrido);
  std::fflush(recorrido);
}

std::string huella_texto() {
  char x[20];
  std::snprintf(x, sizeof x, "%016" PRIx64, huella_pantalla());
  return x;
}

void apunta_espera(std::int64_t ns) {
  char linea[80];
  std::snprintf(linea, sizeof linea, "espera %zu t=%" PRId64 "us %" PRId64 "ns modo %02x ", ++esperas,
                pc::prueba::reloj_us(), ns, pc::prueba::modo());
  apunta(linea + huella_texto());
}

// As the program ends: the screen it left, the tones, the terminal's
// output and the hall of fame on disk.
void apunta_final() {
  apunta("final " + huella_texto());
  for (const auto& t : pc::prueba::tonos())
    apunta("tono " + std::to_string(t.hercios) + "Hz t=" + std::to_string(t.inicio_us) + "us " +
           std::to_string(t.duracion_us) + "us");
  std::istringstream consola(pc::prueba::salida_consola());
  for (std::string l; std::getline(consola, l);) apunta("consola |" + l + "|");
  std::string tabla = "zumbel3.dat";
  for (unsigned char b : lee_bytes("zumbel3.dat")) {
    char x[4];
    std::snprintf(x, sizeof x, " %02x", b);
    tabla += x;
  }
  apunta(tabla);
}

void apunta_tecla() {
  char linea[80];
  std::snprintf(linea, sizeof linea, "tecla t=%" PRId64 "us modo %02x ", pc::prueba::reloj_us(), pc::prueba::modo());
  apunta(linea + huella_texto());
}

// The keys, given as the screens that take them come up. The menu polls
// the keyboard, so its choice is already in the buffer when it comes up.
struct GUION {
  int cuadros = 0;  // pictures that waited for a key
  int tablas = 0;   // hall-of-fame screens seen (6 s)
} guion;

void guion_en_espera(std::int64_t ns) {
  if (ns == 6000 * MS && ++guion.tablas == 1) {  // the hall of fame chosen from the menu: then a code
    pc::prueba::tecla('2');
    pc::prueba::teclea(zumbel::CLAVES[18]);
  }
  // The ending's bars run until a key: this one, read again by the menu.
  if (ns == 6000 * MS && guion.tablas == 2) pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 6500, '4');
}

// A picture takes its key and then empties the buffer: the menu's next
// choice comes a little later, while the picture fades out.
void guion_en_tecla() {
  const std::int64_t luego_ms = pc::prueba::reloj_us() / 1000 + 100;
  if (pc::prueba::modo() == pc::MODO_VGA256) {
    pc::prueba::tecla(' ');
    ++guion.cuadros;
    if (guion.cuadros == 1) pc::prueba::tecla_en(luego_ms, 'k');  // after the game over: the makers' picture
    if (guion.cuadros == 2) pc::prueba::tecla_en(luego_ms, '3');  // then the hall of fame
  } else if (pc::prueba::modo() == pc::MODO_VGA16) {
    pc::prueba::teclea("CAMPE");  // the name, asked after the last level
  }
}

void cada_espera(std::int64_t ns) {
  apunta_espera(ns);
  guion_en_espera(ns);
}

void cada_tecla_esperada() {
  apunta_tecla();
  guion_en_tecla();
}

class RECORRIDO : public EN_CARPETA {};

// The program's own data files, but the last two levels hold one dot each
// beside the player's start, so a code reaches a cleared level and the
// ending in a few steps.
void prepara_datos() {
  for (int n = 0; n <= 9; ++n) copia_dato(n);
  std::vector<unsigned char> niveles = lee_bytes("zumbel0.dat");
  const std::size_t por_nivel = 2u * zumbel::FILAS_MAPA * zumbel::COLUMNAS_MAPA;
  escribe_niveles({nivel_de_un_coco(), nivel_de_un_coco()}, "cortos.dat");
  std::vector<unsigned char> cortos = lee_bytes("cortos.dat");
  ASSERT_EQ(niveles.size(), 20 * por_nivel);
  std::copy(cortos.begin(), cortos.end(), niveles.begin() + 18 * por_nivel);
  std::ofstream f("zumbel0.dat", std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(niveles.data()), static_cast<std::streamsize>(niveles.size()));
}

std::vector<std::string> lineas(const std::string& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

// The settings that change nothing the PC shows or sounds: none at all,
// every one written at its default, and the two that act only outside
// the PC (the pause told in the title, the contrast of the picture the
// monitor is given).
TEST_F(RECORRIDO, TheWholeProgramShowsAndSoundsWhatItDidBefore) {
  struct CASO {
    const char* caso;
    const char* ajustes;
  };
  const CASO casos[] = {
      {"no settings", ""},
      {"the pause, contrast and intro settings written at their defaults",
       "[pantalla]\naviso_pausa = no\ncontraste = normal\n[inicio]\nintro = si\nsaltar_intro = no\n"},
      {"the pause told and high contrast", "[pantalla]\naviso_pausa = si\ncontraste = alto\n"},
  };
  const char* nueva = std::getenv("ZUMBEL_NUEVA_REFERENCIA");
  const bool regraba = nueva != nullptr && std::string(nueva) == "1";
  const std::string referencia = fuente(REFERENCIA);
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    if (regraba && *k.ajustes) continue;
    prepara_datos();
    if (*k.ajustes) {
      std::ofstream("ajustes.ini") << k.ajustes;
      setenv("ZUMBEL_AJUSTES", "ajustes.ini", 1);
    }
    std::fflush(stdout);
    pid_t hijo = fork();
    if (hijo == 0) {
      int nulo = ::open("/dev/null", O_WRONLY);
      if (nulo >= 0) ::dup2(nulo, STDOUT_FILENO);
      // main with no switches, but a fixed seed instead of the time of day.
      pc::arrancar(pc::SALIDA::SIN_PANTALLA);
      pc::_setcursortype(pc::_NOCURSOR);
      zumbel::salida_por_la_despedida();
      pc::srand(1996);
      recorrido = std::fopen("recorrido.txt", "wb");
      std::atexit(apunta_final);
      pc::prueba::tecla('1');  // waits in the key buffer for the first menu
      pc::prueba::al_esperar(cada_espera);
      pc::prueba::al_esperar_tecla(cada_tecla_esperada);
      zumbel::retraso_base = zumbel::calcula_delay();
      zumbel::DELAY_LOGICO = zumbel::CIERTO;
      zumbel::secuencia_principal(zumbel::CIERTO);
    }
    setenv("ZUMBEL_AJUSTES", "", 1);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    // The run as it went now, kept beside the test program to look at.
    const fs::path copia = antes_ / "recorrido_nuevo.txt";
    std::error_code e;
    fs::copy_file("recorrido.txt", regraba ? fs::path(referencia) : copia, fs::copy_options::overwrite_existing, e);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    if (regraba) {
      std::printf("written %s\n", referencia.c_str());
      continue;
    }
    const std::vector<std::string> antes = lineas(referencia), ahora = lineas("recorrido.txt");
    ASSERT_FALSE(antes.empty()) << "no reference at " << referencia;
    std::size_t i = 0;
    while (i < antes.size() && i < ahora.size() && antes[i] == ahora[i]) ++i;
    if (i == antes.size() && i == ahora.size()) continue;
    ADD_FAILURE() << "the run (kept in " << copia.string() << ") parts from the reference at line " << i + 1
                  << "\n  before: " << (i < antes.size() ? antes[i] : "(the run ended)")
                  << "\n  now:    " << (i < ahora.size() ? ahora[i] : "(the run ended)")
                  << "\n(last line alike: " << (i > 0 ? antes[i - 1] : "none") << ")";
  }
}

// The same run, the window's picture kept up to date by what changed
// since the last look held to the whole picture composed afresh at every
// wait and every key awaited: in a wide window with bars (the picture
// stretched by 1.25, 2.5 or 10/9), in one smaller than the picture, in
// one of 640 x 480 (each pixel once or twice over), and in one the player
// keeps resizing and uncovering.
apoyo_imagen::VENTANA_COMPARADA* comparadas[4];

void compara(const char* donde) {
  // Now and then the last window is uncovered, or takes its next size.
  static long miradas = 0;
  if (++miradas % 97 == 0) {
    struct TAMANO {
      int ancho, alto;
      pc::interno::RECTANGULO caja;
    };
    static const TAMANO tamanos[] = {
        {1280, 960, {0, 0, 1280, 960}}, {700, 700, {0, 87, 700, 525}}, {512, 384, {0, 0, 512, 384}}};
    static int siguiente = 0;
    apoyo_imagen::VENTANA_COMPARADA& v = *comparadas[3];
    if ((miradas / 97) % 2) {
      v.expuesta();
    } else {
      const TAMANO& t = tamanos[siguiente++ % 3];
      v.redimensiona(t.ancho, t.alto, t.caja);
    }
  }
  for (auto* v : comparadas) v->mira(donde);
}
void compara_en_espera(std::int64_t ns) {
  guion_en_espera(ns);
  compara("a wait");
}
void compara_en_tecla() {
  compara("a key awaited");
  guion_en_tecla();
}
void apunta_comparadas() {
  std::FILE* f = std::fopen("comparadas.txt", "wb");
  for (auto* v : comparadas)
    std::fprintf(f, "%ld %ld %ld %ld %ld %ld %s\n", v->cuadros, v->parciales, v->rectangulos, v->modos, v->paletas,
                 v->diferentes, v->primera_diferencia.c_str());
  std::fclose(f);
}

TEST_F(RECORRIDO, EveryFrameDrawnFromWhatChangedIsTheWholeFrame) {
  prepara_datos();
  std::fflush(stdout);
  pid_t hijo = fork();
  if (hijo == 0) {
    int nulo = ::open("/dev/null", O_WRONLY);
    if (nulo >= 0) ::dup2(nulo, STDOUT_FILENO);
    comparadas[0] = new apoyo_imagen::VENTANA_COMPARADA{1000, 600, {100, 0, 800, 600}};
    comparadas[1] = new apoyo_imagen::VENTANA_COMPARADA{600, 450, {0, 0, 600, 450}};
    comparadas[2] = new apoyo_imagen::VENTANA_COMPARADA{640, 480, {0, 0, 640, 480}};
    comparadas[3] = new apoyo_imagen::VENTANA_COMPARADA{1000, 600, {100, 0, 800, 600}};
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    pc::_setcursortype(pc::_NOCURSOR);
    zumbel::salida_por_la_despedida();
    pc::srand(1996);
    std::atexit(apunta_comparadas);
    pc::prueba::tecla('1');
    pc::prueba::al_esperar(compara_en_espera);
    pc::prueba::al_esperar_tecla(compara_en_tecla);
    zumbel::retraso_base = zumbel::calcula_delay();
    zumbel::DELAY_LOGICO = zumbel::CIERTO;
    zumbel::secuencia_principal(zumbel::CIERTO);
  }
  int estado = 0;
  waitpid(hijo, &estado, 0);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 0);
  std::ifstream f("comparadas.txt");
  for (const char* ventana : {"1000 x 600", "600 x 450", "640 x 480", "resized and uncovered"}) {
    SCOPED_TRACE(ventana);
    long cuadros = 0, parciales = 0, rectangulos = 0, modos = 0, paletas = 0, diferentes = -1;
    f >> cuadros >> parciales >> rectangulos >> modos >> paletas >> diferentes;
    std::string primera;
    std::getline(f, primera);
    EXPECT_EQ(diferentes, 0) << primera;
    // The run was seen, its switches of mode and of colours among it, and
    // most of what changed was drawn in part.
    EXPECT_GT(cuadros, 4000);
    EXPECT_GE(modos, 4);
    EXPECT_GE(paletas, 10);
    EXPECT_GT(parciales, cuadros / 2);
    std::printf(
        "%s: %ld looks, %ld drawn in part (%ld rectangles), %ld after a switch of mode, %ld after new colours\n",
        ventana, cuadros, parciales, rectangulos, modos, paletas);
  }
}

}  // namespace
