/*
 * Thin helpers over the SQLite C API that turn its return codes into Result values carrying
 * DbError. Transaction uses done_ to track whether it still owns an open transaction, so commit,
 * an explicit rollback and the destructor end it at most once between them.
 */
#include "db/connection.h"

namespace ombrelune::db {

DbError sqlite_error(sqlite3* db) {
  return DbError::sqlite(db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

Result<void, DbError> exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  // The error text prefers the message that sqlite3_exec allocated, which must be released with
  // sqlite3_free; the connection's last message is the fallback.
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return make_err(DbError::sqlite(std::move(text)));
  }
  return {};
}

Result<Statement, DbError> prepare(sqlite3* db, std::string_view sql, std::string_view* tail) {
  sqlite3_stmt* raw = nullptr;
  const char* rest = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &rest);
  // Wrapping the handle before the check means it is finalized on every return path.
  Statement stmt(raw);
  if (rc != SQLITE_OK) return make_err(sqlite_error(db));
  if (tail != nullptr) {
    *tail =
        rest == nullptr ? std::string_view() : sql.substr(static_cast<size_t>(rest - sql.data()));
  }
  return stmt;
}

Transaction::Transaction(sqlite3* db) : db_(db), begun_(exec(db, "BEGIN DEFERRED")) {
  // A failed BEGIN leaves nothing to roll back, so commit() then reports the transaction as
  // finished and rollback() does nothing.
  if (!begun_) done_ = true;
}

Transaction::~Transaction() {
  rollback();
}

Result<void, DbError> Transaction::commit() {
  if (done_) return make_err(DbError::sqlite("транзакция уже завершена"));
  auto r = exec(db_, "COMMIT");
  if (!r) {
    // A failed COMMIT can leave the transaction open; rolling back here ends it and marks it done.
    rollback();
    return r;
  }
  done_ = true;
  return {};
}

void Transaction::rollback() noexcept {
  if (done_) return;
  done_ = true;
  // After an error SQLite may already have rolled back by itself; checking autocommit avoids
  // issuing ROLLBACK outside a transaction.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Result<void, DbError> checkpoint(sqlite3* db) {
  auto stmt = prepare(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  if (!stmt) return make_err(std::move(stmt).error());
  const int rc = sqlite3_step(stmt.value().get());
  if (rc == SQLITE_ROW) {
    // Column 0 is the busy flag; a nonzero value means the log was not fully copied into the main
    // file.
    if (sqlite3_column_int(stmt.value().get(), 0) != 0) {
      return make_err(DbError::sqlite("журнал не перенесён в файл базы: база занята"));
    }
    return {};
  }
  if (rc == SQLITE_DONE) return {};
  return make_err(sqlite_error(db));
}

} // namespace ombrelune::db
