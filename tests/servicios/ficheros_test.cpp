// Files on disk: reading never waits on what a name turns out to be and
// never goes past the length the file had at the open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "apoyo/carpeta_propia.h"
#include "apoyo/fichero.h"
#include "platform/ficheros.h"
#include "platform/plataforma.h"

namespace {

namespace fs = std::filesystem;

class FICHEROS : public ::testing::Test {
 protected:
  void SetUp() override { carpeta_.entra("ficheros"); }
  void TearDown() override { carpeta_.sal(); }
  CARPETA_PROPIA carpeta_;
};

TEST_F(FICHEROS, WhatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("tubo", 0644), 0);
  fs::create_directory("carpeta");
  fs::create_symlink("tubo", "enlace_a_tubo");
  // Opening a FIFO for reading normally blocks until a writer comes, and there is none here, so a
  // waiting open would hang the test. The link is judged by what it points to, and falta is never
  // created.
  for (const char* nombre : {"tubo", "enlace_a_tubo", "carpeta", "/dev/zero", "/dev/urandom", "/dev/full", "falta"}) {
    SCOPED_TRACE(nombre);
    EXPECT_EQ(pc::abre_archivo(nombre), nullptr);
  }
}

TEST_F(FICHEROS, ReadsStopAtTheLengthTheFileHadWhenOpened) {
  std::ofstream("dato") << "0123456789";
  pc::ARCHIVO* a = pc::abre_archivo("dato");
  ASSERT_NE(a, nullptr);
  std::ofstream("dato", std::ios::app) << "mas";  // it grows meanwhile
  EXPECT_EQ(pc::largo_archivo(a), 10);
  char b[32] = {};
  EXPECT_TRUE(pc::situa_archivo(a, 4));
  // From 4 only 10 - 4 = 6 bytes are left, although 32 are asked for and the file now holds 13;
  // the next byte read gives -1.
  EXPECT_EQ(pc::lee_archivo(a, b, sizeof b), 6u);
  EXPECT_EQ(std::string(b, 6), "456789");
  EXPECT_EQ(pc::lee_byte_archivo(a), -1);
  // The length itself is a valid position, the end; 11 and -1 are refused.
  EXPECT_TRUE(pc::situa_archivo(a, 10));
  EXPECT_FALSE(pc::situa_archivo(a, 11));
  EXPECT_FALSE(pc::situa_archivo(a, -1));
  EXPECT_TRUE(pc::situa_archivo(a, 0));
  EXPECT_EQ(pc::lee_byte_archivo(a), '0');
  pc::cierra_archivo(a);
}

}  // namespace
