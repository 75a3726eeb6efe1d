#include "db/migrate.h"

#include <string>

namespace ombrelune::db {

namespace {

// Semicolons count as blank, so a text ending in stray separators ends the loop; comments do not,
// and are caught by the no-progress check in run_migration.
bool only_space(std::string_view s) {
  return s.find_first_not_of(" \t\r\n;") == std::string_view::npos;
}

std::string excerpt(std::string_view sql) {
  const auto first = sql.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  sql.remove_prefix(first);
  // Keeps at most 160 characters after leading white space and marks a longer statement with an
  // ellipsis.
  std::string out(sql.substr(0, std::min<size_t>(sql.size(), 160)));
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  // Line breaks and tabs become spaces so the statement fits on one line of the message.
  for (char& c : out) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return sql.size() > 160 ? out + "…" : out;
}

// Runs every statement of one migration; the error names the migration and the statement.
Result<void, DbError> run_migration(sqlite3* db, const Migration& m) {
  std::string_view rest = m.sql;
  while (!only_space(rest)) {
    std::string_view tail;
    // current keeps the text from this statement on, so current without tail is the text of this
    // statement alone.
    const std::string_view current = rest;
    auto stmt = prepare(db, rest, &tail);
    auto fail = [&](const DbError& e) {
      return make_err(DbError::migration(
          std::string(m.name) + ": " + e.detail +
          " (инструкция: " + excerpt(current.substr(0, current.size() - tail.size())) + ")"));
    };
    if (!stmt) {
      // A failed prepare gives no usable tail, so clearing it makes the excerpt cover all
      // remaining text from this statement on.
      tail = {};
      return fail(stmt.error());
    }
    // An empty value means only comments or white space came before the tail, so nothing is
    // stepped.
    if (stmt.value()) {
      int rc = SQLITE_ROW;
      while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt.value().get());
      if (rc != SQLITE_DONE) return fail(sqlite_error(db));
    }
    if (tail.size() >= rest.size()) break; // nothing consumed: only comments remain
    rest = tail;
  }
  return {};
}

Result<int, DbError> user_version(sqlite3* db) {
  auto stmt = prepare(db, "PRAGMA user_version");
  if (!stmt) return make_err(std::move(stmt).error());
  if (sqlite3_step(stmt.value().get()) != SQLITE_ROW) return make_err(sqlite_error(db));
  return sqlite3_column_int(stmt.value().get(), 0);
}

} // namespace

int target_version(std::span<const Migration> migrations) {
  return migrations.empty() ? 0 : migrations.back().version;
}

Result<void, DbError> migrate(sqlite3* db, const std::filesystem::path& database,
                              const std::filesystem::path& backups_dir,
                              const MigrateOptions& options) {
  auto version = user_version(db);
  if (!version) return make_err(std::move(version).error());
  const int v = version.value();
  const int target = target_version(options.migrations);
  // A database already at the target version, or newer than this build knows, is left alone with
  // no backup.
  if (v >= target) return {};

  // Version 0 is a fresh database with no schema, so only an existing one is checkpointed and
  // copied, named after its version, e.g. premigration-v3.
  if (v >= 1) {
    if (auto r = checkpoint(db); !r) return r;
    auto copy = backup(database, backups_dir, "premigration-v" + std::to_string(v),
                       kPremigrationBackup, options.now());
    if (!copy) return make_err(std::move(copy).error());
  }

  // All pending migrations and the version change share this transaction; returning before commit
  // leaves tx uncommitted, so the database keeps version v.
  Transaction tx(db);
  if (!tx.begun()) return make_err(DbError::migration(tx.begun().error().detail));
  for (const Migration& m : options.migrations) {
    // Example: at v = 3 with migrations 1..14, this runs 4..14 in list order and then sets
    // user_version to 14.
    if (m.version <= v) continue;
    if (auto r = run_migration(db, m); !r) return r;
  }
  const std::string set_version = "PRAGMA user_version = " + std::to_string(target);
  // The version is written inside the same transaction, so schema and version commit together.
  if (auto r = exec(db, set_version.c_str()); !r) {
    return make_err(DbError::migration(r.error().detail));
  }
  if (auto r = tx.commit(); !r) return make_err(DbError::migration(r.error().detail));
  return {};
}

bool take_daily_backup(sqlite3* db, const std::filesystem::path& database,
                       const std::filesystem::path& backups_dir, TimePoint now) {
  const std::string date = local_date(now);
  // At most one daily backup per local date, found by database stem and date; when one exists this
  // returns false without touching the file.
  if (has_daily_backup(backups_dir, backup_stem(database), date)) return false;
  // checkpoint runs before backup because backup copies the database by file path.
  if (!checkpoint(db)) return false;
  return backup(database, backups_dir, "daily-" + date, kDailyBackup, now).ok();
}

Result<Connection, OpenFailure> open_and_migrate(const std::filesystem::path& backups_dir,
                                                 const std::filesystem::path& database,
                                                 const RawKey& key, const MigrateOptions& options) {
  auto conn = open_keyed(database, key);
  if (!conn) {
    // Only a WrongKey open error is told apart; every other open failure becomes Kind::Error and
    // keeps its DbError.
    const bool wrong = conn.error().kind == DbError::Kind::WrongKey;
    return make_err(OpenFailure{wrong ? OpenFailure::Kind::WrongKey : OpenFailure::Kind::Error,
                                std::move(conn).error()});
  }
  if (auto r = migrate(conn.value().get(), database, backups_dir, options); !r) {
    return make_err(OpenFailure{OpenFailure::Kind::MigrationFailed, std::move(r).error()});
  }
  (void)take_daily_backup(conn.value().get(), database, backups_dir, options.now());
  return std::move(conn).value();
}

} // namespace ombrelune::db
