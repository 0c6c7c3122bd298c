// The whole program from the menu on, run in a child process on the
// in-memory machine: the exit screen, the ending and back to the menu, the
// window closed or a signal received at any point, and data files that
// fail while playing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "apoyo/apoyo_juego.h"
#include "shell/secuencia.h"
#include "ui/claves.h"

namespace {

using namespace apoyo_juego;

struct INFORME {
  int estado = -1;                 // exit status, 128 + signal when killed
  std::string consola;             // everything written through the console
  std::vector<std::string> filas;  // the text screen at the end
  std::vector<std::string> colores;
  int cursor_fila = -1, cursor_columna = -1;
};

// Written by the child as it ends, whatever ends it.
void escribe_informe() {
  rlimit sin_limite{RLIM_INFINITY, RLIM_INFINITY};
  getrlimit(RLIMIT_FSIZE, &sin_limite);
  sin_limite.rlim_cur = sin_limite.rlim_max;
  setrlimit(RLIMIT_FSIZE, &sin_limite);
  std::ofstream f("informe.txt", std::ios::binary | std::ios::trunc);
  f << pc::prueba::cursor_fila() << ' ' << pc::prueba::cursor_columna() << '\n';
  for (int fila = 0; fila < 25; ++fila) {
    f << pc::prueba::fila_texto(fila) << '\n';
    for (int c = 0; c < 80; ++c) f << "0123456789ABCDEF"[pc::prueba::celda_texto(c, fila).atributo & 15];
    f << '\n';
  }
  f << pc::prueba::salida_consola();
}

// Runs the shell as main does after "/NOINTRO /NODELAY"; `prepara` scripts
// the keys and the looks in the child before it starts.
INFORME ejecuta(const std::function<void()>& prepara) {
  std::remove("informe.txt");
  std::fflush(stdout);
  pid_t hijo = fork();
  if (hijo == 0) {
    int nulo = ::open("/dev/null", O_WRONLY);  // the report holds what it printed
    if (nulo >= 0) ::dup2(nulo, STDOUT_FILENO);
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    zumbel::retraso_base = 0;
    zumbel::DELAY_LOGICO = zumbel::FALSO;
    pc::srand(7);
    std::atexit(escribe_informe);
    prepara();
    zumbel::secuencia_principal(zumbel::FALSO);
  }
  INFORME r;
  int s = 0;
  waitpid(hijo, &s, 0);
  r.estado = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  std::ifstream f("informe.txt", std::ios::binary);
  f >> r.cursor_fila >> r.cursor_columna;
  f.get();
  std::string linea;
  for (int fila = 0; fila < 25 && std::getline(f, linea); ++fila) {
    r.filas.push_back(linea);
    std::getline(f, linea);
    r.colores.push_back(linea);
  }
  r.consola.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return r;
}

const std::string GRACIAS = "GRACIAS POR UTILIZAR NUESTRO PROGRAMA:";
const std::string VERSION = "ZUM-BEL Version 1.01";

// The exit screen: thanks, a blank row, the version, the makers, each in
// its colour and column; the cursor left at the start of the next row.
void es_la_despedida(const INFORME& r) {
  ASSERT_EQ(r.filas.size(), 25u);
  EXPECT_EQ(r.filas[1].substr(0, GRACIAS.size()), GRACIAS);
  EXPECT_EQ(r.colores[1].substr(0, GRACIAS.size()), std::string(GRACIAS.size(), 'A'));
  EXPECT_EQ(r.filas[2], std::string(80, ' '));
  EXPECT_EQ(r.filas[3].substr(0, 20 + VERSION.size()), std::string(20, ' ') + VERSION);
  EXPECT_EQ(r.colores[3].substr(20, VERSION.size()), std::string(VERSION.size(), 'E'));
  EXPECT_EQ(r.filas[4].substr(0, 28), std::string(28, ' '));
  std::string makers = r.filas[4].substr(28, r.filas[4].find_last_not_of(' ') - 27);
  EXPECT_NE(makers.find("1996"), std::string::npos) << makers;
  EXPECT_EQ(r.colores[4].substr(28, makers.size()), std::string(makers.size(), 'C'));
  EXPECT_EQ(r.cursor_fila, 5);
  EXPECT_EQ(r.cursor_columna, 0);
  EXPECT_NE(r.consola.find(GRACIAS), std::string::npos);
  EXPECT_NE(r.consola.find(VERSION), std::string::npos);
  EXPECT_NE(r.consola.find(makers), std::string::npos) << "printed to the terminal as well";
}

class PROGRAMA : public EN_CARPETA {
 protected:
  void SetUp() override {
    EN_CARPETA::SetUp();
    escribe_niveles(std::vector<NIVEL>(20, nivel_de_un_coco()));
    escribe_tabla({900, 800, 700, 600, 500, 400, 300, 200, 100, 0});
    tabla_antes_ = lee_bytes("zumbel3.dat");
  }
  std::vector<unsigned char> tabla_antes_;
};

TEST_F(PROGRAMA, FourAtTheFirstMenuShowsTheExitScreenAndWritesTheTableBack) {
  struct stat antes {};
  ::stat("zumbel3.dat", &antes);
  INFORME r = ejecuta([] { pc::prueba::tecla('4'); });
  EXPECT_EQ(r.estado, 0);
  es_la_despedida(r);
  struct stat despues {};
  ::stat("zumbel3.dat", &despues);
  EXPECT_NE(despues.st_ino, antes.st_ino) << "a new file in the table's place";
  EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla_antes_) << "holding the same table";
}

