// The settings file as the player writes it: every bad line is named on
// standard error with its number and keeps its default, a missing or
// unreadable file never stops the start, and the shipped example changes
// nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apoyo/carpeta_propia.h"
#include "platform/ajustes.h"
#include "platform/ajustes_interno.h"
#include "platform/ajustes_tabla.h"
#include "platform/plataforma.h"

namespace {

// Every setting in one line, as the file would write it, to compare two
// sets of settings whole.
std::string describe(const pc::AJUSTES& a) {
  std::string s;
  for (const pc::AJUSTE& f : pc::tabla_de_ajustes())
    s += std::string("[") + f.seccion + "] " + f.clave + " = " + pc::valor_como_texto(f, a) + "\n";
  return s;
}

// Each test works in a folder of its own, which is also the working directory: files are written
// there by bare name and handed to the machine by their full path under carpeta.ruta.
// ZUMBEL_AJUSTES chooses the settings file and each start reads it again, so one test can start
// the machine many times.
class AJUSTES_LEIDOS : public ::testing::Test {
 protected:
  void SetUp() override { carpeta.entra("ajustes"); }
  void TearDown() override {
    // The variable is set, not unset, because a start without it goes looking in the user's config
    // folder, as TheFileIsLookedForInTheUsersConfigFolder relies on.
    setenv("ZUMBEL_AJUSTES", "", 1);  // as the test command runs every test
    unsetenv("XDG_CONFIG_HOME");
    carpeta.sal();
  }

  // Starts the machine with this settings file; what it said on stderr.
  std::string arranca_con(const std::string& fichero) {
    setenv("ZUMBEL_AJUSTES", fichero.c_str(), 1);
    ::testing::internal::CaptureStderr();
    // The settings are read during the start, so the capture has to be open before this call and
    // closed right after it.
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
    return ::testing::internal::GetCapturedStderr();
  }
  std::string arranca_con_texto(const std::string& texto) {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the start reads it. Binary mode keeps the carriage returns and NUL bytes of the cases
    // as given.
    std::ofstream("zumbel.ini", std::ios::binary) << texto;
    return arranca_con((carpeta.ruta / "zumbel.ini").string());
  }

