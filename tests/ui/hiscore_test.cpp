// The hall of fame: ranking a score, entering a name, showing the table,
// and its file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "apoyo/fichero.h"
#include "platform/teclado.h"
#include "ui/apoyo_pantallas.h"
#include "ui/hiscore.h"

namespace {

using namespace apoyo;
using namespace zumbel;
namespace fs = std::filesystem;

using SALON_DE_LA_FAMA = PANTALLA;

// The field is cleared first because it is compared and saved whole, bytes after the terminator
// included. A name of six characters fills it and leaves no terminator.
void pon(HISCORE& h, const char* nombre, std::int32_t puntos) {
  std::memset(h.nombre, 0, sizeof h.nombre);
  std::strncpy(h.nombre, nombre, sizeof h.nombre);
  h.puntos = puntos;
}

// Ten entries, 1000 down to 100, named AAAAA to JJJJJ.
void tabla_de_prueba(VECT_HISCORE& v) {
  // Entry i gets the letter 'A' + i five times and 1000 - 100 * i points, so entry 3 is DDDDD with
  // 700 and the scores fall from first to last.
  for (int i = 0; i < 10; ++i) {
    char nombre[6];
    std::memset(nombre, 'A' + i, 5);
    nombre[5] = '\0';
    pon(v[i], nombre, 1000 - 100 * i);
  }
}

// strnlen stops at the end of the field, so a name without a terminator is not read on into the
// points.
std::string nombre_de(const HISCORE& h) { return std::string(h.nombre, strnlen(h.nombre, sizeof h.nombre)); }

struct RANGO {
  const char* caso;
  bool ceros;  // a table made of 100 zero bytes
  long puntos;
  int puesto;  // -1: does not enter
};

TEST_F(SALON_DE_LA_FAMA, ANewScoreGoesAboveEveryEqualOneAndPushesTheRestDown) {
  const RANGO casos[] = {
      {"equal to entry 3", false, 700, 3}, {"below entry 9", false, 99, -1}, {"equal to entry 9", false, 100, 9},
      {"above all", false, 5000, 0},       {"all zeros, 0", true, 0, 0},     {"all zeros, 50", true, 50, 0},
  };
  for (const RANGO& k : casos) {
    SCOPED_TRACE(k.caso);
    VECT_HISCORE v, antes;
    if (k.ceros) std::memset(v, 0, sizeof v);
    else tabla_de_prueba(v);
    std::memcpy(antes, v, sizeof v);
    fs::remove("zumbel3.dat");  // no other copy's table to rank into
    pc::cleardevice();
    pc::prueba::teclea("PEPE1");
    LOGICO entra = actualiza_hiscore(v, k.puntos);
    if (k.puesto < 0) {
      EXPECT_EQ(entra, FALSO);
      EXPECT_EQ(std::memcmp(v, antes, sizeof v), 0);
      EXPECT_TRUE(pantalla_negra());  // nothing shown
      EXPECT_EQ(pc::getch(), 'P');    // and no key read
      pc::vacia_teclado();
      continue;
    }
    EXPECT_EQ(entra, CIERTO);
    EXPECT_FALSE(pc::kbhit());
    // The new name is on disk before the table is even shown.
    VECT_HISCORE en_disco = {};
    carga_hiscore(en_disco);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(std::memcmp(en_disco[i].nombre, v[i].nombre, sizeof(CADHIS)), 0) << i;
      EXPECT_EQ(en_disco[i].puntos, v[i].puntos) << i;
    }
    for (int i = 0; i < 10; ++i) {
      const HISCORE& e = i < k.puesto    ? antes[i]
                         : i == k.puesto ? HISCORE{"PEPE1", static_cast<std::int32_t>(k.puntos)}
                                         : antes[i - 1];
      EXPECT_EQ(nombre_de(v[i]), nombre_de(e)) << i;
      EXPECT_EQ(v[i].puntos, e.puntos) << i;
    }
  }
}