TEST_F(PROGRAMA, TheLastLevelClearedLeadsToTheEndingAndBackToTheMenu) {
  copia_dato(8);
  INFORME r = ejecuta([] {
    pc::prueba::tecla('2');
    pc::prueba::teclea(zumbel::CLAVES[19]);
    mira_esperas([](std::int64_t ns) {
      if (ns == 8000 * MS) pc::prueba::teclea("CAMPE");  // the name, typed on the last screen
      // The bars run until a key: this one, read again by the menu.
      if (ns == 6000 * MS) pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 6500, '4');
    });
  });
  EXPECT_EQ(r.estado, 0);
  EXPECT_NE(r.consola.find("Has recorrido los veinte laberintos"), std::string::npos) << "the ending's text";
  EXPECT_LT(r.consola.find("Has recorrido"), r.consola.find(GRACIAS));
  es_la_despedida(r);
  auto tabla = lee_tabla();
  ASSERT_EQ(tabla.size(), 10u);
  EXPECT_EQ(tabla[0].nombre, "CAMPE");
  EXPECT_EQ(tabla[0].puntos, 50 + 100000) << "the dot and the last level's bonus";
  EXPECT_EQ(tabla[1].puntos, 900);
}

// Closing the window, an interrupt, or the hangup of the terminal it was
// started from, at a moment of the game: the exit screen, status 0, and the
// table as it stands saved.
enum class SALIDA_PEDIDA { CIERRE, SIGINT_, SIGTERM_, SIGHUP_ };

class CIERRE : public PROGRAMA, public ::testing::WithParamInterface<SALIDA_PEDIDA> {};

void pide_salida(SALIDA_PEDIDA como) {
  switch (como) {
    case SALIDA_PEDIDA::CIERRE: pc::prueba::cierra_ventana(); break;
    case SALIDA_PEDIDA::SIGINT_: std::raise(SIGINT); break;
    case SALIDA_PEDIDA::SIGTERM_: std::raise(SIGTERM); break;
    case SALIDA_PEDIDA::SIGHUP_: std::raise(SIGHUP); break;
  }
}

TEST_P(CIERRE, DuringAGameTheGameIsAbandonedAndTheTableSavedAsItStands) {
  const SALIDA_PEDIDA como = GetParam();
  INFORME r = ejecuta([como] {
    zumbel::retraso_base = 10;
    zumbel::DELAY_LOGICO = zumbel::CIERTO;
    pc::prueba::tecla('1');
    mira_esperas([como](std::int64_t) {
      if (tono_sonando() == HZ_PASO) pide_salida(como);
    });
  });
  EXPECT_EQ(r.estado, 0);
  es_la_despedida(r);
  EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla_antes_);
}

TEST_P(CIERRE, WhileTheTableIsShownTheNewNameIsKept) {
  const SALIDA_PEDIDA como = GetParam();
  INFORME r = ejecuta([como] {
    pc::prueba::tecla('1');
    pc::prueba::tecla(27);  // gives up at once: 0 points, enough for the last place
    pc::prueba::teclea("NUEVO");
    mira_esperas([como](std::int64_t ns) {
      if (ns == 6000 * MS) pide_salida(como);
    });
  });
  EXPECT_EQ(r.estado, 0);
  es_la_despedida(r);
  auto tabla = lee_tabla();
  ASSERT_EQ(tabla.size(), 10u);
  EXPECT_EQ(tabla[9].nombre, "NUEVO");
  EXPECT_EQ(tabla[8].puntos, 100);
}