  CARPETA_PROPIA carpeta;
};

TEST_F(AJUSTES_LEIDOS, EachBadLineIsNamedWithItsNumberAndKeepsTheDefault) {
  // Each message is a piece to be found in the output, not the whole line. The number between
  // colons counts lines from 1, blank ones included: in YesOrNo the setting follows a section line
  // and an empty line, hence ":3:".
  struct CASO {
    const char* nombre;
    std::string texto;
    std::vector<std::string> mensajes;
    // By default a case expects plain default settings. Only cases that mix good lines with the
    // bad one replace this, to name what the good lines must have changed.
    std::function<void(pc::AJUSTES&)> queda = [](pc::AJUSTES&) {};
  };
  // Texts with NUL bytes carry an explicit length, since building a string from a bare literal
  // would stop at the first NUL. The wrapping numbers are 2^32 plus an acceptable value:
  // 4294967616 would become 320 in 32 bits, 4294967776 would become 480, 4294967346 would become
  // 50 and 4294967298 would become 2. In TooLong, a reader that cut the line short would see a
  // valid volume of 5; the line has to be refused whole, while the one after it still counts.
  const CASO casos[] = {
      {"WindowWord", "[pantalla]\nventana = enorme\n", {":2: [pantalla] ventana = 'enorme': wants"}},
      {"WindowTooSmall", "[pantalla]\nventana = 100x50\n", {":2: [pantalla] ventana"}},
      {"ScaleZero", "[pantalla]\nventana = 0\n", {":2: [pantalla] ventana"}},
      {"Scaling", "[pantalla]\nescalado = redondo\n", {":2: [pantalla] escalado"}},
      {"YesOrNo", "[pantalla]\n\ncompleta = quizas\n", {":3: [pantalla] completa = 'quizas'"}},
      {"VolumeAbove", "[sonido]\nvolumen = 150\n", {":2: [sonido] volumen"}},
      {"VolumeWithSign", "[sonido]\nvolumen = 50%\n", {":2: [sonido] volumen"}},
      {"DeadZone", "[mando]\nzona_muerta = -5\n", {":2: [mando] zona_muerta"}},
      {"Model", "[pc]\nmodelo = 8086\n", {":2: [pc] modelo = '8086'"}},
      {"Focus", "[pc]\nsin_foco = duerme\n", {":2: [pc] sin_foco"}},
      {"EmptyFolder", "[ficheros]\nsalon =\n", {":2: [ficheros] salon"}},
      {"KeyName", "[teclas]\narriba = W, Nada\n", {":2: [teclas] arriba", "no key is called 'Nada'"}},
      {"FiveKeys", "[teclas]\narriba = A,B,C,D,E\n", {":2:", "at most four keys"}},
      {"MuteKey", "[teclas]\nsilencio = Boton\n", {":2: [teclas] silencio"}},
      {"UnknownKey", "[pantalla]\ncolor = rojo\n", {":2: no setting 'color' in [pantalla]"}},
      {"UnknownGameKey", "[teclas]\nsalta = Space\n", {":2: no setting 'salta' in [teclas]"}},
      {"UnknownSection", "[colores]\nfondo = 1\n", {":2: no setting 'fondo' in [colores]"}},
      {"NoSection", "volumen = 50\n", {":1: no setting 'volumen' in []"}},
      {"NotASetting", "[sonido]\nesto no es un ajuste\n", {":2: 'esto no es un ajuste' is not a setting"}},
      {"UnclosedSection", "[sonido\nvolumen = 5\n", {":1: '[sonido' is not a setting", ":2: no setting"}},
      {"TooLong",
       "[sonido]\nvolumen = 5" + std::string(400, ' ') + "0\nsilencio = si\n",
       {":2: the line is too long"},
       [](pc::AJUSTES& a) { a.silencio = true; }},
      {"Garbage", std::string("\x01\x02\xff\xfe basura\n\0\0[pc]\n", 19), {":1: '"}},
      // Read as written: a NUL byte costs its own line only, a lone CR ends
      // a line, and a number is judged as written, before it could wrap.
      {"NulByte",
       std::string("[sonido]\nvolu\0men = 5\nsilencio = si\nvolumen = x\n", 49),
       {":2: the line holds a NUL byte; ignored", ":4: [sonido] volumen = 'x'"},
       [](pc::AJUSTES& a) { a.silencio = true; }},
      {"CarriageReturnsOnly",
       "[sonido]\rvolumen = 40\rcolor = 1\r\r[pc]\rsin_foco = sigue",
       {":3: no setting 'color' in [sonido]"},
       [](pc::AJUSTES& a) {
         // The 40 stands on the second CR-ended line, and sin_foco is on the last line, which has
         // no line end at all; both must still be read.
         a.volumen = 40;
         a.parar_sin_foco = false;
       }},
      {"WidthThatWouldWrap", "[pantalla]\nventana = 4294967616x480\n", {":2: [pantalla] ventana = '4294967616x480'"}},
      {"HeightThatWouldWrap", "[pantalla]\nventana = 640x4294967776\n", {":2: [pantalla] ventana"}},
      {"VolumeThatWouldWrap", "[sonido]\nvolumen = 4294967346\n", {":2: [sonido] volumen"}},
      {"ScaleThatWouldWrap", "[pantalla]\nventana = 4294967298\n", {":2: [pantalla] ventana"}},
      // The main menu's keys are its own.
      {"MenuExit", "[teclas]\nizquierda = 4\n", {":2: [teclas] izquierda = '4':", "4 chooses SALIR"}},
      {"MenuNewGame", "[teclas]\narriba = W, 1\n", {"1 chooses PARTIDA NUEVA"}},
      {"MenuCode", "[teclas]\nabajo = 2\n", {"2 chooses JUGAR FASE"}},
      {"MenuMakers", "[teclas]\npausa = k\n", {"K shows the makers' screen"}},
      {"MenuMute", "[teclas]\nsilencio = 3\n", {":2: [teclas] silencio", "3 chooses HALL OF FAME"}},
      // Only a web address names a server: never a file to read or a command.
      {"ServerNotWeb", "[salon_mundial]\nservidor = file:///etc/passwd\n", {":2: [salon_mundial] servidor"}},
      {"ServerBare", "[salon_mundial]\nservidor = salon.example.org\n", {"wants an address starting with 'https://'"}},
      {"SeveralInOneFile",
       "\n[sonido]\nvolumen = x\nvolumen = 40\r\nfoo = 1\n[pc]\nmodelo=Pentium/90\n",
       {":3: [sonido] volumen = 'x'", ":5: no setting 'foo' in [sonido]"},
       [](pc::AJUSTES& a) {
         a.volumen = 40;
         a.pc = pc::PC_EPOCA::PENTIUM_90;
       }},
  };
  // All cases share one process, so this also checks that a start goes back to the defaults: the
  // silencio set by TooLong must not show in the case after it.
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::string dicho = arranca_con_texto(c.texto);
    for (const std::string& m : c.mensajes) EXPECT_NE(dicho.find(m), std::string::npos) << dicho;
    EXPECT_NE(dicho.find("zumbel.ini:"), std::string::npos) << "the file is named";
    pc::AJUSTES esperado;
    c.queda(esperado);
    // Comparing the whole table, not just the setting named, also catches a bad line that spills
    // into another setting.
    EXPECT_EQ(describe(pc::ajustes()), describe(esperado));
  }
}

