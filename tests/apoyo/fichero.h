// Shared by every test folder and the benchmarks: a file's whole contents,
// as text or as bytes, and a file written afresh with exactly these.
#pragma once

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

inline void escribe_fichero(const std::filesystem::path& fichero, const std::string& bytes) {
  std::ofstream f(fichero, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline void escribe_bytes(const std::filesystem::path& fichero, const std::vector<unsigned char>& bytes) {
  std::ofstream f(fichero, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
