// zumbel_datos: builds the game's ten data files from the readable sources
// in data/, draws PNG previews of them and screenshots of the game for
// people, and the icons the installed game shows on the desktop.
//
//   zumbel_datos datos  <carpeta_fuentes> <carpeta_salida>
//   zumbel_datos vistas <carpeta_fuentes> <carpeta_salida>
//   zumbel_datos partidas <carpeta_fuentes> <fichero_tabla | ->
//   zumbel_datos iconos <carpeta_salida>
//   zumbel_datos ajustes <carpeta_raiz>
//
// The same sources give the same bytes on every run and every machine.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "cuadros.h"
#include "datos_fuentes.h"
#include "datos_partidas.h"

namespace {

constexpr int CUADROS[] = {4, 5, 6, 7, 9};

void prepara_carpeta(const std::string& carpeta) {
  std::error_code error;
  std::filesystem::create_directories(carpeta, error);
  if (!std::filesystem::is_directory(carpeta, error)) datos::falla(carpeta, 0, "no se puede crear la carpeta");
}

std::string zumbel(const std::string& carpeta, int n) { return carpeta + "/zumbel" + std::to_string(n) + ".dat"; }

void haz_datos(const std::string& fuentes, const std::string& salida) {
  // Everything is read and checked before the first file is written, so a
  // bad source leaves the old files as they were.
  const std::vector<datos::NIVEL> niveles = datos::lee_niveles(fuentes);
  const datos::BYTES texturas = datos::registros_dat(datos::lee_texturas(fuentes));
  const datos::BYTES fantasmas = datos::registros_dat(datos::lee_fantasmas(fuentes));
  const datos::BYTES hiscore = datos::hiscore_dat(fuentes);
  const datos::BYTES final = datos::final_dat(datos::lee_final(fuentes), fuentes + "/final.txt");
  datos::BYTES cuadros[10];
  for (int n : CUADROS) {
    cuadros[n] = cuadro_pcx(n, fantasmas);
    if (cuadros[n].empty()) datos::falla(zumbel(salida, n), 0, "el cuadro no se pudo componer");
  }

  prepara_carpeta(salida);
  datos::escribe_fichero(zumbel(salida, 0), datos::registros_dat(niveles));
  datos::escribe_fichero(zumbel(salida, 1), texturas);
  datos::escribe_fichero(zumbel(salida, 2), fantasmas);
  datos::escribe_fichero(zumbel(salida, 3), hiscore);
  for (int n : CUADROS) datos::escribe_fichero(zumbel(salida, n), cuadros[n]);
  datos::escribe_fichero(zumbel(salida, 8), final);
}

// The ten ghosts side by side, each enlarged eight times on a dark grey
// frame, and under each the same picture at its real size on the black maze.
void vista_fantasmas(const std::vector<datos::DIBUJO>& fantasmas, const std::string& fichero) {
  constexpr int ESCALA = 8, LADO = datos::LADO_FANTASMA * ESCALA, HUECO = 12;
  const int ancho = datos::FANTASMAS * (LADO + HUECO) + HUECO;
  const int alto = LADO + 3 * HUECO + 2 * datos::LADO_FANTASMA;
  std::vector<unsigned char> px(static_cast<std::size_t>(ancho) * alto, 8);
  for (int n = 0; n < datos::FANTASMAS; ++n) {
    const int x0 = HUECO + n * (LADO + HUECO);
    for (int i = 0; i < LADO; ++i)
      for (int j = 0; j < LADO; ++j)
        px[static_cast<std::size_t>(HUECO + i) * ancho + x0 + j] =
            static_cast<unsigned char>(fantasmas[n][i / ESCALA][j / ESCALA]);
    // Real size, on a black strip as in the maze.
    const int yb = LADO + 2 * HUECO;
    for (int i = -4; i < datos::LADO_FANTASMA + 4; ++i)
      for (int j = -4; j < LADO + 4; ++j) px[static_cast<std::size_t>(yb + i) * ancho + x0 + j] = 0;
    const int xr = x0 + (LADO - datos::LADO_FANTASMA) / 2;
    for (int i = 0; i < datos::LADO_FANTASMA; ++i)
      for (int j = 0; j < datos::LADO_FANTASMA; ++j)
        px[static_cast<std::size_t>(yb + i) * ancho + xr + j] = static_cast<unsigned char>(fantasmas[n][i][j]);
  }
  if (!datos::escribe_png16(fichero, ancho, alto, px)) datos::falla(fichero, 0, "no se puede escribir");
}

void haz_vistas(const std::string& fuentes, const std::string& salida) {
  const std::vector<datos::NIVEL> niveles = datos::lee_niveles(fuentes);
  const std::vector<datos::DIBUJO> texturas = datos::lee_texturas(fuentes);
  const std::vector<datos::DIBUJO> fantasmas = datos::lee_fantasmas(fuentes);
  prepara_carpeta(salida);
  for (int n = 0; n < datos::NIVELES; ++n) {
    char nombre[32];
    std::snprintf(nombre, sizeof nombre, "/nivel%02d.png", n);
    const std::string fichero = salida + nombre;
    // The game draws four of the nine ghosts at random; the preview shows a
    // different fixed four on every level.
    const int elegidos[4] = {n % 9, (n + 2) % 9, (n + 4) % 9, (n + 7) % 9};
    if (!datos::escribe_png16(fichero, 640, 480, datos::dibuja_nivel(niveles[n], texturas[n], fantasmas, elegidos)))
      datos::falla(fichero, 0, "no se puede escribir");
  }
  vista_fantasmas(fantasmas, salida + "/fantasmas.png");
  const datos::BYTES zumbel2 = datos::registros_dat(fantasmas);
  for (int n : CUADROS) {
    const std::string fichero = salida + "/cuadro" + std::to_string(n) + ".png";
    if (!vista_cuadro_png(n, zumbel2, fichero)) datos::falla(fichero, 0, "no se puede escribir");
  }
  datos::haz_pantallas(fuentes, salida);
}

// Plays every level with the game's own ghosts, writes the table of what
// it measured ("-": standard output) and fails when a level breaks a bound.
int haz_partidas(const std::string& fuentes, const std::string& tabla) {
  const std::vector<datos::NIVEL> niveles = datos::lee_niveles(fuentes);
  std::vector<datos::MEDIDAS> medidas;
  for (const datos::NIVEL& n : niveles) medidas.push_back(datos::mide_nivel(n));
  const std::string texto = datos::tabla_partidas(medidas);
  if (tabla == "-") std::fputs(texto.c_str(), stdout);
  else datos::escribe_fichero(tabla, datos::BYTES(texto.begin(), texto.end()));
  const std::vector<std::string> faltas = datos::faltas_de_juego(medidas);
  for (const std::string& f : faltas) std::fprintf(stderr, "%s/niveles/%s\n", fuentes.c_str(), f.c_str());
  return faltas.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "iconos") == 0) {
    prepara_carpeta(argv[2]);
    datos::haz_iconos(argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "ajustes") == 0) {
    datos::haz_ajustes(argv[2]);
    return 0;
  }
  if (argc != 4 || (std::strcmp(argv[1], "datos") != 0 && std::strcmp(argv[1], "vistas") != 0 &&
                    std::strcmp(argv[1], "partidas") != 0)) {
    std::fprintf(stderr,
                 "uso: zumbel_datos datos <carpeta_fuentes> <carpeta_salida>\n"
                 "     zumbel_datos vistas <carpeta_fuentes> <carpeta_salida>\n"
                 "     zumbel_datos partidas <carpeta_fuentes> <fichero_tabla | ->\n"
                 "     zumbel_datos iconos <carpeta_salida>\n"
                 "     zumbel_datos ajustes <carpeta_raiz>\n");
    return 1;
  }
  if (std::strcmp(argv[1], "partidas") == 0) return haz_partidas(argv[2], argv[3]);
  if (std::strcmp(argv[1], "datos") == 0) haz_datos(argv[2], argv[3]);
  else haz_vistas(argv[2], argv[3]);
  return 0;
}
