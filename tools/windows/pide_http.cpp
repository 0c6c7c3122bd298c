// The Windows build's libcurl at work: fetches one address and prints the
// answer's body, then the library's version line on standard error, so the
// Wine test sees that it links, resolves, connects and speaks TLS through
// Windows's own Schannel, as the world hall of fame's client will.
//   pide_http.exe <address>
#include <curl/curl.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

size_t escribe(char* datos, size_t, size_t largo, void*) { return std::fwrite(datos, 1, largo, stdout); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pide_http <address>\n");
    return 2;
  }
  // The body's bytes as they came, and lines ending as the test reads them.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  CURL* c = curl_easy_init();
  if (!c) return 1;
  curl_easy_setopt(c, CURLOPT_URL, argv[1]);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, escribe);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
  const CURLcode r = curl_easy_perform(c);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", curl_version());
  if (r != CURLE_OK) std::fprintf(stderr, "curl %d: %s\n", static_cast<int>(r), curl_easy_strerror(r));
  curl_easy_cleanup(c);
  curl_global_cleanup();
  return r == CURLE_OK ? 0 : 1;
}
