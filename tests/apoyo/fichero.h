// Shared by every test folder and the benchmarks: a file's whole contents,
// as text, as bytes or as 16-bit samples, and a file written afresh with
// exactly these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// "" (or nothing) when the file cannot be read.
inline std::string lee_fichero(const std::filesystem::path& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<unsigned char> lee_bytes(const std::filesystem::path& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The 16-bit samples of a sound file in the machine's byte order, as SDL's
// disk audio driver writes them.
inline std::vector<std::int16_t> lee_muestras(const std::filesystem::path& fichero) {
  std::ifstream f(fichero, std::ios::binary);
  std::vector<std::int16_t> m;
  std::int16_t s;
  while (f.read(reinterpret_cast<char*>(&s), sizeof s)) m.push_back(s);
  return m;
}

inline void escribe_fichero(const std::filesystem::path& fichero, const std::string& bytes) {
  std::ofstream f(fichero, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline void escribe_bytes(const std::filesystem::path& fichero, const std::vector<unsigned char>& bytes) {
  std::ofstream f(fichero, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
