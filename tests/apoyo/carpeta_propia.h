// A folder of its own for one test, made the current folder while the test
// runs: the game reads and writes its data files where it is started.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoyo/fichero.h"

struct CARPETA_PROPIA {
  std::filesystem::path ruta, anterior;

  // Makes zumbel-<parte>-<process>-<test> in the temporary folder, empty,
  // and enters it.
  void entra(const std::string& parte) {
    namespace fs = std::filesystem;
    ruta = fs::temp_directory_path() / ("zumbel-" + parte + "-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(ruta);
    fs::create_directories(ruta);
    anterior = fs::current_path();
    fs::current_path(ruta);
  }
  // Back to the folder the test started in; its own goes with all it holds,
  // also when the test left it read-only.
  void sal() {
    namespace fs = std::filesystem;
    fs::current_path(anterior);
    std::error_code e;
    fs::permissions(ruta, fs::perms::owner_all, fs::perm_options::add, e);
    fs::remove_all(ruta, e);
  }
};
