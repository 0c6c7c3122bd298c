// The documents that list the player's settings, written from the settings'
// table: the example file, the README's table, the manual's section and the
// JSON the page will read. `zumbel_datos ajustes <root>` rewrites them under
// <root>; in the README and the manual only between their marks.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datos_fuentes.h"
#include "platform/ajustes_tabla.h"

namespace datos {

namespace {

using pc::AJUSTE;

// entre_marcas looks for these four texts exactly, line break included. Changing one here means
// changing it in the README or the manual as well, or the next run stops there.
const char* const MARCA_README = "<!-- settings: written by `zumbel_datos ajustes .` from the settings' table -->\n";
const char* const FIN_README = "<!-- end of settings -->\n";
const char* const MARCA_MANUAL = ".\\\" settings: written by `zumbel_datos ajustes .` from the settings' table\n";
const char* const FIN_MANUAL = ".\\\" end of settings\n";

// Words of `texto` in lines of at most `ancho` characters, each begun by
// `prefijo`.
std::string en_lineas(const std::string& texto, const std::string& prefijo, std::size_t ancho = 76) {
  std::istringstream palabras(texto);
  std::string r, linea, p;
  while (palabras >> p) {
    // The width counts the prefix and the joining space but not the line break. With "; " in
    // front, a line of 70 characters and a word of 4 make 2 + 70 + 1 + 4 = 77, over 76, so the
    // word starts a new line. A word too long for any line is not cut: it gets a line to itself.
    if (!linea.empty() && prefijo.size() + linea.size() + 1 + p.size() > ancho) {
      r += prefijo + linea + "\n";
      linea.clear();
    }
    linea += (linea.empty() ? "" : " ") + p;
  }
  if (!linea.empty()) r += prefijo + linea + "\n";
  return r;
}

std::string nombres_de_teclas(const char* abre, const char* cierra) {
  std::string r;
  for (const char* n : pc::nombres_de_teclas()) r += (r.empty() ? "" : ", ") + std::string(abre) + n + cierra;
  return r;
}

std::string ejemplo() {
  std::string r =
      "; ZUM-BEL's settings. Copy this file to ~/.config/zumbel/zumbel.ini (or\n"
      "; $XDG_CONFIG_HOME/zumbel/zumbel.ini) and change what you like; every\n"
      "; value below is the default, so this file as it stands changes nothing.\n"
      "; A line the game cannot take is named on standard error with its number\n"
      "; and keeps its default; the game always starts.\n"
      "; Yes and no: si / no (also yes, true, on, 1 and false, off, 0).\n";
  // Goes section by section and picks out each one's settings, so the order of the sections rules
  // here and in the manual. A setting whose section is not in the list would be left out of both,
  // though the README and the JSON, which walk the table itself, would still show it.
  for (const pc::SECCION_AJUSTES& s : pc::secciones_de_ajustes()) {
    r += "\n[" + std::string(s.nombre) + "]\n" + en_lineas(s.nota, "; ");
    if (std::string(s.nombre) == "teclas") r += en_lineas("Key names: " + nombres_de_teclas("", "") + ".", "; ");
    for (const AJUSTE& a : pc::tabla_de_ajustes()) {
      if (std::string(a.seccion) != s.nombre) continue;
      r += en_lineas(std::string(a.ayuda) + " Takes " + pc::valores_admitidos(a, "", "") + ".", "; ");
      if (a.defecto_windows) r += "; On Windows the default is " + std::string(a.defecto_windows) + ".\n";
      // The value comes from defecto_aqui, whereas the other documents print a.defecto. An empty
      // default leaves the line ending at the equals sign, with no trailing space.
      r += std::string(a.clave) + " =" + (*pc::defecto_aqui(a) ? " " : "") + pc::defecto_aqui(a) + "\n";
    }
  }
  return r;
}

std::string tabla_readme() {
  std::string r = "| Section | Setting | Default | Values | What it does |\n|---|---|---|---|---|\n";
  std::string anterior;
  for (const AJUSTE& a : pc::tabla_de_ajustes()) {
    // The section is named only on the first row of a run of settings that share it. Settings of
    // one section therefore need to stand together in the table, or its name appears again further
    // down.
    std::string seccion = anterior == a.seccion ? "" : "`[" + std::string(a.seccion) + "]`";
    anterior = a.seccion;
    // Appended rather than prefixed: GCC 12 sees a false overlap in `"`" + std::string`.
    std::string defecto = "none";
    // An empty default keeps the word "none"; otherwise the assignment replaces it with the value
    // in backquotes. a.defecto must not be null, but a.defecto_windows may be, and then nothing is
    // added.
    if (*a.defecto) (defecto = "`").append(a.defecto).append("`");
    if (a.defecto_windows) defecto += " (Windows: `" + std::string(a.defecto_windows) + "`)";
    r += "| " + seccion + " | `" + a.clave + "` | " + defecto + " | " + pc::valores_admitidos(a, "`", "`") + " | " +
         a.ayuda + " |\n";
  }
  return r + "\nKeys are named " + nombres_de_teclas("`", "`") + ", in any case.\n";
}

// Text as the manual's source must hold it; \1 and \2 around a word make
// it bold.
std::string roff(const std::string& texto) {
  std::string r;
  for (char c : texto) {
    // A backslash starts an escape in roff, so a literal one is written \e; a plain hyphen may be
    // typeset as a hyphen, so \- asks for a minus that can be copied as typed.
    if (c == '\\') r += "\\e";
    else if (c == '-') r += "\\-";
    else if (c == '\1') r += "\\fB";
    else if (c == '\2') r += "\\fR";
    else r += c;
  }
  // A line that begins with a dot or an apostrophe is taken as a roff request and not printed. The
  // zero-width \& in front prevents that: ".ini" becomes "\&.ini".
  if (!r.empty() && (r[0] == '.' || r[0] == '\'')) r = "\\&" + r;
  return r;
}

std::string seccion_manual() {
  std::string r =
      ".SH SETTINGS\n"
      "Every setting is a line\n"
      ".IB name \" = \" value\n"
      "in its section of\n"
      ".IR zumbel.ini ;\n"
      "a line the game cannot take is named on standard error with its number\n"
      "and keeps its default.\n"
      "Yes and no are written\n"
      ".BR si \" or \" no\n"
      "(also yes, true, on, 1 and false, off, 0).\n";
  for (const pc::SECCION_AJUSTES& s : pc::secciones_de_ajustes()) {
    r += ".SS [" + std::string(s.nombre) + "]\n" + roff(s.nota) + "\n";
    if (std::string(s.nombre) == "teclas") r += "Keys are named " + roff(nombres_de_teclas("", "")) + ".\n";
    for (const AJUSTE& a : pc::tabla_de_ajustes()) {
      if (std::string(a.seccion) != s.nombre) continue;
      r += ".TP\n.B " + std::string(a.clave) + "\n" + roff(a.ayuda) + "\n";
      // The bold marks go in as \1 and \2 because the whole text still passes through roff. Font
      // escapes put in at this point would have their backslashes escaped and be printed as text.
      r += "Takes " + roff(pc::valores_admitidos(a, "\1", "\2")) + "; ";
      r += *a.defecto ? "the default is \\fB" + roff(a.defecto) + "\\fR" : "none by default";
      if (a.defecto_windows) r += " (on Windows \\fB" + roff(a.defecto_windows) + "\\fR)";
      r += ".\n";
    }
  }
  return r;
}

std::string json(const std::string& texto) {
  std::string r = "\"";
  // The bytes are taken as unsigned so that those of accented letters, 0x80 and up, don't count as
  // negative and fall into the control character branch. They are copied as they are.
  for (unsigned char c : texto) {
    if (c == '"' || c == '\\') r += std::string("\\") + static_cast<char>(c);
    else if (c < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", c);
      r += u;
    } else r += static_cast<char>(c);
  }
  return r + "\"";
}

const char* clase(pc::CLASE_AJUSTE c) {
  // There is no default case, so a compiler that warns about switches can point out a new class
  // that has no word here. The words become the "clase" values in the JSON.
  switch (c) {
    case pc::CLASE_AJUSTE::LOGICO: return "logico";
    case pc::CLASE_AJUSTE::ENTERO: return "entero";
    case pc::CLASE_AJUSTE::ELECCION: return "eleccion";
    case pc::CLASE_AJUSTE::TECLA: return "tecla";
    case pc::CLASE_AJUSTE::TECLAS: return "teclas";
    case pc::CLASE_AJUSTE::CARPETA: return "carpeta";
    case pc::CLASE_AJUSTE::DIRECCION: return "direccion";
    case pc::CLASE_AJUSTE::VENTANA: return "ventana";
  }
  return "";
}

std::string ajustes_json() {
  std::string r = "{\n  \"secciones\": [\n";
  bool primero = true;
  for (const pc::SECCION_AJUSTES& s : pc::secciones_de_ajustes()) {
    // JSON allows no comma after the last item, so each item but the first puts one before itself.
    // primero has to be set again before each list.
    r += std::string(primero ? "" : ",\n") + "    {\"nombre\": " + json(s.nombre) + ", \"nota\": " + json(s.nota) + "}";
    primero = false;
  }
  r += "\n  ],\n  \"ajustes\": [\n";
  primero = true;
  for (const AJUSTE& a : pc::tabla_de_ajustes()) {
    r += std::string(primero ? "" : ",\n") + "    {\"seccion\": " + json(a.seccion) + ", \"clave\": " + json(a.clave) +
         ", \"clase\": " + json(clase(a.clase)) + ", \"miembro\": " + json(a.miembro);
    // The limits are written only for these two classes, and the options below only when there are
    // some, so a reader of the JSON must expect those keys to be absent. defecto_windows, in
    // contrast, is always there, as null when not set.
    if (a.clase == pc::CLASE_AJUSTE::ENTERO || a.clase == pc::CLASE_AJUSTE::VENTANA)
      r += ", \"minimo\": " + std::to_string(a.minimo) + ", \"maximo\": " + std::to_string(a.maximo);
    if (!a.opciones.empty()) {
      r += ", \"opciones\": [";
      for (std::size_t i = 0; i < a.opciones.size(); ++i) r += (i ? ", " : "") + json(a.opciones[i].palabra);
      r += "]";
    }
    r += ", \"defecto\": " + json(a.defecto) +
         ", \"defecto_windows\": " + (a.defecto_windows ? json(a.defecto_windows) : "null") +
         ", \"ayuda\": " + json(a.ayuda) + ", \"cambia_el_camino\": " + (a.cambia_el_camino ? "true" : "false") + "}";
    primero = false;
  }
  r += "\n  ],\n  \"teclas\": [";
  primero = true;
  for (const char* n : pc::nombres_de_teclas()) {
    r += (primero ? "" : ", ") + json(n);
    primero = false;
  }
  return r + "]\n}\n";
}

std::string lee_todo(const std::string& fichero) {
  // Binary mode keeps the line breaks as stored, so the parts outside the marks go back unchanged.
  std::ifstream f(fichero, std::ios::binary);
  if (!f) falla(fichero, 0, "no se puede leer");
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The file with what lies between its two marks replaced.
std::string entre_marcas(const std::string& fichero, const char* marca, const char* fin, const std::string& nuevo) {
  const std::string texto = lee_todo(fichero);
  std::size_t a = texto.find(marca), b = texto.find(fin);
  // The lines below need two real positions in the right order, so they count on falla not
  // returning.
  if (a == std::string::npos || b == std::string::npos || b < a)
    falla(fichero, 0, std::string("faltan las marcas de los ajustes: ") + marca);
  // Moving past the opening mark keeps both marks in the result, which lets the next run find them
  // again. The new text has to end with a line break, as both callers' texts do, to leave the
  // closing mark on its own line.
  a += std::string(marca).size();
  return texto.substr(0, a) + nuevo + texto.substr(b);
}

void escribe(const std::string& fichero, const std::string& texto) {
  escribe_fichero(fichero, BYTES(texto.begin(), texto.end()));
}

}  // namespace

void haz_ajustes(const std::string& raiz) {
  // Everything is made before the first file is written.
  const std::string readme = entre_marcas(raiz + "/README.md", MARCA_README, FIN_README, tabla_readme());
  const std::string manual = entre_marcas(raiz + "/packaging/zumbel.6", MARCA_MANUAL, FIN_MANUAL, seccion_manual());
  // Both files with marks have been read and checked by now, so a missing mark stops the run
  // before anything is written.
  escribe(raiz + "/docs/zumbel.ini.ejemplo", ejemplo());
  escribe(raiz + "/README.md", readme);
  escribe(raiz + "/packaging/zumbel.6", manual);
  escribe(raiz + "/src/platform/web/ajustes.json", ajustes_json());
}

}  // namespace datos
