// RAII wrappers over SQLCipher: Connection (sqlite3*), Statement (sqlite3_stmt*) and a
// Transaction that rolls back unless committed.
//
// A Connection is used by one thread at a time (DbState::mutex for the shared one). A
// Statement must not outlive the Connection it was prepared on.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "db/db_error.h"
#include "util/result.h"

namespace ombrelune::db {

class Connection {
public:
  Connection() = default;
  /// Takes ownership of `db` (closed with sqlite3_close_v2).
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* get() const { return db_.get(); }
  explicit operator bool() const { return db_ != nullptr; }
  void close() { db_.reset(); }

private:
  struct Closer {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
};

class Statement {
public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  sqlite3_stmt* get() const { return stmt_.get(); }
  explicit operator bool() const { return stmt_ != nullptr; }

private:
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
  };
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

/// "ошибка SQLite: <the connection's last message>".
DbError sqlite_error(sqlite3* db);

/// Runs every statement of `sql`, discarding rows.
Result<void, DbError> exec(sqlite3* db, const char* sql);

/// Prepares the first statement of `sql`; `tail` (if given) receives the unparsed rest. An empty
/// Statement means the text held no statement.
Result<Statement, DbError> prepare(sqlite3* db, std::string_view sql,
                                   std::string_view* tail = nullptr);

/// "BEGIN DEFERRED" on construction (check ok()); "ROLLBACK" on destruction unless commit()
/// succeeded. ROLLBACK is issued only while the connection is inside a transaction.
class Transaction {
public:
  explicit Transaction(sqlite3* db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  const Result<void, DbError>& begun() const { return begun_; }
  Result<void, DbError> commit();
  void rollback() noexcept;

private:
  sqlite3* db_;
  Result<void, DbError> begun_;
  bool done_ = false;
};

/// PRAGMA wal_checkpoint(TRUNCATE); fails if SQLite reports an error or that the log could not
/// be fully checkpointed (a copy of the main file would then miss committed changes).
Result<void, DbError> checkpoint(sqlite3* db);

} // namespace ombrelune::db
