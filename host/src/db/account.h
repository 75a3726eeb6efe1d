// An account as the database commands see it: its files and, when asked for, its key.
//
// The database module does not know where keys are kept; whoever owns the key store supplies
// an AccountSource. Its functions call the key store, so they must never be called while
// DbState::mutex is held.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "db/keyed_open.h"
#include "db/layout.h"
#include "util/result.h"

namespace ombrelune::db {

enum class KeyNeed {
  None,        // files only
  Existing,    // the stored key, or a new one iff the database file does not exist yet
  StoredOrNew, // the stored key, or a new one
  New,         // a new key, replacing any stored one
};

struct Account {
  AccountFiles files;
  bool database_existed = false; // the database file was there when the account was resolved
  std::optional<RawKey> key;     // empty for KeyNeed::None, or for Existing when the key is lost
};

struct AccountSource {
  /// Folder → tag → files → key. Fails with the rejection text (no data folder, a KeyError).
  std::function<Result<Account, std::string>(const std::string& google_sub, KeyNeed need)> resolve;
  /// Removes the account's secrets and the session. Fails with the rejection text.
  std::function<Result<void, std::string>(const std::string& google_sub)> forget;
};

} // namespace ombrelune::db
