/*
 * Opens, replaces, resets and deletes the account database held in DbState. Each entry point
 * resolves the account through the account source without holding state.mutex. The slow file and
 * migration work is done unlocked, and the lock is taken only to swap or drop state.open.
 * open_database uses the stored key; start_over sets the old files aside under a stamped name and
 * opens with a new key; delete_local_account removes the account's data and backup files and then
 * forgets its secrets.
 */
#include "db/lifecycle.h"

#include <memory>

#include "db/migrate.h"
#include "db/temp_files.h"

namespace ombrelune::db {

using commands::Json;
using commands::Reply;

namespace {

Reply open_and_store(DbState& state, const std::string& sub, const AccountFiles& f,
                     const RawKey& key, bool created) {
  // Opening, migrating and any pre-migration backup run before the lock is taken, so other
  // commands keep the previous connection meanwhile.
  auto conn = open_and_migrate(f.backups_dir, f.database, key, state.migrate_options());
  if (!conn) {
    const OpenFailure& failure = conn.error();
    switch (failure.kind) {
    // A wrong key or a failed migration is returned as a status; only other failures become error
    // replies.
    case OpenFailure::Kind::WrongKey: return Json{{"status", "wrong_key"}};
    case OpenFailure::Kind::MigrationFailed:
      return Json{{"status", "migration_failed"}, {"message", failure.error.text()}};
    case OpenFailure::Kind::Error: return make_err(failure.error.text());
    }
  }
  auto open = std::make_unique<OpenDb>(
      OpenDb{sub, f.database, f.data_dir, f.backups_dir, std::move(conn).value()});
  std::unique_ptr<OpenDb> previous;
  {
    std::lock_guard lock(state.mutex);
    previous = std::exchange(state.open, std::move(open));
    // The old connection is closed while the lock is held, so no command can still be using it.
    previous.reset();
  }
  return Json{{"status", "ok"}, {"created", created}};
}

// Renames `from` to `to` unless something is already there; false with errno set otherwise.
std::error_code rename_aside(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  // Returns rename's error code; an empty code means the file was renamed.
  std::filesystem::rename(from, to, ec);
  return ec;
}

bool any_exists(const std::filesystem::path& base) {
  std::error_code ec;
  // These suffixes match how start_over names the moved log and shared-memory files, so a
  // candidate counts as taken if any of the three exists. An error while checking counts as
  // absent.
  for (const char* suffix : {"", "-db-wal", "-db-shm"}) {
    if (std::filesystem::exists(base.string() + suffix, ec)) return true;
  }
  return false;
}

} // namespace

void close_database(DbState& state) {
  std::unique_ptr<OpenDb> previous;
  std::lock_guard lock(state.mutex);
  previous = std::move(state.open);
  // Closing here, under the lock, means no command can still be stepping on the connection.
  previous.reset();
}

Reply open_database(DbState& state, const std::string& sub) {
  auto account = state.accounts.resolve(sub, KeyNeed::Existing);
  if (!account) return make_err(account.error());
  const Account& a = account.value();
  // The account resolved but no key came back, which Account allows only when the key is lost.
  if (!a.key) return Json{{"status", "key_missing"}};
  // What a killed export or import left behind (a whole database copy) goes now, not at the
  // next transfer.
  sweep_stale_temp_files(a.files.data_dir);
  // created is true when no database file was there before this open.
  return open_and_store(state, sub, a.files, *a.key, !a.database_existed);
}

Reply start_over(DbState& state, const std::string& sub) {
  // Closed first so that the file being renamed is no longer held by the open connection.
  close_database(state);
  auto f = state.accounts.resolve(sub, KeyNeed::None);
  if (!f) return make_err(f.error());
  const auto& db = f.value().files.database;

  std::error_code ec;
  if (std::filesystem::exists(db, ec)) {
    // Two start-overs within one second must not overwrite the first set-aside copy.
    const std::string stamp = utc_stamp(state.now());
    std::filesystem::path aside = db;
    // Example: ombrel_t.db becomes ombrel_t.db.orphaned-<stamp>. If that name or its -db-wal or
    // -db-shm sibling is taken, ombrel_t.db.orphaned-<stamp>-2 is tried, then -3.
    aside.replace_extension(".db.orphaned-" + stamp);
    for (int n = 2; any_exists(aside); ++n) {
      aside = db;
      aside.replace_extension(".db.orphaned-" + stamp + "-" + std::to_string(n));
    }
    if (auto err = rename_aside(db, aside))
      return make_err(DbError::file_system(err.message()).text());
    for (const char* ext : {"db-wal", "db-shm"}) {
      std::filesystem::path sibling = db;
      // ombrel_t.db-wal moves to <aside>-db-wal, next to the set-aside database. Siblings are
      // moved only when the main file existed.
      sibling.replace_extension(std::string(".") + ext);
      if (!std::filesystem::exists(sibling, ec)) continue;
      std::filesystem::path target = aside.string() + "-" + ext;
      if (auto err = rename_aside(sibling, target)) {
        return make_err(DbError::file_system(err.message()).text());
      }
    }
  }

  // The new key is made only once the old files are out of the way.
  auto fresh = state.accounts.resolve(sub, KeyNeed::New);
  if (!fresh) return make_err(fresh.error());
  // created is always true here, since a new key means a new database.
  return open_and_store(state, sub, fresh.value().files, *fresh.value().key, true);
}

Reply delete_local_account(DbState& state, const std::string& sub) {
  namespace fs = std::filesystem;
  close_database(state);
  auto account = state.accounts.resolve(sub, KeyNeed::None);
  if (!account) return make_err(account.error());
  const AccountFiles& f = account.value().files;
  const std::string stem = f.stem;

  struct Sweep {
    fs::path dir;
    bool (*matches)(const std::string& name, const std::string& stem);
  };
  // Data files start with the stem and a dot (database, log, set-aside copies). Backup names put a
  // kind prefix before the stem, so there the stem and underscore are matched anywhere in the
  // name.
  const Sweep sweeps[] = {
      {f.data_dir,
       [](const std::string& name, const std::string& s) { return name.starts_with(s + "."); }},
      {f.backups_dir, [](const std::string& name, const std::string& s) {
         return name.find(s + "_") != std::string::npos;
       }}};
  for (const Sweep& sweep : sweeps) {
    std::error_code ec;
    std::vector<fs::path> doomed;
    // Paths are collected first and removed after the listing, so no removal runs during
    // iteration.
    for (fs::directory_iterator it(sweep.dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (sweep.matches(it->path().filename().string(), stem)) doomed.push_back(it->path());
    }
    if (ec) continue; // a directory that cannot be listed is skipped
    for (const auto& path : doomed) {
      // A removal error returns here, before forget, so the key store keeps the secrets of a
      // partly deleted account.
      if (!fs::remove(path, ec) && ec) return make_err(DbError::file_system(ec.message()).text());
    }
  }

  // Secrets are forgotten only after every listed file has been removed.
  if (auto r = state.accounts.forget(sub); !r) return make_err(r.error());
  return Json(nullptr);
}

} // namespace ombrelune::db
