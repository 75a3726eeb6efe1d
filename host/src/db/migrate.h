// The schema migration runner and "open and migrate".
//
// The schema version is PRAGMA user_version. Pending migrations run in one transaction (all or
// nothing); a database at version 1..target-1 gets a premigration backup first; after a
// successful open one daily backup per local date is taken (its failures are ignored). Runs on
// the caller's thread with a connection nobody else uses.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <span>

#include "db/backups.h"
#include "db/keyed_open.h"
#include "db/migration_list.h"

namespace ombrelune::db {

using Clock = std::function<TimePoint()>;

struct MigrateOptions {
  std::span<const Migration> migrations = compiled_migrations(); // ascending versions 1..n
  Clock now = [] { return std::chrono::system_clock::now(); };
};

/// The version after a successful run: the last migration's number (0 for an empty list).
int target_version(std::span<const Migration> migrations);

/// Brings the schema to target_version(). Fails with the DbError whose text is the
/// migration-failed message ("ошибка миграции: …" naming the statement, "ошибка SQLite: …",
/// "ошибка файловой системы: …"); the database then stays at its old version.
/// Does not take the daily backup.
Result<void, DbError> migrate(sqlite3* db, const std::filesystem::path& database,
                              const std::filesystem::path& backups_dir,
                              const MigrateOptions& options);

/// Takes today's daily backup unless one exists. Returns true iff a new file was written.
bool take_daily_backup(sqlite3* db, const std::filesystem::path& database,
                       const std::filesystem::path& backups_dir, TimePoint now);

struct OpenFailure {
  enum class Kind { WrongKey, MigrationFailed, Error };
  Kind kind;
  DbError error; // for MigrationFailed, error.text() is the message for the interface
};

/// Keyed open, migrate, daily backup. The connection is closed on every failure.
Result<Connection, OpenFailure> open_and_migrate(const std::filesystem::path& backups_dir,
                                                 const std::filesystem::path& database,
                                                 const RawKey& key,
                                                 const MigrateOptions& options = {});

} // namespace ombrelune::db
