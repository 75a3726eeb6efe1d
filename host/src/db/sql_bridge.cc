#include "db/sql_bridge.h"

#include <algorithm>

#include "db/bridge_guard.h"
#include "db/sql_values.h"

namespace ombrelune::db {

namespace {

// True iff `rest` holds only white space, semicolons and comments.
bool only_trailing_noise(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size()) {
    const char c = rest[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ';') {
      ++i;
    } else if (rest.substr(i, 2) == "--") {
      const size_t end = rest.find('\n', i);
      if (end == std::string_view::npos) return true;
      i = end + 1;
    } else if (rest.substr(i, 2) == "/*") {
      const size_t end = rest.find("*/", i + 2);
      if (end == std::string_view::npos) return true; // SQLite ends such a comment at the end
      i = end + 2;
    } else {
      return false;
    }
  }
  return true;
}

// Prepares the interface's statement under the bridge's authorizer.
Result<Statement, DbError> prepare_guarded(sqlite3* db, std::string_view sql,
                                           std::string_view* tail) {
  const BridgeScope scope;
  auto stmt = prepare(db, sql, tail);
  if (!stmt && scope.refused()) return make_err(bridge_refused());
  return stmt;
}

// Prepares the one statement of `sql` and binds `params`.
Result<Statement, DbError> prepare_one(sqlite3* db, std::string_view sql, const Json& params) {
  if (auto r = check_param_types(params); !r) return make_err(std::move(r).error());
  std::string_view tail;
  auto stmt = prepare_guarded(db, sql, &tail);
  if (!stmt) return stmt;
  if (!stmt.value()) return make_err(DbError::sqlite("нет SQL-инструкции"));
  if (!only_trailing_noise(tail)) {
    return make_err(DbError::sqlite("передано несколько SQL-инструкций, допускается одна"));
  }
  if (auto r = bind_params(db, stmt.value().get(), params); !r)
    return make_err(std::move(r).error());
  return stmt;
}

DbError returned_rows() {
  return DbError::sqlite("инструкция вернула строки; для запросов используйте db_query");
}

// Steps a bound statement to completion; a produced row is an error.
Result<Json, DbError> execute_prepared(sqlite3* db, sqlite3_stmt* stmt) {
  const sqlite3_int64 total_before = sqlite3_total_changes64(db);
  const sqlite3_int64 last_id_before = sqlite3_last_insert_rowid(db);
  // A row-returning change (… RETURNING) would already have written when the row shows up, so
  // it runs inside a savepoint that is undone if a row appears.
  const bool guard = sqlite3_column_count(stmt) > 0 && sqlite3_stmt_readonly(stmt) == 0;
  if (guard) {
    if (auto r = exec(db, "SAVEPOINT bridge_execute"); !r) return make_err(std::move(r).error());
  }
  int rc = SQLITE_OK;
  bool refused = false;
  {
    const BridgeScope scope(stmt);
    rc = sqlite3_step(stmt);
    refused = scope.refused();
  }
  if (rc == SQLITE_ROW || rc != SQLITE_DONE) {
    DbError error = rc == SQLITE_ROW ? returned_rows()
                    : refused        ? bridge_refused()
                                     : sqlite_error(db);
    sqlite3_reset(stmt);
    if (guard) {
      sqlite3_exec(db, "ROLLBACK TO bridge_execute; RELEASE bridge_execute", nullptr, nullptr,
                   nullptr);
      // The undone row's id must not show up as the connection's last inserted one.
      sqlite3_set_last_insert_rowid(db, last_id_before);
    }
    return make_err(std::move(error));
  }
  if (guard) {
    if (auto r = exec(db, "RELEASE bridge_execute"); !r) return make_err(std::move(r).error());
  }
  // sqlite3_changes keeps the count of the last INSERT/UPDATE/DELETE, so a statement that
  // changed nothing (DDL, PRAGMA) must report 0 rather than an earlier statement's count.
  const sqlite3_int64 changes =
      sqlite3_total_changes64(db) == total_before ? 0 : sqlite3_changes64(db);
  return Json{{"changes", changes},
              {"last_id", static_cast<std::int64_t>(sqlite3_last_insert_rowid(db))}};
}

// A read-only statement of the interface, bound and ready to step, with its columns' names.
struct Query {
  Statement stmt;
  std::vector<std::string> names;
};

Result<Query, DbError> prepare_query(sqlite3* db, std::string_view sql, const Json& params) {
  if (auto r = check_param_types(params); !r) return make_err(std::move(r).error());
  std::string_view tail;
  auto stmt = prepare_guarded(db, sql, &tail);
  if (!stmt) return make_err(std::move(stmt).error());
  if (!stmt.value()) return make_err(DbError::sqlite("нет SQL-инструкции"));
  if (!only_trailing_noise(tail)) {
    return make_err(DbError::sqlite("передано несколько SQL-инструкций, допускается одна"));
  }
  sqlite3_stmt* s = stmt.value().get();
  if (sqlite3_stmt_readonly(s) == 0) return make_err(DbError::read_only_required());

  const int columns = sqlite3_column_count(s);
  Query query{std::move(stmt).value(), {}};
  query.names.reserve(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    const char* name = sqlite3_column_name(s, c);
    query.names.push_back(valid_utf8(name != nullptr ? name : ""));
  }
  if (auto r = bind_params(db, s, params); !r) return make_err(std::move(r).error());
  return query;
}

// One member of every row object in the order Json::dump() writes it: keys sorted, and of equal
// names only the later column, as assignment into the object leaves it.
struct Member {
  std::string key; // the quoted key and its colon
  int column;
};

std::vector<Member> row_members(const std::vector<std::string>& names) {
  std::vector<int> order(names.size());
  for (size_t c = 0; c < names.size(); ++c)
    order[c] = static_cast<int>(c);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return names[static_cast<size_t>(a)] < names[static_cast<size_t>(b)];
  });
  std::vector<Member> members;
  for (size_t k = 0; k < order.size(); ++k) {
    const std::string& name = names[static_cast<size_t>(order[k])];
    if (k + 1 < order.size() && names[static_cast<size_t>(order[k + 1])] == name) continue;
    std::string key;
    append_json_string(key, name);
    key.push_back(':');
    members.push_back({std::move(key), order[k]});
  }
  return members;
}

} // namespace

