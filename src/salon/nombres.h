// A hall-of-fame name as people read it: the game's five code page 437
// bytes in UTF-8, and escaped for an HTML page. Called by the handlers;
// a name is never trusted, whatever bytes it holds.
#pragma once

#include <string>

namespace salon {

std::string cp437_a_utf8(const std::string& bytes);
std::string escapa_html(const std::string& utf8);
std::string a_hex(const std::string& bytes);

}  // namespace salon
