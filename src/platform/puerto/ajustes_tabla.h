// Every setting of zumbel.ini, declared once: the settings reader works
// from this table, and the data tool writes the example file, the README's
// table, the manual's section and the page's JSON from it.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "ajustes.h"

namespace pc {

// How a setting's value is written in the file.
enum class CLASE_AJUSTE {
  LOGICO,     // si / no (also yes, true, on, 1 and false, off, 0)
  ENTERO,     // a whole number within [minimo, maximo]
  ELECCION,   // one of the words in `opciones`
  TECLA,      // one key name, or empty for none
  TECLAS,     // up to TECLAS_POR_ACCION key names separated by commas
  CARPETA,    // a folder, not empty
  DIRECCION,  // an http:// or https:// address, or empty for none
  VENTANA,    // auto, a scale from minimo to maximo, or a size such as 1280x960
};

// A word an ELECCION setting takes, and the value it stands for.
struct OPCION {
  const char* palabra;
  int valor;
};

// The member of AJUSTES a row sets, reached through a small function so
// that a row may name one game key's bindings (`teclas[2]`) as well as a
// whole member. VENTANA sets escala, ancho and alto together (monostate).
using CAMPO_AJUSTE =
    std::variant<std::monostate, bool& (*)(AJUSTES&), int& (*)(AJUSTES&), ESCALADO& (*)(AJUSTES&),
                 PC_EPOCA& (*)(AJUSTES&), std::string& (*)(AJUSTES&), int (&(*)(AJUSTES&))[TECLAS_POR_ACCION]>;

struct AJUSTE {
  const char* seccion;
  const char* clave;
  CLASE_AJUSTE clase;
  CAMPO_AJUSTE campo;
  const char* miembro;                    // the member's name, for people reading the JSON
  int minimo = 0, maximo = 0;             // ENTERO and VENTANA's scale
  std::span<const OPCION> opciones = {};  // ELECCION
  const char* defecto = "";               // as written in the file
  const char* defecto_windows = nullptr;  // when Windows differs
  const char* ayuda = "";                 // one line: what it does
  // True when the setting can change what the program does with the same
  // inputs, so that a recording must carry its value to be played back.
  bool cambia_el_camino = false;
};

// The table, in the order the example file and the README show it.
std::span<const AJUSTE> tabla_de_ajustes();

// A section of the file, in the table's order, and what its settings share.
struct SECCION_AJUSTES {
  const char* nombre;
  const char* nota;
};
std::span<const SECCION_AJUSTES> secciones_de_ajustes();

// The default of a row on the system this program was built for.
const char* defecto_aqui(const AJUSTE& a);

// The names a key may be given in the file, in the keyboard's order.
std::span<const char* const> nombres_de_teclas();

// What a row's value is in these settings, as the file would write it.
std::string valor_como_texto(const AJUSTE& a, const AJUSTES& ajustes);

// The values a row takes, in words, each word quoted between `abre` and
// `cierra` ("'" for messages, "`" for Markdown).
std::string valores_admitidos(const AJUSTE& a, const char* abre, const char* cierra);

}  // namespace pc
