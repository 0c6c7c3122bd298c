// The routes: a recording submitted and verified, the world table as JSON
// and as a page, each kept recording, the versions accepted, and the
// browser's game on /jugar/. Nothing here outlives a request but the
// count of replays running: every other state is in the database.
#include "servidor.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "comun/globales.h"
#include "nombres.h"

namespace salon {

namespace {

using nlohmann::json;

// 1 MiB; httplib refuses a longer body before the submission handler sees it.
constexpr std::size_t GRABACION_MAXIMA = 1 << 20;
constexpr int ESPERA_TURNO_S = 30;  // a submission waits this long for a replay to free up

// 64-bit FNV-1a, the product wrapping at 64 bits, as 16 zero-padded hex digits and a terminator.
// It names both recordings and data files.
std::string fnv(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ULL;
  char s[17];
  std::snprintf(s, sizeof s, "%016" PRIx64, h);
  return s;
}

std::string fecha_utc() {
  // gmtime_r fills a local tm; gmtime's shared one could be overwritten by another request thread.
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char s[32];
  std::strftime(s, sizeof s, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return s;
}

std::string version_programa() {
  char s[16];
  std::snprintf(s, sizeof s, "%.2f", static_cast<double>(zumbel::version));
  return s;
}

// The replays running at once, bounded.
class TURNOS {
 public:
  explicit TURNOS(int n) : libres_(n) {}
  // False when no turn came free in time. Each true must be paired with exactly one deja, or the
  // bound shrinks for as long as the server runs.
  bool toma(std::chrono::seconds espera) {
    std::unique_lock<std::mutex> l(m_);
    if (!cv_.wait_for(l, espera, [&] { return libres_ > 0; })) return false;
    --libres_;
    return true;
  }
  void deja() {
    {
      // The inner block frees the lock before the notify, so the woken thread does not stall on
      // it.
      std::lock_guard<std::mutex> l(m_);
      ++libres_;
    }
    cv_.notify_one();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int libres_;
};

// dump throws on a string that is not UTF-8, so the game's name bytes must go through cp437_a_utf8
// or a_hex first.
void responde(httplib::Response& res, int estado, const json& j) {
  res.status = estado;
  res.set_content(j.dump(), "application/json; charset=utf-8");
}

// The database's own message goes to stderr only; the client gets a general one.
void sin_base(httplib::Response& res, const SIN_BASE& e) {
  std::fprintf(stderr, "zumbel_salon: %s\n", e.what());
  res.set_header("Retry-After", "5");
  responde(res, 503,
           {{"motivo", "database"},
            {"explicacion", "the hall of fame's database is not answering now; send the game again in a moment"}});
}

std::string direccion_de(const httplib::Request& req, bool tras_proxy) {
  if (tras_proxy && req.has_header("X-Forwarded-For")) {
    std::string v = req.get_header_value("X-Forwarded-For");
    // A proxy appends the address it saw, so only the last item is its word; those before it may
    // be the client's own. From "a, b" this takes "b". An empty item or one of 64 characters or
    // more falls back to the connection's address.
    std::size_t coma = v.rfind(',');
    std::string ultima = coma == std::string::npos ? v : v.substr(coma + 1);
    while (!ultima.empty() && ultima.front() == ' ') ultima.erase(0, 1);
    if (!ultima.empty() && ultima.size() < 64) return ultima;
  }
  return req.remote_addr;
}

// The name goes out twice: readable, and as hex that keeps the exact bytes.
json entrada_json(const ENTRADA& e) {
  return {{"nombre", cp437_a_utf8(e.nombre)}, {"nombre_cp437", a_hex(e.nombre)}, {"puntos", e.puntos}};
}

// The data files replays run over, by their fingerprints as recordings name them.
json datos_aceptados(const std::string& carpeta) {
  // Read once, when sirve starts: a file replaced later keeps its old fingerprint here until a
  // restart.
  json d = json::object();
  for (int n = 0; n < 10; ++n) {
    std::string f = "zumbel" + std::to_string(n) + ".dat";
    std::ifstream in(std::filesystem::path(carpeta) / f, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    d[f] = fnv(bytes);
  }
  return d;
}

// A signal handler gets no context of its own, so the running server is reached through this
// pointer, null whenever none is listening.
httplib::Server* en_marcha = nullptr;
void al_recibir_senal(int) {
  if (en_marcha) en_marcha->stop();
}

}  // namespace

// The handlers hold references to this function's locals, which is sound because listen_after_bind
// blocks here until the server stops. Returns 0 after a stop, 1 when it could not begin serving.
int sirve(const OPCIONES& o, ALMACEN& almacen) {
  httplib::Server servidor;
  TURNOS turnos(o.verificaciones);
  std::atomic<bool> aviso_dado{false};
  const json aceptadas = {{"programa", {version_programa()}}, {"formato", {1}}, {"datos", datos_aceptados(o.datos)}};
  // What holds a replay, for whoever runs or tests the server.
  const json limites = {{"cpu_s", o.limites.cpu_s},
                        {"memoria_mb", limite_de_memoria() ? json(o.limites.memoria_mb) : json(nullptr)},
                        {"muro_s", o.limites.muro_s},
                        {"fichero_kb", o.limites.fichero_kb}};

  // Enough threads that the clients waiting for a replay's turn never
  // hold up the table's readers.
  const int hilos = std::max(16, 4 * o.verificaciones);
  // httplib takes ownership of the pool. Eight replays give 32 threads; up to four, the floor of
  // 16 holds.
  servidor.new_task_queue = [hilos] { return new httplib::ThreadPool(static_cast<std::size_t>(hilos)); };
  servidor.set_payload_max_length(GRABACION_MAXIMA);
  servidor.set_read_timeout(10, 0);
  servidor.set_write_timeout(10, 0);
  servidor.set_keep_alive_timeout(5);
  servidor.set_keep_alive_max_count(100);

  // The cheap refusals come first, by rate and then by fingerprint, so that a turn and a replay
  // are spent only on a recording that passed both.
  servidor.Post("/api/partidas", [&](const httplib::Request& req, httplib::Response& res) {
    try {
      const std::string direccion = direccion_de(req, o.tras_proxy);
      if (o.envios_por_minuto > 0 &&
          !almacen.admite_envio(direccion, static_cast<long long>(std::time(nullptr)), o.envios_por_minuto)) {
        res.set_header("Retry-After", "60");
        return responde(res, 429,
                        {{"motivo", "too-many"},
                         {"explicacion", "this address sent " + std::to_string(o.envios_por_minuto) +
                                             " games in the last minute; send the next one a little later"}});
      }
      // Catches only the same bytes sent again. The same game in a different file, or two copies
      // arriving together, are left for guarda to settle below.
      const std::string huella = fnv(req.body);
      if (almacen.existe(huella))
        return responde(res, 422, {{"motivo", "duplicate"}, {"explicacion", "this recording is already in the table"}});
      if (!turnos.toma(std::chrono::seconds(ESPERA_TURNO_S))) {
        res.set_header("Retry-After", "10");
        return responde(res, 503, {{"motivo", "busy"}, {"explicacion", "every replay is busy; send it again later"}});
      }
      VEREDICTO v;
      try {
        v = verifica(req.body, o.limites);
      } catch (...) {
        turnos.deja();
        throw;
      }
      // Given back before the database work, so a slow store does not hold up other replays.
      turnos.deja();
      // The exchange lets one thread through, once in the server's life. The notices bring their
      // own line ends, so the format adds none.
      if (!v.avisos.empty() && !aviso_dado.exchange(true))
        std::fprintf(stderr, "zumbel_salon: the replays say: %s", v.avisos.c_str());
      // The server's failure and not the recording's, hence 500 where the other verdicts get 422.
      if (v.motivo == MOTIVO::INTERNO) {
        std::fprintf(stderr, "zumbel_salon: a replay could not run: %s\n", v.explicacion.c_str());
        return responde(res, 500, {{"motivo", "internal"}, {"explicacion", v.explicacion}});
      }
      if (v.motivo != MOTIVO::ACEPTADA) {
        json r = {{"motivo", clave_de(v.motivo)}, {"explicacion", v.explicacion}};
        // What this server replays, for a recording it cannot.
        if (v.motivo == MOTIVO::OTROS_DATOS || v.motivo == MOTIVO::OTRA_VERSION) r["acepta"] = aceptadas;
        return responde(res, 422, r);
      }

      PARTIDA_GUARDADA p;
      p.nombre = v.entrada.nombre;
      p.puntos = v.entrada.puntos;
      p.nivel = v.nivel;
      p.pasadas = v.pasadas;
      p.programa = v.programa;
      p.huella = huella;
      // What makes two recordings the same game, whatever their bytes: seed, name, score, passes
      // and level. Seed S, name ABCDE, 1200 points, 3400 passes and level 7 give
      // S:4142434445:1200:3400:7. The name is in hex so that a colon in it cannot pass for a
      // separator.
      p.juego = v.semilla + ":" + a_hex(v.entrada.nombre) + ":" + std::to_string(v.entrada.puntos) + ":" +
                std::to_string(v.pasadas) + ":" + std::to_string(v.nivel);
      json tabla = json::array();
      for (const ENTRADA& e : v.tabla) tabla.push_back(entrada_json(e));
      p.tabla = tabla.dump();
      p.direccion = direccion;
      p.fecha = fecha_utc();
      p.grabacion = req.body;
      std::optional<long long> id = almacen.guarda(p);
      if (!id)
        return responde(res, 422, {{"motivo", "duplicate"}, {"explicacion", "this game is already in the table"}});
      json r = entrada_json(v.entrada);
      r["id"] = *id;
      r["nivel"] = v.nivel;
      r["pasadas"] = v.pasadas;
      r["programa"] = v.programa;
      r["fecha"] = p.fecha;
      r["tabla"] = tabla;
      r["repeticion"] = "/api/partidas/" + std::to_string(*id) + ".zrec";
      // The game is kept: a database lost just now costs only its rank.
      try {
        // Without the inner catch the outer one would answer 503 and ask for a game that is
        // already stored to be sent again.
        r["puesto"] = almacen.puesto(*id, v.entrada.puntos);
      } catch (const SIN_BASE&) { r["puesto"] = nullptr; }
      responde(res, 201, r);
    } catch (const SIN_BASE& e) { sin_base(res, e); }
  });

  // Shared by the JSON table and the page. Text that is no number, or one too big for an int,
  // gives 10; 0 becomes 1 and 5000 becomes 1000.
  auto mejores = [&](const httplib::Request& req) {
    int n = 10;
    if (req.has_param("n")) {
      try {
        n = std::stoi(req.get_param_value("n"));
      } catch (...) { n = 10; }
    }
    return almacen.mejores(std::clamp(n, 1, 1000));
  };

  servidor.Get("/api/salon", [&](const httplib::Request& req, httplib::Response& res) {
    try {
      json filas = json::array();
      int puesto = 0;
      for (const FILA& f : mejores(req)) {
        filas.push_back({{"puesto", ++puesto},
                         {"id", f.id},
                         {"nombre", cp437_a_utf8(f.nombre)},
                         {"nombre_cp437", a_hex(f.nombre)},
                         {"puntos", f.puntos},
                         {"nivel", f.nivel},
                         {"fecha", f.fecha},
                         {"repeticion", "/api/partidas/" + std::to_string(f.id) + ".zrec"}});
      }
      responde(res, 200, {{"salon", filas}});
    } catch (const SIN_BASE& e) { sin_base(res, e); }
  });

  servidor.Get("/", [&](const httplib::Request& req, httplib::Response& res) {
    try {
      res.set_content(pagina_salon(mejores(req)), "text/html; charset=utf-8");
    } catch (const SIN_BASE& e) { sin_base(res, e); }
  });

  // Eighteen digits at most always fit a long long, so stoll cannot throw here; a longer id does
  // not match the route.
  servidor.Get(R"(/api/partidas/(\d{1,18})\.zrec)", [&](const httplib::Request& req, httplib::Response& res) {
    try {
      auto g = almacen.grabacion(std::stoll(req.matches[1].str()));
      if (!g) return responde(res, 404, {{"motivo", "not-found"}, {"explicacion", "no such game"}});
      res.set_content(*g, "application/octet-stream");
    } catch (const SIN_BASE& e) { sin_base(res, e); }
  });

  servidor.Get("/api/version", [&](const httplib::Request&, httplib::Response& res) {
    json r = aceptadas;
    r["limites"] = limites;
    responde(res, 200, r);
  });

  if (!o.web.empty() && !servidor.set_mount_point("/jugar", o.web)) {
    std::fprintf(stderr, "zumbel_salon: the page's folder %s cannot be served\n", o.web.c_str());
    return 1;
  }

  // Handlers catch only SIN_BASE; other exceptions end here as a JSON 500.
  servidor.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    responde(res, 500, {{"motivo", "internal"}, {"explicacion", "the server failed on this request"}});
  });

  int puerto = o.puerto;
  // bind_to_any_port gives the port chosen, or a negative number on failure; the other branch sets
  // -1 to share the same check.
  if (puerto == 0) {
    puerto = servidor.bind_to_any_port(o.direccion);
  } else if (!servidor.bind_to_port(o.direccion, puerto)) {
    puerto = -1;
  }
  if (puerto < 0) {
    std::fprintf(stderr, "zumbel_salon: cannot listen on %s:%d\n", o.direccion.c_str(), o.puerto);
    return 1;
  }
  // Set before the handlers are installed, so a signal arriving at once finds the server.
  en_marcha = &servidor;
  std::signal(SIGTERM, al_recibir_senal);
  std::signal(SIGINT, al_recibir_senal);
  // A client that hangs up during a write would otherwise end the whole process.
  std::signal(SIGPIPE, SIG_IGN);
  std::printf("zumbel_salon: listening on http://%s:%d/\n", o.direccion.c_str(), puerto);
  // Flushed because stdout into a pipe is held back, and with port 0 this line is how a caller
  // learns the port.
  std::fflush(stdout);
  servidor.listen_after_bind();
  // Cleared before servidor is destroyed, so a late signal does not reach a dead object.
  en_marcha = nullptr;
  return 0;
}

}  // namespace salon
