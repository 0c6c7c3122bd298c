// The world hall of fame's sender, over libcurl. A build without libcurl
// (or without the JSON reader) keeps the games on disk and sends nothing.
#include "salon_mundial.h"

#include <cstdio>
#include <string>

#include "nota_titulo.h"
#include "repeticion_interna.h"

#ifdef ZUMBEL_CON_CURL

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>
#include <vector>

#include "ficheros.h"
#include "sistema.h"

namespace pc::interno {

namespace {

namespace fs = std::filesystem;

constexpr long CONEXION_S = 10;    // to reach the server at all
constexpr long RESPUESTA_S = 180;  // a queue of replays on a busy server
// An unreachable server is tried again after 30 s, then after twice as
// long each time, up to every 10 minutes.
constexpr auto REINTENTO = std::chrono::seconds(30);
constexpr auto REINTENTO_MAXIMO = std::chrono::minutes(10);
constexpr std::size_t TAMANYO_MAXIMO = 1 << 20;  // what the server takes

struct ENVIO {
  std::string fichero;  // among the pending ones; "" when it could not be kept
  std::string bytes;
};

std::mutex cerrojo;
std::condition_variable aviso;
std::deque<ENVIO> cola;
std::atomic<bool> parar{false};
std::thread hilo;
std::string servidor;
std::string pendientes;
unsigned numero = 0;
// What the last failure said: the same one again goes unsaid.
std::string ultimo_fallo;

// Text from the server for the terminal: no control characters.
std::string limpio(const std::string& s) {
  std::string r;
  for (char c : s.substr(0, 200)) r += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  return r;
}

void di(const std::string& texto, const std::string& nota) {
  std::fprintf(stderr, "ZUM-BEL: %s\n", texto.c_str());
  std::fflush(stderr);
  pon_nota_titulo(nota);
}

std::size_t recoge(char* datos, std::size_t, std::size_t n, void* destino) {
  auto* s = static_cast<std::string*>(destino);
  if (s->size() < 64 * 1024) s->append(datos, std::min<std::size_t>(n, 64 * 1024 - s->size()));
  return n;
}

// Aborts a transfer in progress when the game ends.
int sigue(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return parar.load() ? 1 : 0; }

// Sends one game: true when the server answered for it (kept or refused),
// false when it must be sent again later.
bool envia(const ENVIO& e) {
  CURL* c = curl_easy_init();
  if (!c) return false;
  std::string respuesta;
  char error[CURL_ERROR_SIZE] = "";
  std::string url = servidor;
  while (!url.empty() && url.back() == '/') url.pop_back();
  url += "/api/partidas";
  curl_slist* cabeceras = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, CONEXION_S);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, RESPUESTA_S);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, e.bytes.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(e.bytes.size()));
  curl_easy_setopt(c, CURLOPT_USERAGENT, "ZUM-BEL");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recoge);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &respuesta);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, sigue);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode r = curl_easy_perform(c);
  long estado = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &estado);
  curl_slist_free_all(cabeceras);
  curl_easy_cleanup(c);
  if (parar.load()) return false;
  const std::string donde = e.fichero.empty() ? "memory" : e.fichero;
  // Only a verdict lets a game go: kept (201) or refused (422, or too
  // large). Anything else (busy, down, a wrong address) keeps it pending.
  if (r != CURLE_OK || (estado != 201 && estado != 422 && estado != 413)) {
    const std::string por_que =
        r != CURLE_OK ? (*error ? error : curl_easy_strerror(r)) : "it answered " + std::to_string(estado);
    const std::string dicho = "the world hall of fame at " + servidor + " cannot take the game now (" +
                              limpio(por_que) + "); it is kept in " + donde + " and sent again later.";
    // A server down for hours fills no log: each new reason once.
    if (dicho != ultimo_fallo) di(dicho, "world hall of fame: not reached, kept");
    ultimo_fallo = dicho;
    return false;
  }
  ultimo_fallo.clear();
  nlohmann::json j = nlohmann::json::parse(respuesta, nullptr, false);
  if (estado == 201 && j.is_object()) {
    const std::string nombre = j.value("nombre", std::string("?"));
    const long long puntos = j.value("puntos", 0LL);
    std::string puesto = "kept";
    if (j.contains("puesto") && j["puesto"].is_number_integer())
      puesto = "number " + std::to_string(j["puesto"].get<long long>());
    di("the world hall of fame at " + servidor + ": " + limpio(nombre) + " with " + std::to_string(puntos) +
           " points is " + puesto + ".",
       "world hall of fame: " + puesto);
  } else if (j.is_object() && j.value("motivo", std::string()) == "duplicate") {
    // Sent before by a run that ended before the answer came.
    di("the world hall of fame at " + servidor + " holds this game already.", "world hall of fame: kept");
  } else {
    std::string por_que = j.is_object() ? j.value("explicacion", std::string()) : std::string();
    if (por_que.empty()) por_que = "it answered " + std::to_string(estado);
    di("the world hall of fame at " + servidor + " refused the game: " + limpio(por_que) + ".",
       "world hall of fame: refused");
  }
  return true;
}

