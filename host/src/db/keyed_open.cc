#include "db/keyed_open.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "db/bridge_guard.h"
#include "util/file_io.h"

namespace ombrelune::db {

namespace {

std::string key_statement(const RawKey& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // The x'…' form with 64 hex digits hands SQLCipher the bytes as the key itself. Example: byte
  // 0xA7 adds "a7".
  std::string sql = "PRAGMA key = \"x'";
  for (unsigned char b : key) {
    sql += kDigits[b >> 4];
    sql += kDigits[b & 0x0f];
  }
  sql += "'\";";
  return sql;
}

} // namespace

Result<Connection, DbError> open_keyed(const std::filesystem::path& path, const RawKey& key) {
  if (auto r = ensure_private_dir(path.parent_path()); !r) {
    return make_err(DbError::file_system(r.error()));
  }
  // SQLite gives its log and shared-memory files the database file's mode.
  if (auto r = make_private_file(path); !r) return make_err(DbError::file_system(r.error()));
  for (const char* sibling : {"-wal", "-shm"}) {
    const std::string name = path.string() + sibling;
    if (::access(name.c_str(), F_OK) == 0 && ::chmod(name.c_str(), 0600) != 0) {
      return make_err(DbError::file_system(os_message(errno)));
    }
  }

  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Wrapped before rc is checked, so a handle returned alongside an error is still closed.
  Connection conn(raw);
  if (rc != SQLITE_OK) return make_err(sqlite_error(conn.get()));

  // A wrong key must fail quietly: SQLCipher would otherwise log to stderr.
  (void)exec(conn.get(), "PRAGMA cipher_log_level = NONE");
  std::string sql = key_statement(key);
  auto keyed = exec(conn.get(), sql.c_str());
  // Overwrites the hex key text in this buffer once SQLite has taken it.
  std::fill(sql.begin(), sql.end(), '\0');
  if (!keyed) return make_err(std::move(keyed).error());

  // The key is only checked when a page is read. Any failure here, whether from the key or the
  // file, is reported as wrong_key.
  if (!exec(conn.get(), "SELECT count(*) FROM sqlite_master")) {
    return make_err(DbError::wrong_key());
  }
  if (auto r = exec(conn.get(), "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL"); !r) {
    return make_err(std::move(r).error());
  }
  sqlite3_limit(conn.get(), SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  if (sqlite3_busy_timeout(conn.get(), 5000) != SQLITE_OK ||
      install_bridge_authorizer(conn.get()) != SQLITE_OK) {
    return make_err(sqlite_error(conn.get()));
  }
  return conn;
}

} // namespace ombrelune::db
