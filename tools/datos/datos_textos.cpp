// The hall of fame the game starts with, and the scrambled ending text.
#include <climits>
#include <cstdio>

#include "datos_fuentes.h"
#include "show/clave_final.h"

namespace datos {

namespace {

// Only a ';' in the first column marks a comment; with a space before it the line is read as data.
// Only the hall of fame uses this, so in final.txt a line starting with ';' is text like the rest.
bool es_comentario(const std::string& t) { return !t.empty() && t[0] == ';'; }

// The letters of the ending that are not plain ASCII, as UTF-8 code points
// and their code page 437 bytes.
struct LETRA {
  // Matched as a whole code point, so a letter written as a base letter plus a combining accent is
  // not found here.
  char32_t unicode;
  unsigned char cp437;
};
constexpr LETRA LETRAS[] = {
    {U'á', 0xA0}, {U'é', 0x82}, {U'í', 0xA1}, {U'ó', 0xA2}, {U'ú', 0xA3}, {U'ñ', 0xA4},
    {U'Ñ', 0xA5}, {U'¡', 0xAD}, {U'¿', 0xA8}, {U'ü', 0x81}, {U'Ü', 0x9A}, {U'É', 0x90},
    {U'ç', 0x87}, {U'Ç', 0x80}, {U'«', 0xAE}, {U'»', 0xAF}, {U'º', 0xA7}, {U'ª', 0xA6},
};

}  // namespace

// ---- hall of fame ---------------------------------------------------------

// data/hiscore.txt: ten lines "NOMBRE puntos", best first; ';' comments.
BYTES hiscore_dat(const std::string& carpeta) {
  const std::string fichero = carpeta + "/hiscore.txt";
  BYTES bytes;
  int entradas = 0;
  // Starts at the largest long so that the first entry passes the order check whatever its score.
  long anterior = LONG_MAX;
  int ultima_linea = 0;
  for (const LINEA_FUENTE& l : lee_lineas(fichero)) {
    // Kept for skipped lines too, so that a file with too few entries is reported at its last
    // line.
    ultima_linea = l.numero;
    const std::string& t = l.texto;
    if (es_comentario(t) || t.find_first_not_of(' ') == std::string::npos) continue;
    if (entradas == 10) falla(fichero, l.numero, "sobran entradas: la tabla tiene 10");
    // Seven is the shortest entry: five characters of name, one space and one digit. The check
    // comes first because the code below reads t[0] to t[5] directly.
    if (t.size() < 7 || t[5] != ' ')
      falla(fichero, l.numero, "se espera \"NOMBR puntos\": cinco letras, espacio, puntos");
    for (int i = 0; i < 5; ++i)
      if (!((t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= '0' && t[i] <= '9')))
        falla(fichero, l.numero, "el nombre debe tener cinco mayúsculas o cifras");
    std::size_t i = 5;
    while (i < t.size() && t[i] == ' ') ++i;
    long puntos = 0;
    int cifras = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      puntos = 10 * puntos + (t[i++] - '0');
      // Nine digits, leading zeros included, reach at most 999999999, which fits in a signed
      // 32-bit number, so the sum cannot overflow.
      if (++cifras > 9) falla(fichero, l.numero, "puntuación demasiado grande");
    }
    // Stopping before the end of the line means something follows the digits: "ABCDE 120 " with
    // its trailing space fails, and so does "ABCDE -5", which has no digit at the sign.
    if (cifras == 0 || i != t.size()) falla(fichero, l.numero, "la puntuación debe ser un número entero");
    // Equal scores may follow each other; only a rise is refused.
    if (puntos > anterior) falla(fichero, l.numero, "las puntuaciones deben ir de mayor a menor");
    anterior = puntos;
    // A record is the five name bytes, a 0 that ends the name, and the score as pon32 writes it.
    for (int k = 0; k < 5; ++k) bytes.push_back(static_cast<unsigned char>(t[k]));
    bytes.push_back(0);
    pon32(bytes, puntos);
    ++entradas;
  }
  if (entradas < 10)
    falla(fichero, ultima_linea, "faltan entradas: hay " + std::to_string(entradas) + ", deben ser 10");
  return bytes;
}

// ---- ending text ----------------------------------------------------------