TEST_F(AJUSTES_LEIDOS, AFileThatCannotBeReadIsNamedAndTheDefaultsServe) {
  std::filesystem::create_directory("carpeta.ini");
  // The owner may read and write the FIFO, so its refusal comes from what it is and not from its
  // permissions.
  ASSERT_EQ(mkfifo("tuberia.ini", 0600), 0);
  // A valid volume comes before the padding. The file must be refused as a whole, without taking
  // the lines that came before the limit.
  std::ofstream("enorme.ini") << "[sonido]\nvolumen = 5\n" << std::string(100000, ';') << "\n";
  // The messages are matched as pieces, so the system's error text may go on after the part given
  // here.
  struct CASO {
    std::string fichero, mensaje;
  } const casos[] = {
      {"/no/existe/zumbel.ini", "/no/existe/zumbel.ini: cannot read the settings (No such file"},
      {(carpeta.ruta / "carpeta.ini").string(), "carpeta.ini: cannot read the settings (Is a directory"},
      // Each of these would hold the start for ever if opened or read as a
      // file: a FIFO in its opening, the devices in an endless read.
      {(carpeta.ruta / "tuberia.ini").string(), "tuberia.ini: cannot read the settings (not a regular file)"},
      {"/dev/zero", "/dev/zero: cannot read the settings (not a regular file)"},
      {"/dev/full", "/dev/full: cannot read the settings (not a regular file)"},
      {"/dev/urandom", "/dev/urandom: cannot read the settings (not a regular file)"},
      {(carpeta.ruta / "enorme.ini").string(), "enorme.ini: cannot read the settings (larger than a settings file"},
  };
  for (const CASO& c : casos) {
    std::string dicho = arranca_con(c.fichero);
    EXPECT_NE(dicho.find(c.mensaje), std::string::npos) << dicho;
    EXPECT_EQ(describe(pc::ajustes()), describe(pc::AJUSTES()));
    EXPECT_EQ(pc::ajustes().carpeta, "") << "no state is kept beside a file that is not there";
  }
}