TEST_F(SALON_DE_LA_FAMA, NameEntryStoresTheFirstFiveCodesWhateverTheyAre) {
  struct CASO {
    const char* caso;
    std::vector<int> teclas;  // 0 then a scan code is an extended key
    char esperado[6];
  };
  // The limit is five codes, not five keys: an arrow counts as two, so the second case is only
  // four keys. The sixth expected byte is the terminator.
  const CASO casos[] = {
      {"letters", {'L', 'o', 'l', 'a', '5'}, {'L', 'o', 'l', 'a', '5', 0}},
      {"an arrow", {'A', 0, pc::TECLA_ARRIBA, 'B', 'C'}, {'A', 0, pc::TECLA_ARRIBA, 'B', 'C', 0}},
      {"Enter, Esc and Backspace", {13, 27, 8, 'x', 'y'}, {13, 27, 8, 'x', 'y', 0}},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    for (std::size_t i = 0; i < k.teclas.size(); ++i) {
      if (k.teclas[i] == 0) pc::prueba::tecla_extendida(k.teclas[++i]);
      else pc::prueba::tecla(k.teclas[i]);
    }
    pc::prueba::tecla('z');  // one more, left for whoever reads next
    mira_esperas();
    char nombre[6];
    // Filled beforehand so that the terminator in the last byte has to come from lee_nombre.
    std::memset(nombre, '#', sizeof nombre);
    lee_nombre(nombre);
    EXPECT_EQ(std::memcmp(nombre, k.esperado, 6), 0);
    EXPECT_EQ(pc::getch(), 'z');
    ASSERT_EQ(esperas().size(), 1u);
    EXPECT_EQ(esperas()[0].ms, 350);
    const COPIA& c = esperas()[0].pantalla;
    EXPECT_TRUE(texto_en(c, 117, 240, "INTRODUZCA SU NOMBRE: ", 4));
    // Compared with the font cell by cell because some codes are control codes, which lee_texto
    // would give as '?'. The count-and-character constructor also keeps a code of 0, where a C
    // string would end.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(texto_en(c, 404 + 8 * i, 239, std::string(1, k.esperado[i]), 4));
    EXPECT_EQ(c.en(320, 100), 9);
    EXPECT_TRUE(pantalla_negra());  // cleared at the end
  }
}

TEST_F(SALON_DE_LA_FAMA, TableShowsNamesAndTwelveDigitScoresForSixSeconds) {
  VECT_HISCORE v;
  tabla_de_prueba(v);
  // Gives entry 1 more points than entry 0: the table must be shown as it stands, without sorting.
  pon(v[1], "A", 1234);
  pon(v[2], "", 0);
  std::memcpy(v[3].nombre, "ABCDEF", 6);  // no terminator within its six bytes
  v[3].puntos = 0x41414141;               // which would read on as "AAAA"
  pon(v[9], "Zz", 2147483647);
  mira_esperas();
  std::int64_t tecla_ms = pc::prueba::reloj_us() / 1000 + 2000;
  pc::prueba::tecla_en(tecla_ms, 'k');
  visualiza_hiscore(v);
  ASSERT_EQ(esperas().size(), 1u);
  EXPECT_EQ(esperas()[0].ms, 6000);
  const COPIA& c = esperas()[0].pantalla;
  const std::pair<std::string, std::string> filas[] = {
      {"AAAAA", "000000001000"}, {"A", "000000001234"},     {"", "000000000000"},      {"ABCDEF", "001094795585"},
      {"EEEEE", "000000000600"}, {"FFFFF", "000000000500"}, {"GGGGG", "000000000400"}, {"HHHHH", "000000000300"},
      {"IIIII", "000000000200"}, {"Zz", "002147483647"},
  };
  for (int i = 0; i < 10; ++i) {
    int y = 170 + 16 * i;
    // The cells after the name must be blank, which for ABCDEF shows that the points stored right
    // behind it were not printed as letters.
    EXPECT_EQ(lee_texto(c, 210, y, 15, 10), filas[i].first + std::string(15 - filas[i].first.size(), ' ')) << i;
    EXPECT_EQ(lee_texto(c, 334, y, 12, 10), filas[i].second) << i;
  }
  // Black list area on the framed field, and nothing else in light green.
  EXPECT_EQ(c.en(205, 165), 0);
  EXPECT_EQ(c.en(320, 100), 9);
  EXPECT_TRUE(de_color(c, 10, 0, 0, 639, 159).empty());
  EXPECT_TRUE(de_color(c, 10, 0, 331, 639, 479).empty());
  EXPECT_TRUE(pantalla_negra());
  EXPECT_EQ(pc::getch(), 'k');  // the key waits for the next reader
}

