// What SQL from the interface may not do, enforced by SQLite's authorizer.
//
// Every keyed connection carries the authorizer; it refuses only inside a BridgeScope, which
// the SQL bridge holds while it prepares or steps one of the interface's statements. Inside a
// scope it refuses the encryption settings (key, rekey, cipher_*, kdf_iter …), ATTACH and
// DETACH (so also VACUUM INTO, which attaches its target) and transaction control (BEGIN,
// COMMIT, ROLLBACK, SAVEPOINT, RELEASE). The host's own statements (migrations, backups,
// export, import, the bridge's batch transaction) run outside any scope and keep all of it.
//
// Scopes are per thread: the statement is prepared and stepped on the thread that holds
// DbState::mutex.
#pragma once

#include <sqlcipher/sqlite3.h>

#include "db/db_error.h"

namespace ombrelune::db {

/// Installs the authorizer on `db`; returns SQLite's result code.
int install_bridge_authorizer(sqlite3* db);

class BridgeScope {
public:
  /// `stmt`, when given, is the statement about to be stepped: a plain VACUUM may then attach
  /// its own temporary copy.
  explicit BridgeScope(sqlite3_stmt* stmt = nullptr);
  BridgeScope(const BridgeScope&) = delete;
  BridgeScope& operator=(const BridgeScope&) = delete;
  ~BridgeScope();

  /// True iff the authorizer refused something inside this scope.
  bool refused() const;
};

/// The error of a refused statement.
DbError bridge_refused();

} // namespace ombrelune::db
