// The hall of fame's storage, for the server's requests: one schema on
// SQLite (one file) or PostgreSQL (shared by several server processes),
// its versioned migrations applied at start, every write in a transaction.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace salon {

// A verified game, as kept.
struct PARTIDA_GUARDADA {
  std::string nombre;  // the five CP437 bytes the game wrote
  long long puntos = 0;
  int nivel = 0;
  long long pasadas = 0;
  std::string programa;   // the program's version the recording names
  std::string huella;     // of the recording's bytes
  std::string juego;      // seed, name, score and passes: the same game however saved
  std::string tabla;      // the hall of fame the game would have written, as JSON
  std::string direccion;  // who sent it
  std::string fecha;      // UTC, ISO 8601
  std::string grabacion;  // the recording itself
};

// One row of the world table.
struct FILA {
  long long id = 0;
  std::string nombre;  // CP437 bytes
  long long puntos = 0;
  int nivel = 0;
  std::string fecha;
};

// The database did not answer (down, restarting, unreachable): the
// request gets a 503 and nothing is half written.
struct SIN_BASE : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ALMACEN {
 public:
  virtual ~ALMACEN() = default;
  // True when a recording with these bytes is already kept.
  virtual bool existe(const std::string& huella) = 0;
  // Keeps the game and gives its id; nullopt when it is already there.
  virtual std::optional<long long> guarda(const PARTIDA_GUARDADA& p) = 0;
  // The best `n`, highest score first, the earlier first on a tie.
  virtual std::vector<FILA> mejores(int n) = 0;
  virtual std::optional<std::string> grabacion(long long id) = 0;
  // The world rank of the game `id` with `puntos`: 1 for the best.
  virtual long long puesto(long long id, long long puntos) = 0;
  // Notes a submission from `direccion` at `ahora` (seconds); false, and
  // nothing noted, when it already sent `limite` in the last minute.
  virtual bool admite_envio(const std::string& direccion, long long ahora, int limite) = 0;
};

// `base` is a file name (SQLite) or a postgresql:// address. Throws
// SIN_BASE when it cannot be opened or migrated.
std::unique_ptr<ALMACEN> abre_almacen(const std::string& base);

// The migrations, one list of statements per version, in each dialect.
struct MIGRACION {
  int version;
  std::vector<const char*> sqlite, postgres;
};
const std::vector<MIGRACION>& migraciones();

std::unique_ptr<ALMACEN> abre_sqlite(const std::string& fichero);
std::unique_ptr<ALMACEN> abre_postgres(const std::string& direccion);

}  // namespace salon