// The file ------------------------------------------------------------------

std::vector<unsigned char> cien_bytes() {
  std::vector<unsigned char> d(100);
  for (int i = 0; i < 100; ++i) d[i] = static_cast<unsigned char>(i * 37 + 11);
  return d;
}
// The program's own messages go through standard output; the death tests
// read standard error, so the child sends the one to the other.
void a_stderr() { ::dup2(2, 1); }

TEST_F(SALON_DE_LA_FAMA, LoadingThenSavingGivesTheSameHundredBytes) {
  auto datos = cien_bytes();
  // Entry 2: a name with bytes after its terminator, points 0x04030201;
  // entry 5: a name with no terminator at all, points negative.
  const unsigned char e2[10] = {'R', 'o', 0, 'x', 'y', 'z', 0x01, 0x02, 0x03, 0x04};
  const unsigned char e5[10] = {'S', 'I', 'N', 'F', 'I', 'N', 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(e2, e2 + 10, datos.begin() + 20);
  std::copy(e5, e5 + 10, datos.begin() + 50);
  escribe_bytes("zumbel3.dat", datos);
  VECT_HISCORE v = {};
  carga_hiscore(v);
  EXPECT_EQ(nombre_de(v[2]), "Ro");
  EXPECT_EQ(v[2].puntos, 0x04030201);
  EXPECT_EQ(nombre_de(v[5]), "SINFIN");
  EXPECT_EQ(v[5].puntos, -1);
  fs::remove("zumbel3.dat");
  salva_hiscore(v);
  EXPECT_EQ(lee_bytes("zumbel3.dat"), datos);
  // Only the table is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(SALON_DE_LA_FAMA, MissingOrShortFileEndsTheProgramWithItsMessage) {
  VECT_HISCORE v = {};
  EXPECT_EXIT((a_stderr(), carga_hiscore(v)), ::testing::ExitedWithCode(1), "^\nError en apertura de ZUMBEL3.DAT$");
  auto datos = cien_bytes();
  datos.resize(99);
  escribe_bytes("zumbel3.dat", datos);
  EXPECT_EXIT((a_stderr(), carga_hiscore(v)), ::testing::ExitedWithCode(1), "^\nError en apertura de ZUMBEL3.DAT$");
  datos.clear();
  escribe_bytes("zumbel3.dat", datos);
  EXPECT_EXIT((a_stderr(), carga_hiscore(v)), ::testing::ExitedWithCode(1), "Error en apertura de ZUMBEL3.DAT");
}

std::vector<unsigned char> bytes_de(const VECT_HISCORE& v) {
  fs::create_directory("aparte");
  fs::current_path("aparte");
  salva_hiscore(v);
  auto b = lee_bytes("zumbel3.dat");
  fs::current_path("..");
  fs::remove_all("aparte");
  return b;
}

std::set<std::string> en_la_carpeta(const fs::path& carpeta = ".") {
  std::set<std::string> nombres;
  for (const auto& e : fs::directory_iterator(carpeta)) nombres.insert(e.path().filename().string());
  return nombres;
}

// Whatever a save meets, it ends: a pipe it opened would wait for a reader
// for ever.
#define ACABA_EN_SEGUNDOS(sentencia, estado, mensaje) \
  EXPECT_EXIT((a_stderr(), ::alarm(10), sentencia, std::exit(0)), ::testing::ExitedWithCode(estado), mensaje)

// The old table (AAAAA ... JJJJJ) and the one a save writes after PEPE1
// entered with 5000 points, first.
struct DOS_TABLAS {
  std::vector<unsigned char> vieja, nueva;
};
DOS_TABLAS dos_tablas() {
  VECT_HISCORE v, con_pepe;
  tabla_de_prueba(v);
  pon(con_pepe[0], "PEPE1", 5000);
  for (int i = 1; i < 10; ++i) con_pepe[i] = v[i - 1];
  return {bytes_de(v), bytes_de(con_pepe)};
}

// A program that read the table, then entered PEPE1 and left.
void entra_pepe_y_sale() {
  VECT_HISCORE v;
  tabla_de_prueba(v);
  pc::prueba::teclea("PEPE1");
  actualiza_hiscore(v, 5000);
  salva_hiscore(v);
}

TEST_F(SALON_DE_LA_FAMA, WhateverStandsUnderTheNamesASaveUsesIsNeitherFollowedNorWaitedOn) {
  // A save writes its new file under a name of its own, zumbel3.dat.nuevo-
  // and six characters, and holds zumbel3.dat.cerrojo while it saves.
  struct CASO {
    const char* caso;
    void (*pon)();                 // what stands beside the table
    int estado;                    // of the program
    std::set<std::string> quedan;  // the folder afterwards
  };
  const CASO casos[] = {
      {"a new file a save cut short left",
       [] {
         escribe_bytes("zumbel3.dat.nuevo-a1B2c3", {1, 2, 3});
       },
       0,
       {"zumbel3.dat"}},
      {"a lock a killed save left", [] { escribe_bytes("zumbel3.dat.cerrojo", {}); }, 0, {"zumbel3.dat"}},
      {"a link under a new file's name",
       [] { fs::create_symlink("victima.txt", "zumbel3.dat.nuevo-a1B2c3"); },
       0,
       {"zumbel3.dat", "zumbel3.dat.nuevo-a1B2c3", "victima.txt"}},
      {"a pipe under a new file's name",
       [] { ASSERT_EQ(::mkfifo("zumbel3.dat.nuevo-a1B2c3", 0644), 0); },
       0,
       {"zumbel3.dat", "zumbel3.dat.nuevo-a1B2c3"}},
      {"the player's own file of a like name",
       [] { escribe_bytes("zumbel3.dat.copia", {1}); },
       0,
       {"zumbel3.dat", "zumbel3.dat.copia"}},
      // The lock's name taken by something else: no save, nothing touched.
      {"a link as the lock",
       [] { fs::create_symlink("victima.txt", "zumbel3.dat.cerrojo"); },
       1,
       {"zumbel3.dat", "zumbel3.dat.cerrojo", "victima.txt"}},
      {"a pipe as the lock",
       [] { ASSERT_EQ(::mkfifo("zumbel3.dat.cerrojo", 0644), 0); },
       1,
       {"zumbel3.dat", "zumbel3.dat.cerrojo"}},
      {"a folder as the lock",
       [] { fs::create_directory("zumbel3.dat.cerrojo"); },
       1,
       {"zumbel3.dat", "zumbel3.dat.cerrojo"}},
  };
  const DOS_TABLAS t = dos_tablas();
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    escribe_bytes("zumbel3.dat", t.vieja);
    const std::vector<unsigned char> victima = {'n', 'o', ' ', 't', 'o', 'c', 'a', 'r'};
    if (k.quedan.count("victima.txt")) escribe_bytes("victima.txt", victima);
    k.pon();
    std::map<std::string, fs::file_type> tipos;
    for (const auto& e : fs::directory_iterator(".")) tipos[e.path().filename()] = fs::symlink_status(e).type();
    if (k.estado == 0) ACABA_EN_SEGUNDOS(entra_pepe_y_sale(), 0, "");
    else ACABA_EN_SEGUNDOS(entra_pepe_y_sale(), 1, "\nError salvando fichero ZUMBEL3.DAT$");
    EXPECT_EQ(en_la_carpeta(), k.quedan);
    EXPECT_EQ(fs::symlink_status("zumbel3.dat").type(), fs::file_type::regular);
    EXPECT_EQ(lee_bytes("zumbel3.dat"), k.estado == 0 ? t.nueva : t.vieja);
    for (const std::string& n : k.quedan)
      if (n != "zumbel3.dat") { EXPECT_EQ(fs::symlink_status(n).type(), tipos[n]) << n << " left as it was"; }
    if (k.quedan.count("victima.txt")) { EXPECT_EQ(lee_bytes("victima.txt"), victima); }
  }
}

