// The hall of fame in PostgreSQL, for several server processes sharing it:
// the migrations run under an advisory lock (one process migrates, the
// others wait), a pool of connections, and a connection that broke is
// dropped and opened anew at the next request.
#include <pqxx/pqxx>

#include <mutex>
#include <type_traits>

#include "almacen.h"

namespace salon {

namespace {

constexpr long long CERROJO_MIGRACIONES = 0x5A554D42;  // held while migrating

// Writes each byte as two lower-case digits, high half first: 0x41 becomes "41". Names and
// recordings travel this way because strings are passed as text parameters, which cannot carry a
// zero byte.
std::string a_hex(const std::string& b) {
  static const char* D = "0123456789abcdef";
  std::string h;
  h.reserve(b.size() * 2);
  // The unsigned type matters: a negative char, for a byte from 0x80 up, would index before the
  // start of D.
  for (unsigned char c : b) {
    h += D[c >> 4];
    h += D[c & 15];
  }
  return h;
}

// Reverses a_hex on what encode(..., 'hex') returns: "4f" gives 4 << 4 | 15 = 79. The input must
// be hex digits, as v checks nothing; an odd last digit is ignored.
std::string de_hex(const std::string& h) {
  auto v = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string b;
  b.reserve(h.size() / 2);
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) b += static_cast<char>(v(h[i]) << 4 | v(h[i + 1]));
  return b;
}

class ALMACEN_POSTGRES : public ALMACEN {
 public:
  explicit ALMACEN_POSTGRES(std::string direccion) : direccion_(std::move(direccion)) {
    con([&](pqxx::connection& c) {
      pqxx::work w(c);
      // Must come before the version is read: a process that waited here then sees the version the
      // other one committed and skips its migrations. The end of the transaction frees the lock,
      // after a failure too.
      w.exec_params("SELECT pg_advisory_xact_lock($1)", CERROJO_MIGRACIONES);
      w.exec("CREATE TABLE IF NOT EXISTS esquema (version INTEGER NOT NULL)");
      // An esquema without rows counts as version 0, so migrations start from version 1.
      long long actual = w.exec("SELECT COALESCE(MAX(version), 0) FROM esquema")[0][0].as<long long>();
      for (const MIGRACION& m : migraciones()) {
        if (m.version <= actual) continue;
        for (const char* sql : m.postgres) w.exec(sql);
        w.exec_params("INSERT INTO esquema (version) VALUES ($1)", m.version);
      }
      // New tables and their version rows appear together; a failure before this point leaves
      // neither.
      w.commit();
      // con keeps the result in a variable, so what it runs cannot return void.
      return 0;
    });
  }

  bool existe(const std::string& huella) override {
    return con([&](pqxx::connection& c) {
      pqxx::read_transaction w(c);
      return !w.exec_params("SELECT 1 FROM partidas WHERE huella = $1", huella).empty();
    });
  }

  // huella and juego are both unique, so repeating either raises unique_violation. It is caught
  // inside the function given to con, after w has been rolled back: the caller gets nullopt rather
  // than SIN_BASE, and the connection returns to the pool.
  std::optional<long long> guarda(const PARTIDA_GUARDADA& p) override {
    return con([&](pqxx::connection& c) -> std::optional<long long> {
      try {
        pqxx::work w(c);
        auto r = w.exec_params(
            "INSERT INTO partidas (huella, juego, nombre, puntos, nivel, pasadas, programa, tabla, direccion, fecha,"
            " grabacion) VALUES ($1, $2, decode($3, 'hex'), $4, $5, $6, $7, $8, $9, $10, decode($11, 'hex'))"
            " RETURNING id",
            p.huella, p.juego, a_hex(p.nombre), p.puntos, p.nivel, p.pasadas, p.programa, p.tabla, p.direccion, p.fecha,
            a_hex(p.grabacion));
        long long id = r[0][0].as<long long>();
        // The id leaves only after the commit has succeeded.
        w.commit();
        return id;
      } catch (const pqxx::unique_violation&) { return std::nullopt; }
    });
  }

