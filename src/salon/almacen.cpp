/*
 * Holds the schema for both databases and picks the database from the form of the address. A store
 * being constructed walks the migration list in order, skips versions up to the highest one
 * recorded in esquema, and runs the statements of its own dialect.
 */
#include "almacen.h"

namespace salon {

const std::vector<MIGRACION>& migraciones() {
  // Keep versions ascending and both dialects in step. A database already at version 1 skips that
  // entry, so a change to the tables needs a new, higher version.
  static const std::vector<MIGRACION> lista = {
      {1,
       {"CREATE TABLE partidas (id INTEGER PRIMARY KEY AUTOINCREMENT, huella TEXT NOT NULL UNIQUE,"
        " juego TEXT NOT NULL UNIQUE, nombre BLOB NOT NULL, puntos INTEGER NOT NULL, nivel INTEGER NOT NULL,"
        " pasadas INTEGER NOT NULL, programa TEXT NOT NULL, tabla TEXT NOT NULL, direccion TEXT NOT NULL,"
        " fecha TEXT NOT NULL, grabacion BLOB NOT NULL)",
        "CREATE INDEX partidas_por_puntos ON partidas (puntos DESC, id)",
        "CREATE TABLE envios (direccion TEXT NOT NULL, instante INTEGER NOT NULL)",
        "CREATE INDEX envios_por_direccion ON envios (direccion, instante)"},
       {"CREATE TABLE partidas (id BIGSERIAL PRIMARY KEY, huella TEXT NOT NULL UNIQUE,"
        " juego TEXT NOT NULL UNIQUE, nombre BYTEA NOT NULL, puntos BIGINT NOT NULL, nivel INTEGER NOT NULL,"
        " pasadas BIGINT NOT NULL, programa TEXT NOT NULL, tabla TEXT NOT NULL, direccion TEXT NOT NULL,"
        " fecha TEXT NOT NULL, grabacion BYTEA NOT NULL)",
        "CREATE INDEX partidas_por_puntos ON partidas (puntos DESC, id)",
        "CREATE TABLE envios (direccion TEXT NOT NULL, instante BIGINT NOT NULL)",
        "CREATE INDEX envios_por_direccion ON envios (direccion, instante)"}},
  };
  return lista;
}

std::unique_ptr<ALMACEN> abre_almacen(const std::string& base) {
  // rfind from position 0 tests the prefix only.
  if (base.rfind("postgresql://", 0) == 0 || base.rfind("postgres://", 0) == 0) return abre_postgres(base);
  return abre_sqlite(base);
}

}  // namespace salon
