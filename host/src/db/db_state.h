// Everything the database commands (and export/import, which swap the database) share.
//
// Invariant: whoever touches `open` holds `mutex` for the whole use of the connection, so
// statements of different commands never interleave. `accounts` is never called while `mutex`
// is held. Lives for the whole process.
#pragma once

#include <memory>
#include <mutex>
#include <span>

#include "db/account.h"
#include "db/migrate.h"
#include "db/open_db.h"

namespace ombrelune::db {

struct DbState {
  std::mutex mutex;
  std::unique_ptr<OpenDb> open; // empty until db_open succeeds

  std::span<const Migration> migrations = compiled_migrations(); // the steps db_open applies
  Clock now = [] { return std::chrono::system_clock::now(); };   // backup stamps, daily backup
  AccountSource accounts;

  MigrateOptions migrate_options() const { return MigrateOptions{migrations, now}; }
};

} // namespace ombrelune::db