TEST_F(PROGRAMA, ANameCutShortByTheCloseButtonKeepsOnlyTheLettersTyped) {
  INFORME r = ejecuta([] {
    pc::prueba::tecla('1');
    pc::prueba::tecla(27);  // 0 points: the last place, over an old name
    pc::prueba::teclea("NU");
    pc::prueba::cierra_ventana_en(pc::prueba::reloj_us() / 1000 + 60000);  // long after the two letters
  });
  EXPECT_EQ(r.estado, 0);
  es_la_despedida(r);
  auto tabla = lee_tabla();
  ASSERT_EQ(tabla.size(), 10u);
  EXPECT_EQ(tabla[9].nombre, "NU") << "no letter of the name it replaced";
  EXPECT_EQ(tabla[9].puntos, 0);
}

INSTANTIATE_TEST_SUITE_P(FORMAS, CIERRE,
                         ::testing::Values(SALIDA_PEDIDA::CIERRE, SALIDA_PEDIDA::SIGINT_, SALIDA_PEDIDA::SIGTERM_,
                                           SALIDA_PEDIDA::SIGHUP_),
                         [](const ::testing::TestParamInfo<SALIDA_PEDIDA>& i) -> std::string {
                           switch (i.param) {
                             case SALIDA_PEDIDA::CIERRE: return "CloseButton";
                             case SALIDA_PEDIDA::SIGINT_: return "Sigint";
                             case SALIDA_PEDIDA::SIGTERM_: return "Sigterm";
                             default: return "Sighup";
                           }
                         });

// Data files are read when the game needs them.
TEST_F(PROGRAMA, ALevelFileRemovedOrShortWhenTheGameReachesItEndsWithItsMessage) {
  struct CASO {
    const char* nombre;
    int niveles;  // -1: no file
    std::string teclas;
  };
  for (const CASO& c : {CASO{"removed", -1, "1"}, CASO{"short", 5, std::string("2") + zumbel::CLAVES[12]},
                        CASO{"cut inside a record", 0, "1"}}) {
    SCOPED_TRACE(c.nombre);
    std::remove("zumbel0.dat");
    if (c.niveles > 0) escribe_niveles(std::vector<NIVEL>(c.niveles, nivel_de_un_coco()));
    if (c.niveles == 0) {
      escribe_niveles({nivel_de_un_coco()});
      fs::resize_file("zumbel0.dat", 1000);
    }
    INFORME r = ejecuta([&c] { pc::prueba::teclea(c.teclas); });
    EXPECT_EQ(r.estado, 1);
    EXPECT_NE(r.consola.find("\nError en carga de ZUMBEL0.DAT\n"), std::string::npos) << r.consola;
    // ... and on the text screen, alone, where a window shows it.
    ASSERT_EQ(r.filas.size(), 25u);
    EXPECT_EQ(r.filas[1], "Error en carga de ZUMBEL0.DAT" + std::string(80 - 29, ' '));
    for (int fila : {0, 2, 3, 24}) EXPECT_EQ(r.filas[fila], std::string(80, ' ')) << fila;
    EXPECT_EQ(r.consola.find(GRACIAS), std::string::npos);
    EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla_antes_);
  }
}

TEST_F(PROGRAMA, ATableThatCannotBeWrittenGivesItsMessageAndTheOldOneStaysWhole) {
  // The save after the name fails quietly and the game goes on to the
  // menu; the one at the exit screen says so.
  INFORME r = ejecuta([] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lleno{0, RLIM_INFINITY};
    getrlimit(RLIMIT_FSIZE, &lleno);
    lleno.rlim_cur = 0;  // the disk takes no more bytes
    setrlimit(RLIMIT_FSIZE, &lleno);
    pc::prueba::tecla('1');
    pc::prueba::tecla(27);  // 0 points: the last place
    pc::prueba::teclea("NUEVO4");
  });
  EXPECT_EQ(r.estado, 1);
  EXPECT_NE(r.consola.find(GRACIAS), std::string::npos) << "the exit screen, reached through the menu";
  EXPECT_NE(r.consola.find("\nError salvando fichero ZUMBEL3.DAT"), std::string::npos) << r.consola;
  EXPECT_EQ(r.consola.find("Error salvando"), r.consola.rfind("Error salvando")) << "said once";
  EXPECT_EQ(lee_bytes("zumbel3.dat"), tabla_antes_);
}

}  // namespace