// Another copy of the game in the middle of its save holds the lock: a
// save waits for it, but not for ever for one that never lets go (a copy
// stopped halfway). A dead holder's lock is gone with it.
pid_t tiene_el_cerrojo(int segundos) {
  std::fflush(nullptr);
  pid_t hijo = ::fork();
  if (hijo == 0) {
    int fd = ::open("zumbel3.dat.cerrojo", O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) std::_Exit(1);
    ::sleep(static_cast<unsigned>(segundos));
    std::_Exit(0);
  }
  // Held once the file stands and a try to take it fails.
  for (int i = 0; i < 2000; ++i) {
    int fd = ::open("zumbel3.dat.cerrojo", O_RDWR);
    if (fd >= 0) {
      const bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      ::close(fd);
      if (!libre) break;
    }
    ::usleep(1000);
  }
  return hijo;
}

TEST_F(SALON_DE_LA_FAMA, ASaveWaitsForAnotherCopysButNotForEver) {
  const DOS_TABLAS t = dos_tablas();
  // Held for a second: the save waits, then ranks its name in.
  escribe_bytes("zumbel3.dat", t.vieja);
  pid_t breve = tiene_el_cerrojo(1);
  ACABA_EN_SEGUNDOS(entra_pepe_y_sale(), 0, "");
  EXPECT_EQ(lee_bytes("zumbel3.dat"), t.nueva);
  ::waitpid(breve, nullptr, 0);
  // Never let go: both saves give up after a few seconds, the old table
  // whole, and the program says so.
  fs::remove("zumbel3.dat.cerrojo");
  escribe_bytes("zumbel3.dat", t.vieja);
  pid_t parado = tiene_el_cerrojo(60);
  ACABA_EN_SEGUNDOS(entra_pepe_y_sale(), 1, "\nError salvando fichero ZUMBEL3.DAT$");
  EXPECT_EQ(lee_bytes("zumbel3.dat"), t.vieja);
  // Killed while it held the lock: the next save goes on at once.
  ::kill(parado, SIGKILL);
  ::waitpid(parado, nullptr, 0);
  ACABA_EN_SEGUNDOS(entra_pepe_y_sale(), 0, "");
  EXPECT_EQ(lee_bytes("zumbel3.dat"), t.nueva);
  EXPECT_EQ(en_la_carpeta(), std::set<std::string>{"zumbel3.dat"});
}