std::vector<std::string> lee_final(const std::string& carpeta) {
  const std::string fichero = carpeta + "/final.txt";
  // Only empty lines at the end are dropped. Those in the middle stay and count towards the 10 to
  // 20 lines.
  std::vector<LINEA_FUENTE> lineas = lee_lineas(fichero);
  while (!lineas.empty() && lineas.back().texto.empty()) lineas.pop_back();  // blank lines at the end
  std::vector<std::string> texto;
  for (const LINEA_FUENTE& l : lineas) {
    const std::string& t = l.texto;
    std::string linea;
    for (std::size_t i = 0; i < t.size();) {
      // One UTF-8 character.
      const unsigned char b = static_cast<unsigned char>(t[i]);
      // Both are set by the first byte: its top bits give the length and the rest start the code
      // point. The last branch counts on falla not returning, as it sets neither.
      char32_t u;
      int largo;
      if (b < 0x80) u = b, largo = 1;
      else if ((b & 0xE0) == 0xC0) u = b & 0x1F, largo = 2;
      else if ((b & 0xF0) == 0xE0) u = b & 0x0F, largo = 3;
      else if ((b & 0xF8) == 0xF0) u = b & 0x07, largo = 4;
      else falla(fichero, l.numero, "el texto no es UTF-8 válido");
      // Must come before the loop below, which reads the following bytes without looking at the
      // length of the line.
      if (i + largo > t.size()) falla(fichero, l.numero, "el texto no es UTF-8 válido");
      for (int k = 1; k < largo; ++k) {
        const unsigned char s = static_cast<unsigned char>(t[i + k]);
        if ((s & 0xC0) != 0x80) falla(fichero, l.numero, "el texto no es UTF-8 válido");
        // Each following byte adds six bits. For 'ñ', bytes C3 B1, u starts as 3 and becomes 3 *
        // 64 + 0x31 = 0xF1, which LETRAS turns into the single byte 0xA4.
        u = (u << 6) | (s & 0x3F);
      }
      i += largo;
      // Control characters, tabs among them, fall through to the table and are refused there.
      if (u >= 0x20 && u < 0x7F) {
        linea.push_back(static_cast<char>(u));
        continue;
      }
      bool hallada = false;
      for (const LETRA& letra : LETRAS)
        if (letra.unicode == u) linea.push_back(static_cast<char>(letra.cp437)), hallada = true;
      if (!hallada) {
        char codigo[16];
        std::snprintf(codigo, sizeof codigo, "U+%04X", static_cast<unsigned>(u));
        falla(fichero, l.numero, std::string("el carácter ") + codigo + " no está en la pantalla de texto");
      }
    }
    // Measured after the conversion, so an accented letter counts as one character although it
    // takes two bytes in the source.
    if (linea.size() > 79)
      falla(fichero, l.numero, "la línea tiene " + std::to_string(linea.size()) + " caracteres; caben 79");
    texto.push_back(linea);
  }
  if (texto.size() < 10 || texto.size() > 20)
    falla(fichero, 0, "el texto tiene " + std::to_string(texto.size()) + " líneas; deben ser de 10 a 20");
  return texto;
}

// Turns each line into a record of exactly 256 bytes, so 20 lines give 5120. Lines must be shorter
// than a record; lee_final already holds them to 79.
BYTES final_dat(const std::vector<std::string>& lineas, const std::string& fichero) {
  static_assert(zumbel::CLAVE_FINAL > 0 && zumbel::CLAVE_FINAL < 32768, "the key is a positive 16-bit value");
  BYTES bytes;
  int numero = 0;
  for (const std::string& linea : lineas) {
    ++numero;
    unsigned char registro[256] = {};
    for (std::size_t i = 0; i < linea.size(); ++i) {
      // Each byte grows by its position modulo the key, so equal letters differ along the line:
      // below the key, "AAA" becomes "ABC". Sums wrap at 256, but lines from lee_final stay under
      // it: at most 0xAF + 78 = 253.
      registro[i] = static_cast<unsigned char>(static_cast<unsigned char>(linea[i]) + i % zumbel::CLAVE_FINAL);
      // The ending stops a line at its first 0 byte.
      if (registro[i] == 0) falla(fichero, numero, "con esta clave un byte del texto quedaría a 0");
    }
    bytes.insert(bytes.end(), registro, registro + 256);
  }
  return bytes;
}

}  // namespace datos