void trabaja() {
  std::unique_lock<std::mutex> l(cerrojo);
  std::chrono::seconds espera = REINTENTO;
  while (true) {
    aviso.wait(l, [] { return parar.load() || !cola.empty(); });
    if (parar.load()) return;
    const ENVIO e = cola.front();
    const std::size_t en_cola = cola.size();
    l.unlock();
    const bool hecho = envia(e);
    l.lock();
    if (hecho) {
      cola.pop_front();
      std::error_code no;
      if (!e.fichero.empty()) fs::remove(e.fichero, no);
      espera = REINTENTO;
      continue;
    }
    // A game ended meanwhile is a reason to try again at once.
    if (aviso.wait_for(l, espera, [en_cola] { return parar.load() || cola.size() > en_cola; }) && parar.load()) return;
    espera = std::min<std::chrono::seconds>(espera * 2, REINTENTO_MAXIMO);
  }
}

// A pending game as an earlier run left it: only a regular file the server
// would take (a FIFO or a device put in the folder would hold up the start).
bool lee_pendiente(const std::string& fichero, std::string& bytes) {
  ARCHIVO* f = abre_archivo(fichero.c_str());
  if (!f) return false;
  const long largo = largo_archivo(f);
  const bool cabe = largo >= 0 && static_cast<unsigned long>(largo) <= TAMANYO_MAXIMO;
  if (cabe) {
    bytes.assign(static_cast<std::size_t>(largo), '\0');
    bytes.resize(lee_archivo(f, bytes.data(), bytes.size()));
  }
  cierra_archivo(f);
  return cabe;
}

// Called by the recorder as a game with a name ends: kept, then queued.
void al_cortar(const std::string& corte) {
  if (corte.size() > TAMANYO_MAXIMO) {
    di("the game is larger than a world hall of fame takes; it is not sent.", "world hall of fame: too large");
    return;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  const std::string fichero =
      pendientes + "/partida-" + std::to_string(ms.count()) + "-" + std::to_string(++numero) + ".zrec";
  const std::string temporal = fichero + ".parcial";
  bool guardado = false;
  {
    std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
    f << corte;
    f.close();
    guardado = f.good() && reemplaza_fichero(temporal, fichero);
  }
  if (!guardado) {
    std::error_code no;
    fs::remove(temporal, no);
  }
  std::lock_guard<std::mutex> l(cerrojo);
  cola.push_back({guardado ? fichero : std::string(), corte});
  aviso.notify_all();
}

void acaba() {
  {
    std::lock_guard<std::mutex> l(cerrojo);
    parar = true;
    aviso.notify_all();
  }
  if (hilo.joinable()) hilo.join();
  al_cortar_partida = nullptr;
}

}  // namespace

void salon_mundial_arranca(const std::string& direccion, const std::string& carpeta) {
  if (hilo.joinable()) return;
  servidor = direccion;
  pendientes = carpeta + "/pendientes";
  if (!crea_carpeta(carpeta) || !crea_carpeta(pendientes))
    std::fprintf(stderr, "ZUM-BEL: the folder %s cannot be made; games are sent but not kept meanwhile.\n",
                 pendientes.c_str());
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    std::fprintf(stderr, "ZUM-BEL: the network cannot be used; no game is sent to %s.\n", direccion.c_str());
    return;
  }
  // What an earlier run could not send goes first, oldest first.
  std::vector<std::string> viejos;
  std::error_code e;
  for (const auto& f : fs::directory_iterator(pendientes, e))
    if (f.path().extension() == ".zrec") viejos.push_back(f.path().string());
  std::sort(viejos.begin(), viejos.end());
  for (const std::string& f : viejos) {
    std::string bytes;
    if (lee_pendiente(f, bytes)) cola.push_back({f, std::move(bytes)});
  }
  parar = false;
  al_cortar_partida = al_cortar;
  hilo = std::thread(trabaja);
  std::atexit(acaba);
}

}  // namespace pc::interno

#else

namespace pc::interno {

void salon_mundial_arranca(const std::string& direccion, const std::string&) {
  static bool dicho = false;
  if (dicho) return;
  dicho = true;
  std::fprintf(stderr, "ZUM-BEL: this build has no network client; no game is sent to %s (runs are still recorded).\n",
               direccion.c_str());
}

}  // namespace pc::interno

#endif