TEST_F(AJUSTES_LEIDOS, EverySettingIsTaken) {
  // The text also mixes the accepted spellings: si, yes and 1 for true, names in any case, both
  // comment signs, and a second [pantalla] section that adds to the first without resetting it.
  std::string dicho = arranca_con_texto(
      "; a comment\n# another\n[pantalla]\nventana = 1024x768\ncompleta = si\nescalado = entero\nrecordar = no\n"
      "[teclas]\narriba = W, keypad8\nabajo = s\nizquierda = A\nderecha = D\nacelera = Equals\ndecelera = Minus\n"
      "abandona = Backspace\npausa = RCtrl\nsilencio =\n"
      "[mando]\nactivo = no\nzona_muerta = 40\n[sonido]\nvolumen = 30\nsilencio = yes\nrecordar_silencio = 1\n"
      "[pc]\nmodelo = 386dx/25\nsin_foco = sigue\n[ficheros]\nsalon = /tmp/salon\ncapturas = fotos\n"
      "[pantalla]\naviso_pausa = si\ncontraste = Alto\n[inicio]\nintro = no\nsaltar_intro = si\n"
      "[grabacion]\nsiempre = si\n[salon_mundial]\nservidor = HTTPS://salon.example.org/\n");
  EXPECT_EQ(dicho, "");
  const pc::AJUSTES& a = pc::ajustes();
  EXPECT_EQ(a.ancho, 1024);
  EXPECT_EQ(a.alto, 768);
  EXPECT_TRUE(a.pantalla_completa);
  EXPECT_EQ(a.escalado, pc::ESCALADO::ENTERO);
  EXPECT_FALSE(a.recordar_ventana);
  // The first index follows the order of the actions, arriba being 0, and the second the keys
  // given for it. W and keypad 8 fill two places; a 0 marks a place with no key.
  EXPECT_EQ(a.teclas[0][0], 0x11);
  EXPECT_EQ(a.teclas[0][1], 0x48);
  EXPECT_EQ(a.teclas[0][2], 0);
  // Index 7 is pausa. Right Ctrl shares scan code 0x1D with the left one and is told apart by the
  // added 0x100.
  EXPECT_EQ(a.teclas[7][0], 0x11D);
  // An empty value is accepted here and means no mute key, whereas an empty salon is refused as a
  // bad line.
  EXPECT_EQ(a.tecla_silencio, 0);
  EXPECT_FALSE(a.mando);
  EXPECT_EQ(a.zona_muerta, 40);
  EXPECT_EQ(a.volumen, 30);
  // This is silencio of [sonido]; the one of [teclas] is a key. A setting is known by section and
  // name together.
  EXPECT_TRUE(a.silencio);
  EXPECT_TRUE(a.recordar_silencio);
  EXPECT_EQ(a.pc, pc::PC_EPOCA::I386DX_25);
  EXPECT_FALSE(a.parar_sin_foco);
  EXPECT_EQ(a.carpeta_salon, "/tmp/salon");
  EXPECT_EQ(a.carpeta_capturas, "fotos");
  EXPECT_TRUE(a.aviso_pausa);
  EXPECT_TRUE(a.contraste_alto);
  EXPECT_FALSE(a.intro);
  EXPECT_TRUE(a.saltar_intro);
  EXPECT_TRUE(a.grabar_siempre);
  // The scheme is recognised in any case, but the address is kept as it was written.
  EXPECT_EQ(a.servidor_salon, "HTTPS://salon.example.org/");
  EXPECT_EQ(a.carpeta, carpeta.ruta.string());
}

// What a recording carries: every value written as text and set back over
// the defaults gives the same settings; a setting or value the file could
// not hold is refused, and the settings stay as they were.
TEST_F(AJUSTES_LEIDOS, SettingsWrittenAsTextAreSetBackAsTheyWere) {
  arranca_con_texto(
      "[pantalla]\nventana = 1024x768\ncompleta = si\nescalado = entero\n[teclas]\narriba = W, Keypad8\n"
      "pausa = RCtrl\nsilencio =\n[mando]\nzona_muerta = 40\n[pc]\nmodelo = pentium/90\nsin_foco = sigue\n"
      "[ficheros]\nsalon = /tmp/otra\n[inicio]\nintro = no\nsaltar_intro = si\n");
  const std::string leidos = describe(pc::ajustes());
  // Taken before the next start, which drops the values read from the file.
  const std::vector<pc::interno::AJUSTE_ESCRITO> escritos = pc::interno::ajustes_escritos(false);
  ASSERT_EQ(escritos.size(), pc::tabla_de_ajustes().size());
  // Only the intro's settings change the program's path: a recording holds them.
  std::string del_camino;
  for (const pc::interno::AJUSTE_ESCRITO& e : pc::interno::ajustes_escritos(true))
    del_camino += "[" + e.seccion + "] " + e.clave + " = " + e.valor + "\n";
  EXPECT_EQ(del_camino, "[inicio] intro = no\n[inicio] saltar_intro = si\n");
  arranca_con("");
  // Without this difference, setting the values back would prove nothing, since the defaults would
  // already match.
  ASSERT_NE(describe(pc::ajustes()), leidos);
  std::string por_que;
  for (const pc::interno::AJUSTE_ESCRITO& e : escritos)
    EXPECT_TRUE(pc::interno::pon_ajuste(e, por_que))
        << e.seccion << ' ' << e.clave << " = " << e.valor << ": " << por_que;
  EXPECT_EQ(describe(pc::ajustes()), leidos);

  // 101 is one past the top of the range, 8086 is not among the models, and eco is not in the
  // table. The reasons carry no file name or line number, as no file is involved.
  struct CASO {
    pc::interno::AJUSTE_ESCRITO ajuste;
    const char* por_que;
  } const malos[] = {
      {{"sonido", "volumen", "101"}, "[sonido] volumen = '101': wants a whole number from 0 to 100"},
      {{"pc", "modelo", "8086"}, "wants '386DX/25', '486DX/33', '486DX2/66' or 'Pentium/90'"},
      {{"sonido", "eco", "si"}, "no setting 'eco' in [sonido]"},
  };
  for (const CASO& c : malos) {
    EXPECT_FALSE(pc::interno::pon_ajuste(c.ajuste, por_que));
    EXPECT_NE(por_que.find(c.por_que), std::string::npos) << por_que;
    // The settings in force here differ from the defaults, so a refusal that reset them would show
    // as well.
    EXPECT_EQ(describe(pc::ajustes()), leidos);
  }
}

