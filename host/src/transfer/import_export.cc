#include "transfer/import_export.h"

#include <memory>
#include <mutex>
#include <utility>

#include "db/layout.h"
#include "db/migrate.h"
#include "db/temp_files.h"
#include "transfer/export_format.h"
#include "transfer/step_hook.h"
#include "util/account_tag.h"
#include "util/file_io.h"
#include "util/hex.h"

namespace ombrelune::transfer {

namespace fs = std::filesystem;
using commands::Json;
using commands::Reply;

namespace {

std::string key_pragma(const char* pragma, const std::string& hex) {
  return std::string("PRAGMA ") + pragma + " = \"x'" + hex + "'\";";
}

void wipe_text(std::string& s) {
  wipe({reinterpret_cast<unsigned char*>(s.data()), s.size()}); // NOLINT(*-reinterpret-cast)
}

// Opens the copy with its export key and re-keys it to the account key, as one
// self-contained file (no journal beside it). Not a keyed open: the copy must not switch to WAL
// before the re-key.
Result<void, TransferError> prepare_copy(const fs::path& path, const std::string& copy_key_hex,
                                         const db::RawKey& account_key) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  db::Connection conn(raw);
  if (rc != SQLITE_OK) return make_err(TransferError::sqlite(db::sqlite_error(raw).detail));
  sqlite3* db = conn.get();
  (void)db::exec(db, "PRAGMA cipher_log_level = NONE");

  std::string sql = key_pragma("key", copy_key_hex);
  auto keyed = db::exec(db, sql.c_str());
  wipe_text(sql);
  if (!keyed) return make_err(TransferError::sqlite(keyed.error().detail));
  if (!db::exec(db, "SELECT count(*) FROM sqlite_master")) {
    return make_err(TransferError::not_an_export());
  }

  auto stmt = db::prepare(db, "PRAGMA user_version");
  if (!stmt) return make_err(TransferError::sqlite(stmt.error().detail));
  if (sqlite3_step(stmt.value().get()) != SQLITE_ROW) {
    return make_err(TransferError::sqlite(sqlite3_errmsg(db)));
  }
  const int64_t version = sqlite3_column_int64(stmt.value().get(), 0);
  stmt = db::Statement();
  if (version > kMaxSchemaVersion) return make_err(TransferError::too_new());
  // An empty or foreign database would replace the account's data with nothing of ours.
  stmt = db::prepare(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                         "'settings'");
  if (!stmt) return make_err(TransferError::sqlite(stmt.error().detail));
  const bool has_schema = sqlite3_step(stmt.value().get()) == SQLITE_ROW &&
                          sqlite3_column_int64(stmt.value().get(), 0) == 1;
  stmt = db::Statement();
  if (version < 1 || !has_schema) return make_err(TransferError::not_an_export());

  // No rollback journal for the re-key: it would hold a second copy of every page, and a copy
  // broken part-way is a temporary file that is swept, never opened. The commit still flushes.
  if (auto r = db::exec(db, "PRAGMA journal_mode = OFF"); !r) {
    return make_err(TransferError::sqlite(r.error().detail));
  }
  sql = key_pragma("rekey", util::to_hex(account_key.data(), account_key.size()));
  auto rekeyed = db::exec(db, sql.c_str());
  wipe_text(sql);
  if (!rekeyed) return make_err(TransferError::sqlite(rekeyed.error().detail));
  return {};
}

std::string rust_debug_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

Reply not_opened(const db::OpenFailure& failure) {
  const std::string prefix = "импорт выполнен, но БД не открылась: ";
  switch (failure.kind) {
  case db::OpenFailure::Kind::WrongKey: return make_err(prefix + "WrongKey");
  case db::OpenFailure::Kind::MigrationFailed:
    return make_err(prefix +
                    "MigrationFailed { message: " + rust_debug_string(failure.error.text()) + " }");
  case db::OpenFailure::Kind::Error: break;
  }
  return make_err(failure.error.text());
}

// A log left by a killed run (the database was not the open one) holds committed changes the
// swap would delete: fold them into the main file so the preimport backup keeps them. Without
// the right key the probe fails before anything is written, and the file is backed up as is.
void fold_leftover_log(const fs::path& database, const db::RawKey& key) {
  std::error_code ec;
  const auto size = fs::file_size(database.string() + "-wal", ec);
  if (ec || size == 0) return;
  auto conn = db::open_keyed(database, key);
  if (conn) (void)db::checkpoint(conn.value().get());
}

} // namespace