// A child that saves as an ordinary user would (root may write any file),
// in a folder whose files are that user's.
constexpr uid_t USUARIO = 65534;
// Has work to do only as root, when the test's files are not yet the user's. lchown acts on a link
// itself; chown would follow zumbel3.dat to /dev/null and change the owner of the device.
void para_el_usuario() {
  if (::geteuid() != 0) return;
  ASSERT_EQ(::lchown(".", USUARIO, USUARIO), 0);
  for (const auto& e : fs::recursive_directory_iterator("."))
    ASSERT_EQ(::lchown(e.path().c_str(), USUARIO, USUARIO), 0);
}
// Must run in the child, since the rights cannot be had back. The group goes first because after
// setuid the process may no longer change it. Code 99 is neither of the two the cases expect, so a
// failed drop cannot pass for a result.
void sin_privilegios() {
  if (::geteuid() != 0) return;
  if (::setgid(USUARIO) != 0 || ::setuid(USUARIO) != 0) std::exit(99);
}

TEST_F(SALON_DE_LA_FAMA, TheTablesOwnPlaceIsKeptAsTheOpenForWritingWouldFindIt) {
  struct CASO {
    const char* caso;
    void (*pon)();      // makes zumbel3.dat and whatever it leads to
    const char* tabla;  // where the table's bytes live
    int estado;         // of the save
    unsigned modo;      // of the table afterwards
  };
  const CASO casos[] = {
      {"a plain table keeps its mode",
       [] {
         escribe_bytes("zumbel3.dat", dos_tablas().vieja);
         fs::permissions("zumbel3.dat", fs::perms(0640));
       },
       "zumbel3.dat", 0, 0640},
      {"a read-only table is not replaced",
       [] {
         escribe_bytes("zumbel3.dat", dos_tablas().vieja);
         fs::permissions("zumbel3.dat", fs::perms(0444));
       },
       "zumbel3.dat", 1, 0444},
      {"a link is written through",
       [] {
         fs::create_directory("salon");
         escribe_bytes("salon/tabla", dos_tablas().vieja);
         fs::permissions("salon/tabla", fs::perms(0664));
         fs::create_symlink("salon/tabla", "zumbel3.dat");
       },
       "salon/tabla", 0, 0664},
      {"a link to a link to a file",
       [] {
         fs::create_directories("a/b");
         escribe_bytes("a/b/tabla", dos_tablas().vieja);
         fs::permissions("a/b/tabla", fs::perms(0666));
         fs::create_symlink("b/tabla", "a/enlace");
         fs::create_symlink("a/enlace", "zumbel3.dat");
       },
       "a/b/tabla", 0, 0666},
      {"a link to a device is not a table", [] { fs::create_symlink("/dev/null", "zumbel3.dat"); }, nullptr, 1, 0},
      {"a folder is not a table", [] { fs::create_directories("zumbel3.dat/lleno"); }, nullptr, 1, 0},
  };
  const DOS_TABLAS t = dos_tablas();
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    k.pon();
    para_el_usuario();
    const auto antes = en_la_carpeta();
    const auto tipo = fs::symlink_status("zumbel3.dat").type();
    if (k.estado == 0) ACABA_EN_SEGUNDOS((sin_privilegios(), entra_pepe_y_sale()), 0, "");
    else ACABA_EN_SEGUNDOS((sin_privilegios(), entra_pepe_y_sale()), 1, "^\nError salvando fichero ZUMBEL3.DAT$");
    EXPECT_EQ(en_la_carpeta(), antes) << "nothing left behind, the link still a link";
    EXPECT_EQ(fs::symlink_status("zumbel3.dat").type(), tipo);
    if (k.tabla == nullptr) continue;
    EXPECT_EQ(lee_bytes(k.tabla), k.estado == 0 ? t.nueva : t.vieja);
    EXPECT_EQ(static_cast<unsigned>(fs::status(k.tabla).permissions()), k.modo);
    const fs::path su_carpeta = fs::path(k.tabla).parent_path();
    if (!su_carpeta.empty()) {
      EXPECT_EQ(en_la_carpeta(su_carpeta), std::set<std::string>{fs::path(k.tabla).filename()});
    }
  }
}

}  // namespace

namespace {

TEST_F(SALON_DE_LA_FAMA, TheSettingsMayKeepTheTableInAnotherFolder) {
  fs::create_directory("tabla");
  std::ofstream("zumbel.ini") << "[ficheros]\nsalon = tabla\n";
  setenv("ZUMBEL_AJUSTES", "zumbel.ini", 1);
  prueba_pantalla::arranca_640x480();
  setenv("ZUMBEL_AJUSTES", "", 1);
  auto datos = cien_bytes();
  escribe_bytes("tabla/zumbel3.dat", datos);
  VECT_HISCORE v = {};
  carga_hiscore(v);
  fs::remove("tabla/zumbel3.dat");
  salva_hiscore(v);
  EXPECT_EQ(lee_bytes("tabla/zumbel3.dat"), datos);
  EXPECT_FALSE(fs::exists("zumbel3.dat")) << "nothing in the game's own folder";
  EXPECT_EQ(std::distance(fs::directory_iterator("tabla"), fs::directory_iterator()), 1);
}

}  // namespace