Result<Json, DbError> run_query(sqlite3* db, std::string_view sql, const Json& params) {
  auto query = prepare_query(db, sql, params);
  if (!query) return make_err(std::move(query).error());
  sqlite3_stmt* s = query.value().stmt.get();
  const std::vector<std::string>& names = query.value().names;
  const int columns = static_cast<int>(names.size());

  Json rows = Json::array();
  const BridgeScope scope(s);
  for (;;) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return make_err(scope.refused() ? bridge_refused() : sqlite_error(db));
    Json row = Json::object();
    for (int c = 0; c < columns; ++c)
      row[names[static_cast<size_t>(c)]] = column_json(s, c);
    rows.push_back(std::move(row));
  }
  return rows;
}

Result<std::string, DbError> run_query_text(sqlite3* db, std::string_view sql, const Json& params) {
  auto query = prepare_query(db, sql, params);
  if (!query) return make_err(std::move(query).error());
  sqlite3_stmt* s = query.value().stmt.get();
  const std::vector<Member> members = row_members(query.value().names);

  std::string out = "[";
  const BridgeScope scope(s);
  for (bool first = true;; first = false) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return make_err(scope.refused() ? bridge_refused() : sqlite_error(db));
    if (!first) out.push_back(',');
    out.push_back('{');
    for (size_t m = 0; m < members.size(); ++m) {
      if (m > 0) out.push_back(',');
      out.append(members[m].key);
      append_column_json(out, s, members[m].column);
    }
    out.push_back('}');
  }
  out.push_back(']');
  return out;
}

Result<Json, DbError> run_execute(sqlite3* db, std::string_view sql, const Json& params) {
  auto stmt = prepare_one(db, sql, params);
  if (!stmt) return make_err(std::move(stmt).error());
  return execute_prepared(db, stmt.value().get());
}

Result<Json, DbError> run_batch(sqlite3* db, const Json& statements) {
  Transaction tx(db);
  if (!tx.begun()) return make_err(tx.begun().error());
  Json results = Json::array();
  for (const Json& element : statements) {
    const auto& sql = element.at("sql").get_ref<const std::string&>();
    auto r = run_execute(db, sql, element.at("params"));
    if (!r) return make_err(std::move(r).error()); // tx rolls back
    results.push_back(std::move(r).value());
  }
  if (auto r = tx.commit(); !r) return make_err(std::move(r).error());
  return results;
}

} // namespace ombrelune::db