Reply import_export(db::DbState& state, const ImportRequest& request) {
  auto bytes = read_whole_file(request.path);
  if (!bytes) return make_err(TransferError::file_system(bytes.error()).text());
  auto opened = open_export(std::move(bytes).value(), request.password);
  if (!opened) return make_err(opened.error().text());
  OpenedExport& exported = opened.value();

  const std::string tag = util::account_tag(request.google_sub);
  if (exported.meta.account != tag && !request.allow_other_account) {
    return Json{{"status", "other_account"}, {"created_at", exported.meta.created_at}};
  }

  auto account = state.accounts.resolve(request.google_sub, db::KeyNeed::StoredOrNew);
  if (!account) return make_err(account.error());
  const db::AccountFiles files = account.value().files;
  const db::RawKey key = *account.value().key;

  const fs::path dir = files.database.has_parent_path() ? files.database.parent_path() : ".";
  if (auto r = ensure_private_dir(dir); !r) {
    return make_err(TransferError::file_system(r.error()).text());
  }
  std::error_code ec;
  db::sweep_stale_temp_files(dir);
  db::TempDbFile temp(dir, "import");
  // Not flushed here: the re-key below rewrites every page of the copy and flushes it.
  if (auto w = write_whole_file(temp.path(), exported.database(), Flush::Skip); !w) {
    return make_err(TransferError::file_system(w.error()).text());
  }
  Bytes().swap(exported.buffer);
  reach_step("import:copy_written");

  auto prepared = prepare_copy(temp.path(), exported.meta.db_key, key);
  if (!prepared) return make_err(prepared.error().text());
  {
    auto check = db::open_keyed(temp.path(), key);
    if (!check) return make_err(TransferError::database(check.error()).text());
  }
  reach_step("import:copy_ready");

  std::unique_ptr<db::OpenDb> previous;
  std::lock_guard lock(state.mutex);
  if (state.open) {
    if (auto r = db::checkpoint(state.open->connection.get()); !r) {
      return make_err(r.error().text());
    }
    previous = std::move(state.open);
    previous.reset();
  }
  reach_step("import:closed");
  if (fs::exists(files.database, ec)) {
    fold_leftover_log(files.database, key);
    auto backup =
        db::backup(files.database, files.backups_dir, "preimport", db::kManualBackup, state.now());
    if (!backup) return make_err(backup.error().text());
  }
  reach_step("import:backed_up");
  for (const char* sibling : {"-wal", "-shm"}) {
    fs::remove(files.database.string() + sibling, ec);
    if (ec) return make_err(TransferError::file_system(ec.message()).text());
  }
  reach_step("import:logs_removed");
  fs::rename(temp.path(), files.database, ec);
  if (ec) return make_err(TransferError::file_system(ec.message()).text());
  temp.release();
  reach_step("import:swapped");

  auto conn = db::open_and_migrate(files.backups_dir, files.database, key, state.migrate_options());
  if (!conn) return not_opened(conn.error());
  state.open =
      std::make_unique<db::OpenDb>(db::OpenDb{request.google_sub, files.database, files.data_dir,
                                              files.backups_dir, std::move(conn).value()});
  reach_step("import:opened");
  return Json{{"status", "ok"}};
}

} // namespace ombrelune::transfer
