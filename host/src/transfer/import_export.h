// data_import: replaces the signed-in account's database with the one inside an encrypted
// export, re-keyed to the account's own key.
//
// Runs on a worker thread. Reading the file, the key derivation, decryption, the key-store
// calls and the preparation of the copy (its own connection, journal DELETE, re-key, checked
// with a keyed open) all happen without DbState::mutex, so SQL commands keep running; nothing
// the user has changes before the swap. The swap (checkpoint and close, preimport backup,
// rename, open and migrate) holds the mutex. The temporary ".import-<hex>.db" never survives a
// failure.
#pragma once

#include <filesystem>
#include <string>

#include "commands/registry.h"
#include "db/db_state.h"

namespace ombrelune::transfer {

struct ImportRequest {
  std::string google_sub;
  std::filesystem::path path;
  std::string password;
  bool allow_other_account = false;
};

/// {"status":"ok"} or {"status":"other_account","created_at":…}; rejects with the texts of
/// TransferError, KeyError or DbError, or "импорт выполнен, но БД не открылась: …".
commands::Reply import_export(db::DbState& state, const ImportRequest& request);

} // namespace ombrelune::transfer
