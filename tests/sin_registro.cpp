// Linked into every test program: one run by hand, outside ctest, keeps
// its messages out of the log in the home of whoever runs it, as the test
// command does. A test that looks at the log names its own.
#include <cstdlib>

namespace {

const bool sin_registro = [] {
  setenv("ZUMBEL_REGISTRO", "", 0);  // unless the runner named one
  return true;
}();

}  // namespace
