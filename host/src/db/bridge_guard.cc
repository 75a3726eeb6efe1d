/*
 * Decides, through SQLite's authorizer callback, which statements the interface's SQL may run. A
 * BridgeScope marks the current thread as inside a scope for its lifetime and records whether its
 * statement begins with VACUUM. authorize reads that state on every authorization request and
 * refuses only while a scope is active on the calling thread. The scope records any refusal, so
 * the bridge can report bridge_refused() instead of SQLite's own error text.
 */
#include "db/bridge_guard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace ombrelune::db {

namespace {

struct ScopeState {
  bool active = false;
  bool vacuum = false; // the statement being stepped is a VACUUM
  bool refused = false;
};

// The constructor and destructor overwrite this state whole rather than stacking it.
thread_local ScopeState scope; // NOLINT(*-avoid-non-const-global-variables): per-thread scope

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool is_encryption_pragma(std::string_view name) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "key", "rekey", "hexkey", "hexrekey", "textkey", "textrekey", "kdf_iter", "fast_kdf_iter"};
  // Any name starting with "cipher", in any letter case, counts; for example CIPHER_PAGE_SIZE.
  if (name.size() >= 6 && iequals(name.substr(0, 6), "cipher")) return true;
  return std::any_of(kNames.begin(), kNames.end(),
                     [&](std::string_view k) { return iequals(name, k); });
}

// The first keyword of `sql`, after white space and comments.
std::string_view first_word(std::string_view sql) {
  size_t i = 0;
  while (i < sql.size()) {
    const auto c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c) != 0) {
      ++i;
    } else if (sql.substr(i, 2) == "--") {
      const size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? sql.size() : end + 1;
    } else if (sql.substr(i, 2) == "/*") {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      break;
    }
  }
  size_t j = i;
  // Only letters are taken, so "VACUUM;" stops at the semicolon.
  while (j < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[j])) != 0))
    ++j;
  return sql.substr(i, j - i);
}

int authorize(void* /*data*/, int action, const char* arg1, const char* /*arg2*/,
              const char* /*db_name*/, const char* /*trigger*/) noexcept {
  // Outside a scope every action passes, so the host's own statements keep full access.
  if (!scope.active) return SQLITE_OK;
  bool deny = false;
  switch (action) {
  case SQLITE_PRAGMA: deny = arg1 != nullptr && is_encryption_pragma(arg1); break;
  case SQLITE_ATTACH:
    // A plain VACUUM rebuilds through a temporary database of its own (an empty name) inside
    // its own transaction; VACUUM INTO names its target and is refused like any other ATTACH.
    deny = !(scope.vacuum && arg1 != nullptr && *arg1 == '\0');
    break;
  case SQLITE_DETACH:
  case SQLITE_TRANSACTION:
  // A plain VACUUM runs its own transaction and detach; in any other statement inside a scope
  // these actions are refused.
  case SQLITE_SAVEPOINT: deny = !scope.vacuum; break;
  default: break;
  }
  if (!deny) return SQLITE_OK;
  scope.refused = true;
  return SQLITE_DENY;
}

} // namespace

int install_bridge_authorizer(sqlite3* db) {
  return sqlite3_set_authorizer(db, authorize, nullptr);
}

BridgeScope::BridgeScope(sqlite3_stmt* stmt) {
  // Starts from a clean state, so a refusal from an earlier scope on this thread is not carried
  // over.
  scope = ScopeState{true, false, false};
  if (stmt != nullptr) {
    const char* sql = sqlite3_sql(stmt);
    scope.vacuum = sql != nullptr && iequals(first_word(sql), "vacuum");
  }
}

BridgeScope::~BridgeScope() {
  scope = ScopeState{};
}

bool BridgeScope::refused() const {
  return scope.refused;
}

DbError bridge_refused() {
  return DbError::sqlite("инструкция недоступна через мост SQL: настройки шифрования, "
                         "ATTACH/DETACH, VACUUM INTO и управление транзакциями выполняет "
                         "только приложение");
}

} // namespace ombrelune::db