TEST_F(AJUSTES_LEIDOS, TheShippedExampleIsReadSilentlyAndChangesNothing) {
  std::string dicho = arranca_con(ZUMBEL_FUENTE "/docs/zumbel.ini.ejemplo");
  EXPECT_EQ(dicho, "");
  EXPECT_EQ(describe(pc::ajustes()), describe(pc::AJUSTES()));
}

TEST_F(AJUSTES_LEIDOS, TheFileIsLookedForInTheUsersConfigFolder) {
  unsetenv("ZUMBEL_AJUSTES");
  std::filesystem::create_directories("config/zumbel");
  setenv("XDG_CONFIG_HOME", (carpeta.ruta / "config").c_str(), 1);
  // Not there: not a word, the defaults.
  ::testing::internal::CaptureStderr();
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The folder is known even though no file is in it yet, unlike a file named in ZUMBEL_AJUSTES
  // that is missing, which leaves carpeta empty.
  EXPECT_EQ(pc::ajustes().carpeta, (carpeta.ruta / "config/zumbel").string());
  // There: read.
  std::ofstream("config/zumbel/zumbel.ini") << "[sonido]\nvolumen = 7\n";
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  EXPECT_EQ(pc::ajustes().volumen, 7);
  // With no XDG_CONFIG_HOME, under the home folder.
  unsetenv("XDG_CONFIG_HOME");
  // Copied into a string because the pointer from getenv may no longer hold once setenv changes
  // HOME.
  std::string casa = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", carpeta.ruta.c_str(), 1);
  std::filesystem::create_directories(".config/zumbel");
  std::ofstream(".config/zumbel/zumbel.ini") << "[sonido]\nvolumen = 9\n";
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  // 9 and not 7 shows that the file under the home folder was read, not the one left in config.
  EXPECT_EQ(pc::ajustes().volumen, 9);
  // TearDown does not touch HOME, so it is put back here for the tests that follow.
  setenv("HOME", casa.c_str(), 1);
}

TEST(AJUSTES_TECLAS, KeysAreKnownByTheirNamesInAnyCase) {
  EXPECT_EQ(pc::posicion_tecla("w"), 0x11);
  EXPECT_EQ(pc::posicion_tecla("SPACE"), 0x39);
  // The arrow and keypad 8 share scan code 0x48; the arrow carries the added 0x100.
  EXPECT_EQ(pc::posicion_tecla("Up"), 0x148);
  EXPECT_EQ(pc::posicion_tecla("keypad8"), 0x48);
  EXPECT_EQ(pc::posicion_tecla("F11"), 0x57);
  // The name of an action in the settings is not the name of a key, and 0 means no such key.
  EXPECT_EQ(pc::posicion_tecla("Arriba"), 0);
  EXPECT_EQ(pc::posicion_tecla(""), 0);
}

}  // namespace
