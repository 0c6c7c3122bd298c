// The hall of fame in one SQLite file: write-ahead log, a full sync at
// every commit (an acknowledged score outlives a killed server), a pool
// of connections shared by the request threads.
#include <sqlite3.h>

#include <mutex>

#include "almacen.h"

namespace salon {

namespace {

// One prepared statement, finalized on leaving scope. The binders return the object so that calls
// chain into paso; their parameter numbers start at 1, while the column numbers of the readers
// start at 0.
class SENTENCIA {
 public:
  SENTENCIA(sqlite3* db, const char* sql) : db_(db) {
    // A throw here skips the destructor, which loses nothing: a failed prepare leaves s_ null.
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) falla();
  }
  ~SENTENCIA() { sqlite3_finalize(s_); }
  SENTENCIA(const SENTENCIA&) = delete;
  SENTENCIA& operator=(const SENTENCIA&) = delete;
  SENTENCIA& texto(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so v need not outlive the call.
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SENTENCIA& bytes(int i, const std::string& v) {
    sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  SENTENCIA& entero(int i, long long v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  // True while there is a row; a constraint broken gives `restriccion`.
  bool paso(bool* restriccion = nullptr) {
    int r = sqlite3_step(s_);
    if (r == SQLITE_ROW) return true;
    if (r == SQLITE_DONE) return false;
    // The low byte is the primary code, so extended codes such as the one for a UNIQUE clash match
    // too. Without `restriccion`, a broken constraint throws like other errors.
    if (restriccion && (r & 0xff) == SQLITE_CONSTRAINT) {
      *restriccion = true;
      return false;
    }
    falla();
  }
  long long entero(int c) { return sqlite3_column_int64(s_, c); }
  // Reads text and blobs alike by length, so zero bytes survive. SQLite gives a null pointer for
  // NULL and for an empty blob; both become an empty string.
  std::string columna(int c) {
    const void* p = sqlite3_column_blob(s_, c);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(s_, c)))
             : std::string();
  }

 private:
  [[noreturn]] void falla() { throw SIN_BASE(std::string("SQLite: ") + sqlite3_errmsg(db_)); }
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

void ejecuta(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string e = error ? error : "?";
    // sqlite3_exec allocates the message, so it is copied and freed before the throw.
    sqlite3_free(error);
    throw SIN_BASE("SQLite: " + e);
  }
}

// A transaction that rolls back unless committed.
class TRANSACCION {
 public:
  // IMMEDIATE takes the write lock at the start, so what the transaction reads cannot be changed
  // by another writer before it writes.
  explicit TRANSACCION(sqlite3* db) : db_(db) { ejecuta(db_, "BEGIN IMMEDIATE"); }
  ~TRANSACCION() {
    if (!hecha_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void confirma() {
    ejecuta(db_, "COMMIT");
    // Set only after COMMIT succeeds: if it throws, the destructor still rolls back.
    hecha_ = true;
  }

 private:
  sqlite3* db_;
  bool hecha_ = false;
};

class ALMACEN_SQLITE : public ALMACEN {
 public:
  // Migrates inside one transaction, so tables and version rows are kept together or not at all. A
  // second process waits at the BEGIN and then reads the version already committed.
  explicit ALMACEN_SQLITE(std::string fichero) : fichero_(std::move(fichero)) {
    CONEXION c(*this);
    TRANSACCION t(c.db);
    ejecuta(c.db, "CREATE TABLE IF NOT EXISTS esquema (version INTEGER NOT NULL)");
    long long actual = 0;
    {
      SENTENCIA s(c.db, "SELECT COALESCE(MAX(version), 0) FROM esquema");
      if (s.paso()) actual = s.entero(0);
    }
    for (const MIGRACION& m : migraciones()) {
      if (m.version <= actual) continue;
      for (const char* sql : m.sqlite) ejecuta(c.db, sql);
      SENTENCIA(c.db, "INSERT INTO esquema (version) VALUES (?)").entero(1, m.version).paso();
    }
    t.confirma();
  }
  // Closes the idle connections only, so no request may still be running.
  ~ALMACEN_SQLITE() override {
    for (sqlite3* db : libres_) sqlite3_close(db);
  }

  bool existe(const std::string& huella) override {
    CONEXION c(*this);
    return SENTENCIA(c.db, "SELECT 1 FROM partidas WHERE huella = ?").texto(1, huella).paso();
  }

  std::optional<long long> guarda(const PARTIDA_GUARDADA& p) override {
    // Declaration order matters: destruction runs backwards, so the statement is finalized, then
    // the transaction ends, then the connection returns to the pool.
    CONEXION c(*this);
    TRANSACCION t(c.db);
    bool repetida = false;
    SENTENCIA s(c.db,
                "INSERT INTO partidas (huella, juego, nombre, puntos, nivel, pasadas, programa, tabla, direccion,"
                " fecha, grabacion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.texto(1, p.huella).texto(2, p.juego).bytes(3, p.nombre).entero(4, p.puntos).entero(5, p.nivel);
    s.entero(6, p.pasadas).texto(7, p.programa).texto(8, p.tabla).texto(9, p.direccion).texto(10, p.fecha);
    s.bytes(11, p.grabacion).paso(&repetida);
    // Leaving without confirma rolls the transaction back.
    if (repetida) return std::nullopt;
    // This value belongs to the connection, which no other request holds meanwhile, so it is the
    // id of the row just inserted.
    long long id = sqlite3_last_insert_rowid(c.db);
    t.confirma();
    return id;
  }

  std::vector<FILA> mejores(int n) override {
    CONEXION c(*this);
    SENTENCIA s(c.db, "SELECT id, nombre, puntos, nivel, fecha FROM partidas ORDER BY puntos DESC, id LIMIT ?");
    s.entero(1, n);
    std::vector<FILA> filas;
    while (s.paso())
      filas.push_back({s.entero(0), s.columna(1), s.entero(2), static_cast<int>(s.entero(3)), s.columna(4)});
    return filas;
  }

  std::optional<std::string> grabacion(long long id) override {
    CONEXION c(*this);
    SENTENCIA s(c.db, "SELECT grabacion FROM partidas WHERE id = ?");
    s.entero(1, id);
    if (!s.paso()) return std::nullopt;
    return s.columna(0);
  }

  // Uses the same order as mejores: higher scores come first, and on equal scores the lower id.
  // With nothing ahead the count is 0 and the rank 1.
  long long puesto(long long id, long long puntos) override {
    CONEXION c(*this);
    SENTENCIA s(c.db, "SELECT COUNT(*) FROM partidas WHERE puntos > ? OR (puntos = ? AND id < ?)");
    s.entero(1, puntos).entero(2, puntos).entero(3, id);
    return (s.paso() ? s.entero(0) : 0) + 1;
  }

  bool admite_envio(const std::string& direccion, long long ahora, int limite) override {
    CONEXION c(*this);
    TRANSACCION t(c.db);
    // Clears expired notes for every address, not just this one, so the count below needs no time
    // condition and the table stays small.
    SENTENCIA(c.db, "DELETE FROM envios WHERE instante <= ?").entero(1, ahora - 60).paso();
    SENTENCIA cuenta(c.db, "SELECT COUNT(*) FROM envios WHERE direccion = ?");
    cuenta.texto(1, direccion);
    long long ya = cuenta.paso() ? cuenta.entero(0) : 0;
    // With `limite` 3, the third submission finds 2 notes and is admitted; the fourth finds 3 and
    // is refused. The commit on refusal keeps the clearing above.
    if (ya >= limite) {
      t.confirma();
      return false;
    }
    SENTENCIA(c.db, "INSERT INTO envios (direccion, instante) VALUES (?, ?)")
        .texto(1, direccion)
        .entero(2, ahora)
        .paso();
    t.confirma();
    return true;
  }

 private:
  // A connection taken from the pool for one request, given back after.
  struct CONEXION {
    explicit CONEXION(ALMACEN_SQLITE& a) : a(a) {
      {
        std::lock_guard<std::mutex> l(a.cerrojo_);
        if (!a.libres_.empty()) {
          db = a.libres_.back();
          a.libres_.pop_back();
          return;
        }
      }
      // NOMUTEX drops SQLite's own locking of the connection, so two threads must never use one at
      // once; taking it out of libres_ ensures that.
      if (sqlite3_open_v2(a.fichero_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                          nullptr) != SQLITE_OK) {
        std::string e = db ? sqlite3_errmsg(db) : "out of memory";
        // A failed open can still leave a handle to release, and the destructor does not run when
        // the constructor throws. Closing null does nothing.
        sqlite3_close(db);
        throw SIN_BASE("SQLite: " + a.fichero_ + ": " + e);
      }
      // A connection finding the file locked retries for up to 10 seconds before the error becomes
      // SIN_BASE.
      sqlite3_busy_timeout(db, 10000);
      try {
        ejecuta(db, "PRAGMA journal_mode = WAL");
        // Unlike WAL mode, which stays with the file, this setting lasts only as long as the
        // connection, so each new one needs it.
        ejecuta(db, "PRAGMA synchronous = FULL");
      } catch (...) {
        sqlite3_close(db);
        throw;
      }
    }
    // Runs after errors too: the connection is pooled again even when the request threw.
    ~CONEXION() {
      std::lock_guard<std::mutex> l(a.cerrojo_);
      a.libres_.push_back(db);
    }
    CONEXION(const CONEXION&) = delete;
    CONEXION& operator=(const CONEXION&) = delete;
    ALMACEN_SQLITE& a;
    sqlite3* db = nullptr;
  };

  std::string fichero_;
  std::mutex cerrojo_;
  // Idle connections, guarded by cerrojo_; the last one returned is the first reused.
  std::vector<sqlite3*> libres_;
};

}  // namespace

std::unique_ptr<ALMACEN> abre_sqlite(const std::string& fichero) { return std::make_unique<ALMACEN_SQLITE>(fichero); }

}  // namespace salon
