#include "db/lifecycle.h"

#include <memory>

#include "db/layout.h"
#include "db/migrate.h"
#include "keys/account_tag.h"

namespace ombrelune::db {

using commands::Json;
using commands::Reply;

namespace {

Result<AccountFiles, std::string> files_for(commands::HostState& state, const std::string& sub) {
  auto app = state.app_dir();
  if (!app) return make_err(std::string("не найдена папка данных приложения: нет домашней папки"));
  return account_files(*app, keys::account_tag(sub));
}

MigrateOptions migrate_options(const commands::HostState& state) {
  return MigrateOptions{state.migrations, state.now};
}

Reply open_and_store(commands::HostState& state, const std::string& sub, const AccountFiles& f,
                     const RawKey& key, bool created) {
  auto conn = open_and_migrate(f.backups_dir, f.database, key, migrate_options(state));
  if (!conn) {
    const OpenFailure& failure = conn.error();
    switch (failure.kind) {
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
    std::lock_guard lock(state.db.mutex);
    previous = std::exchange(state.db.open, std::move(open));
    previous.reset();
  }
  return Json{{"status", "ok"}, {"created", created}};
}

// Renames `from` to `to` unless something is already there; false with errno set otherwise.
std::error_code rename_aside(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return ec;
}

bool any_exists(const std::filesystem::path& base) {
  std::error_code ec;
  for (const char* suffix : {"", "-db-wal", "-db-shm"}) {
    if (std::filesystem::exists(base.string() + suffix, ec)) return true;
  }
  return false;
}

} // namespace

void close_database(commands::HostState& state) {
  std::unique_ptr<OpenDb> previous;
  std::lock_guard lock(state.db.mutex);
  previous = std::move(state.db.open);
  previous.reset();
}

Reply open_database(commands::HostState& state, const std::string& sub) {
  auto f = files_for(state, sub);
  if (!f) return make_err(f.error());
  std::error_code ec;
  const bool existed = std::filesystem::exists(f.value().database, ec);

  const std::string tag = keys::account_tag(sub);
  auto stored = state.keys.read_db_key(tag);
  if (!stored) return make_err(stored.error().text());
  RawKey key{};
  if (stored.value()) {
    key = *stored.value();
  } else {
    if (existed) return Json{{"status", "key_missing"}};
    auto made = state.keys.create_db_key(tag);
    if (!made) return make_err(made.error().text());
    key = made.value();
  }
  return open_and_store(state, sub, f.value(), key, !existed);
}

Reply start_over(commands::HostState& state, const std::string& sub) {
  close_database(state);
  auto f = files_for(state, sub);
  if (!f) return make_err(f.error());
  const auto& db = f.value().database;

  std::error_code ec;
  if (std::filesystem::exists(db, ec)) {
    // Two start-overs within one second must not overwrite the first set-aside copy.
    const std::string stamp = utc_stamp(state.now());
    std::filesystem::path aside = db;
    aside.replace_extension(".db.orphaned-" + stamp);
    for (int n = 2; any_exists(aside); ++n) {
      aside = db;
      aside.replace_extension(".db.orphaned-" + stamp + "-" + std::to_string(n));
    }
    if (auto err = rename_aside(db, aside))
      return make_err(DbError::file_system(err.message()).text());
    for (const char* ext : {"db-wal", "db-shm"}) {
      std::filesystem::path sibling = db;
      sibling.replace_extension(std::string(".") + ext);
      if (!std::filesystem::exists(sibling, ec)) continue;
      std::filesystem::path target = aside.string() + "-" + ext;
      if (auto err = rename_aside(sibling, target)) {
        return make_err(DbError::file_system(err.message()).text());
      }
    }
  }

  auto key = state.keys.create_db_key(keys::account_tag(sub));
  if (!key) return make_err(key.error().text());
  return open_and_store(state, sub, f.value(), key.value(), true);
}

Reply delete_local_account(commands::HostState& state, const std::string& sub) {
  namespace fs = std::filesystem;
  close_database(state);
  auto f = files_for(state, sub);
  if (!f) return make_err(f.error());
  const std::string stem = f.value().stem;

  struct Sweep {
    fs::path dir;
    bool (*matches)(const std::string& name, const std::string& stem);
  };
  const Sweep sweeps[] = {
      {f.value().data_dir,
       [](const std::string& name, const std::string& s) { return name.starts_with(s + "."); }},
      {f.value().backups_dir, [](const std::string& name, const std::string& s) {
         return name.find(s + "_") != std::string::npos;
       }}};
  for (const Sweep& sweep : sweeps) {
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(sweep.dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (sweep.matches(it->path().filename().string(), stem)) doomed.push_back(it->path());
    }
    if (ec) continue; // a directory that cannot be listed is skipped
    for (const auto& path : doomed) {
      if (!fs::remove(path, ec) && ec) return make_err(DbError::file_system(ec.message()).text());
    }
  }

  const std::string tag = keys::account_tag(sub);
  for (const std::string& name :
       {keys::db_key_name(tag), keys::google_calendar_name(tag), keys::sync_key_name(tag),
        std::string(keys::kDeviceKeyName), std::string(keys::kSessionName)}) {
    if (auto r = state.keys.remove(name); !r) return make_err(r.error().text());
  }
  return Json(nullptr);
}

} // namespace ombrelune::db
