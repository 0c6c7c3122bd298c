// Our INI reader (the Windows build's and the page's) against the system's
// inih it stands in for: every text, well formed or not, gives the same
// calls to the handler and the same answer, so a zumbel.ini means the
// same on every system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Ours, under other names beside the system's.
#define ini_parse propio_ini_parse
#define ini_parse_stream propio_ini_parse_stream
#define ini_parse_string propio_ini_parse_string
#include "../../src/platform/puerto/lector_ini.cpp"
#undef ini_parse
#undef ini_parse_stream
#undef ini_parse_string

extern "C" int ini_parse_string(const char* texto, ini_handler manejador, void* usuario);

namespace {

// What a reading gave: each call as "[section] name=value", the answer last.
std::vector<std::string> lectura(int (*lee)(const char*, ini_handler, void*), const std::string& texto) {
  std::vector<std::string> dicho;
  auto toma = [](void* u, const char* seccion, const char* nombre, const char* valor) -> int {
    auto& d = *static_cast<std::vector<std::string>*>(u);
    d.push_back(std::string("[") + seccion + "] " + nombre + "=" + valor);
    // A handler may refuse a line: the answer names the first refused.
    return std::string(nombre) != "rechazada";
  };
  const int respuesta = lee(texto.c_str(), toma, &dicho);
  dicho.push_back("answer " + std::to_string(respuesta));
  return dicho;
}

TEST(LECTOR_INI, ReadsEveryTextAsTheSystemsInih) {
  const std::string largo(230, 'x');
  const char* const textos[] = {
      "",
      "[pantalla]\nventana = 2\nrecordar=no\n",
      "\xEF\xBB\xBF[sonido]\nvolumen = 40\n",
      "; a comment\n# another\n[a]\nb : c\n",
      "[a]\nb = c ; said after\nd = e;f\n",
      "[a]\nb = one\n  two\n\tthree\n",
      "  [a]\n  b = c\n",
      "[a]\r\nb = c\r\n\r\n",
      "[sin cierre\nb = c\n",
      "[a]\nnothing here\nb = c\nagain nothing\n",
      "[a]\nrechazada = 1\nb = c\nrechazada = 2\n",
      "[a]\nb =\nc = \n = d\n",
      "[a]\n[]\nb = c\n[ x y ]\nd = e\n",
      "no section = yes\n",
      "[a]\nb = c\n  continued before any name\n[d]\n  e\n",
  };
  for (const char* t : textos) {
    SCOPED_TRACE(t);
    EXPECT_EQ(lectura(propio_ini_parse_string, t), lectura(ini_parse_string, t));
  }
  // Past the line's length, and names longer than inih keeps.
  for (const std::string& t :
       {"[a]\nb = " + largo + "\nc = d\n", "[" + std::string(80, 's') + "]\n" + std::string(70, 'n') + " = v\n"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(lectura(propio_ini_parse_string, t), lectura(ini_parse_string, t));
  }
}

}  // namespace
