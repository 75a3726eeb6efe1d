/*
 * Exports the open database as one password-sealed file. Under DbState::mutex, the account's
 * database is copied into a temporary SQLCipher file keyed with a fresh random key. That file is
 * read into an ExportFileBuilder together with metadata that carries the copy's key and schema
 * version, and the whole is sealed with the password. Only after the lock is released is the
 * sealed file written over `path`.
 */
#include "transfer/encrypted_export.h"

#include <mutex>
#include <optional>

#include "db/connection.h"
#include "db/temp_files.h"
#include "transfer/export_format.h"
#include "transfer/step_hook.h"
#include "util/account_tag.h"
#include "util/file_io.h"
#include "util/hex.h"
#include "util/identity.h"

namespace ombrelune::transfer {

namespace fs = std::filesystem;

namespace {

Result<int64_t, TransferError> user_version(sqlite3* db, const char* schema) {
  const std::string sql = std::string("PRAGMA ") + schema + ".user_version";
  auto stmt = db::prepare(db, sql);
  if (!stmt) return make_err(TransferError::sqlite(stmt.error().detail));
  if (sqlite3_step(stmt.value().get()) != SQLITE_ROW) {
    return make_err(TransferError::sqlite(sqlite3_errmsg(db)));
  }
  return static_cast<int64_t>(sqlite3_column_int64(stmt.value().get(), 0));
}

// Copies every schema object and row of `main` into a new SQLCipher file keyed with `key`.
Result<void, TransferError> copy_database(sqlite3* db, const fs::path& target, const SecretKey& key,
                                          int64_t version) {
  // The key is given in SQLCipher's raw-key notation, x'<hex>', so its bytes are used directly
  // rather than as a passphrase.
  std::string key_text = "x'" + util::to_hex(key.data(), key.size()) + "'";
  auto attach = db::prepare(db, "ATTACH DATABASE ?1 AS ombrel_export KEY ?2");
  if (!attach) return make_err(TransferError::sqlite(attach.error().detail));
  sqlite3_bind_text(attach.value().get(), 1, target.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(attach.value().get(), 2, key_text.data(), static_cast<int>(key_text.size()),
                    SQLITE_TRANSIENT);
  const int rc = sqlite3_step(attach.value().get());
  // The hex text is wiped right after the step, before the result is checked, so it is cleared on
  // failure too.
  wipe({reinterpret_cast<unsigned char*>(key_text.data()), // NOLINT(*-reinterpret-cast)
        key_text.size()});
  if (rc != SQLITE_DONE) return make_err(TransferError::sqlite(sqlite3_errmsg(db)));

  const std::string set_version = "PRAGMA ombrel_export.user_version = " + std::to_string(version);
  // The copy is read back and removed at once, and a crash leaves only a temporary file to
  // sweep: it needs neither a rollback journal nor its own flushes to the disk.
  auto copied = db::exec(db, "PRAGMA ombrel_export.journal_mode = OFF; "
                             "PRAGMA ombrel_export.synchronous = OFF");
  // Each statement runs only if the previous one succeeded, and the user version is set last, on
  // the finished copy.
  if (copied) copied = db::exec(db, "SELECT sqlcipher_export('ombrel_export')");
  if (copied) copied = db::exec(db, set_version.c_str());
  // The shared connection must never keep the copy attached, whatever failed.
  auto detached = db::exec(db, "DETACH DATABASE ombrel_export");
  if (!copied) return make_err(TransferError::sqlite(copied.error().detail));
  if (!detached) return make_err(TransferError::sqlite(detached.error().detail));
  return {};
}

} // namespace

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For example, "é" (C3 A9)
// counts as 1. Malformed input is counted by its non-continuation bytes.
size_t code_points(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

Result<void, std::string> export_encrypted(db::DbState& state, const std::string& google_sub,
                                           const fs::path& path, std::string_view password,
                                           const KdfParams& kdf) {
  std::optional<Bytes> file;
  {
    // The lock is held until the file is sealed, and the Argon2 derivation runs under it.
    std::unique_lock lock(state.mutex);
    if (!state.open) return make_err(db::DbError::not_open().text());
    db::OpenDb& open = *state.open;
    sqlite3* db = open.connection.get();
    // A failed checkpoint ends the export before any temporary file exists.
    if (auto r = db::checkpoint(db); !r) return make_err(r.error().text());

    const std::string tag = util::account_tag(google_sub);
    // The length is counted in code points, so a multi-byte character counts once toward
    // kMinPasswordLength.
    if (code_points(password) < static_cast<size_t>(kMinPasswordLength)) {
      return make_err(TransferError::password_too_short().text());
    }

    if (auto r = ensure_private_dir(open.data_dir); !r) {
      return make_err(TransferError::file_system(r.error()).text());
    }
    // Leftover temporary files from earlier runs are swept before a new one is made.
    db::sweep_stale_temp_files(open.data_dir);
    db::TempDbFile temp(open.data_dir, "export");
    // Created here so the copy SQLite writes into it keeps mode 0600.
    if (auto r = make_private_file(temp.path()); !r) {
      return make_err(TransferError::file_system(r.error()).text());
    }

    // Each export gets its own random key, unrelated to the account's database key.
    SecretKey copy_key{};
    random_bytes(copy_key);
    // The same version is written into the copy and recorded in the metadata as schema_version.
    auto version = user_version(db, "main");
    if (!version) return make_err(version.error().text());
    auto copied = copy_database(db, temp.path(), copy_key, version.value());
    if (!copied) {
      // The copy key is wiped on the failure path too.
      wipe(copy_key);
      return make_err(copied.error().text());
    }
    reach_step("export:copy_written");

    Meta meta;
    meta.account = tag;
    meta.app_version = identity::kVersion;
    meta.schema_version = version.value();
    meta.created_at = rfc3339_utc(state.now());
    // The copy's key travels only inside the metadata, which the seal encrypts along with the
    // database bytes.
    meta.db_key = util::to_hex(copy_key.data(), copy_key.size());
    // From here on the key exists only as hex inside the metadata.
    wipe(copy_key);

    std::error_code ec;
    // The copy's size fixes the size of the builder's database region, which read_exact then fills
    // directly.
    const auto size = fs::file_size(temp.path(), ec);
    if (ec) return make_err(TransferError::file_system(ec.message()).text());
    ExportFileBuilder builder(meta, static_cast<size_t>(size));
    auto read = read_exact(temp.path(), builder.database());
    // The temporary file is removed before the read result is checked, so it goes away whether or
    // not the read worked.
    temp.remove();
    if (!read) return make_err(TransferError::file_system(read.error()).text());

    auto sealed = builder.seal(password, kdf);
    if (!sealed) return make_err(sealed.error().text());
    // The sealed bytes leave the locked scope so that the slow disk write below runs without the
    // mutex.
    file = std::move(sealed).value();
  }
  reach_step("export:sealed");
  // Written beside the target and renamed over it: an earlier export of the same name survives
  // a failure or a crash part-way.
  if (auto w = write_file_in_place_of(path, *file); !w) {
    return make_err(TransferError::file_system(w.error()).text());
  }
  return {};
}

} // namespace ombrelune::transfer