  std::vector<FILA> mejores(int n) override {
    return con([&](pqxx::connection& c) {
      pqxx::read_transaction w(c);
      auto r = w.exec_params(
          "SELECT id, encode(nombre, 'hex'), puntos, nivel, fecha FROM partidas ORDER BY puntos DESC, id LIMIT $1", n);
      std::vector<FILA> filas;
      for (const auto& f : r)
        filas.push_back({f[0].as<long long>(), de_hex(f[1].as<std::string>()), f[2].as<long long>(), f[3].as<int>(),
                         f[4].as<std::string>()});
      return filas;
    });
  }

  std::optional<std::string> grabacion(long long id) override {
    return con([&](pqxx::connection& c) -> std::optional<std::string> {
      pqxx::read_transaction w(c);
      auto r = w.exec_params("SELECT encode(grabacion, 'hex') FROM partidas WHERE id = $1", id);
      if (r.empty()) return std::nullopt;
      return de_hex(r[0][0].as<std::string>());
    });
  }

  // Counts the games that mejores would list before this one. With 300 (id 5), 200 (id 2) and 200
  // (id 7), the game 7 has two ahead of it and ranks 3.
  long long puesto(long long id, long long puntos) override {
    return con([&](pqxx::connection& c) {
      pqxx::read_transaction w(c);
      return w.exec_params("SELECT COUNT(*) FROM partidas WHERE puntos > $1 OR (puntos = $1 AND id < $2)", puntos,
                           id)[0][0]
                 .as<long long>() +
             1;
    });
  }

  bool admite_envio(const std::string& direccion, long long ahora, int limite) override {
    return con([&](pqxx::connection& c) {
      pqxx::work w(c);
      // Dropping the old rows first lets the count below go without a time condition: at ahora =
      // 1000, notes up to 940 go and 941 still counts.
      w.exec_params("DELETE FROM envios WHERE instante <= $1", ahora - 60);
      long long ya = w.exec_params("SELECT COUNT(*) FROM envios WHERE direccion = $1", direccion)[0][0].as<long long>();
      bool admitido = ya < limite;
      if (admitido) w.exec_params("INSERT INTO envios (direccion, instante) VALUES ($1, $2)", direccion, ahora);
      w.commit();
      return admitido;
    });
  }

 private:
  // Runs `hace` on a pooled connection; a database that does not answer
  // becomes SIN_BASE, and its connection is not given back.
  template <typename F>
  std::invoke_result_t<F, pqxx::connection&> con(F&& hace) {
    // Stays null when no connection is idle. The mutex covers only the list, never a query or the
    // opening of a connection, so requests run side by side.
    std::unique_ptr<pqxx::connection> c;
    {
      std::lock_guard<std::mutex> l(cerrojo_);
      if (!libres_.empty()) {
        c = std::move(libres_.back());
        libres_.pop_back();
      }
    }
    try {
      if (!c || !c->is_open()) c = std::make_unique<pqxx::connection>(direccion_);
      // If this throws, c is destroyed on the way out and its connection closes. The transaction
      // lives inside hace, so it has ended before the connection is given back.
      auto r = hace(*c);
      std::lock_guard<std::mutex> l(cerrojo_);
      libres_.push_back(std::move(c));
      return r;
    } catch (const pqxx::failure& e) {
      throw SIN_BASE(std::string("PostgreSQL: ") + e.what());
    } catch (const std::exception& e) {
      // pqxx reports a lost server in several ways (conversion of an empty
      // result included): never keep the connection that saw it.
      throw SIN_BASE(std::string("PostgreSQL: ") + e.what());
    }
  }

  std::string direccion_;
  std::mutex cerrojo_;
  // Idle connections only; one in use belongs to its request. The list grows to the largest number
  // of requests served at once.
  std::vector<std::unique_ptr<pqxx::connection>> libres_;
};

}  // namespace

std::unique_ptr<ALMACEN> abre_postgres(const std::string& direccion) {
  return std::make_unique<ALMACEN_POSTGRES>(direccion);
}

}  // namespace salon
