// Wall textures and ghost pictures drawn as text: a colour key, then the
// pixels one character each. Written as 16-bit palette indices, row by row.
#include <cstdio>
#include <map>

#include "datos_fuentes.h"

namespace datos {

namespace {
std::string fichero_fantasma(const std::string& carpeta, int n);
std::string fichero_textura(const std::string& carpeta, int n);
DIBUJO lee_dibujo(const std::string& fichero, int lado);
}  // namespace

namespace {

bool es_comentario(const std::string& t) { return !t.empty() && t[0] == ';'; }

bool esta_en_blanco(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

// "color <c> <n>": one printable character other than space and ';', and a
// palette index 0-15, then optionally a comment after ';'.
void lee_color(const std::string& fichero, const LINEA_FUENTE& l, std::map<char, int>& clave) {
  const std::string& t = l.texto;
  const char* aviso = "se espera \"color <carácter> <0-15>\"";
  if (t.size() < 9 || t.compare(0, 6, "color ") != 0 || t[7] != ' ') falla(fichero, l.numero, aviso);
  const char c = t[6];
  if (c <= ' ' || c > '~' || c == ';') falla(fichero, l.numero, aviso);
  std::size_t i = 8;
  while (i < t.size() && t[i] == ' ') ++i;
  int valor = 0, cifras = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && cifras < 3) valor = 10 * valor + (t[i++] - '0'), ++cifras;
  while (i < t.size() && t[i] == ' ') ++i;
  if (cifras == 0 || (i < t.size() && t[i] != ';')) falla(fichero, l.numero, aviso);
  if (valor > 15) falla(fichero, l.numero, "el color " + std::to_string(valor) + " no existe: valen 0 a 15");
  if (clave.count(c)) falla(fichero, l.numero, std::string("el carácter '") + c + "' ya tiene color");
  clave[c] = valor;
}

}  // namespace

namespace {

// Reads a picture of lado x lado pixels: "color <c> <n>" lines giving each
// character its palette index, then the line "dibujo" and lado lines of
// lado characters. ';' starts a comment line.
DIBUJO lee_dibujo(const std::string& fichero, int lado) {
  const std::vector<LINEA_FUENTE> lineas = lee_lineas(fichero);
  std::map<char, int> clave;
  std::size_t k = 0;
  for (; k < lineas.size(); ++k) {
    const LINEA_FUENTE& l = lineas[k];
    if (es_comentario(l.texto) || esta_en_blanco(l.texto)) continue;
    if (l.texto == "dibujo") break;
    lee_color(fichero, l, clave);
  }
  if (k == lineas.size()) falla(fichero, 0, "falta la línea \"dibujo\" antes de los píxeles");
  if (clave.empty()) falla(fichero, lineas[k].numero, "no hay ninguna línea \"color\" antes del dibujo");
  ++k;

  DIBUJO dibujo;
  for (; k < lineas.size() && static_cast<int>(dibujo.size()) < lado; ++k) {
    const LINEA_FUENTE& l = lineas[k];
    if (static_cast<int>(l.texto.size()) != lado)
      falla(fichero, l.numero,
            "la fila tiene " + std::to_string(l.texto.size()) + " píxeles, deben ser " + std::to_string(lado));
    std::vector<int> fila;
    for (int j = 0; j < lado; ++j) {
      auto color = clave.find(l.texto[j]);
      if (color == clave.end())
        falla(fichero, l.numero,
              std::string("el carácter '") + l.texto[j] + "' de la columna " + std::to_string(j) + " no tiene color");
      fila.push_back(color->second);
    }
    dibujo.push_back(fila);
  }
  if (static_cast<int>(dibujo.size()) < lado)
    falla(fichero, lineas.back().numero,
          "faltan filas: hay " + std::to_string(dibujo.size()) + ", deben ser " + std::to_string(lado));
  for (; k < lineas.size(); ++k)
    if (!es_comentario(lineas[k].texto) && !esta_en_blanco(lineas[k].texto))
      falla(fichero, lineas[k].numero, "sobran filas después del dibujo");
  return dibujo;
}

}  // namespace

namespace {

std::string fichero_textura(const std::string& carpeta, int n) {
  char nombre[40];
  std::snprintf(nombre, sizeof nombre, "/texturas/textura%02d.txt", n);
  return carpeta + nombre;
}

}  // namespace

namespace {

std::string fichero_fantasma(const std::string& carpeta, int n) {
  char nombre[40];
  std::snprintf(nombre, sizeof nombre, "/fantasmas/fantasma%d.txt", n);
  return carpeta + nombre;
}

}  // namespace

std::vector<DIBUJO> lee_texturas(const std::string& carpeta) {
  std::vector<DIBUJO> texturas;
  for (int n = 0; n < NIVELES; ++n) texturas.push_back(lee_dibujo(fichero_textura(carpeta, n), LADO_TEXTURA));
  return texturas;
}

std::vector<DIBUJO> lee_fantasmas(const std::string& carpeta) {
  std::vector<DIBUJO> fantasmas;
  for (int n = 0; n < FANTASMAS; ++n) fantasmas.push_back(lee_dibujo(fichero_fantasma(carpeta, n), LADO_FANTASMA));
  return fantasmas;
}

}  // namespace datos
