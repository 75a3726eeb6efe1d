// The SQL bridge: one statement of the interface's SQL with positional parameters, run on a
// connection the caller holds exclusively (DbState::mutex).
//
// Every text must hold exactly one statement (white space, comments and semicolons may follow).
// Failures are DbErrors; the connection stays usable and, for run_batch, unchanged.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "db/connection.h"

namespace ombrelune::db {

/// Rows of a read-only statement as objects keyed by column name (the later of two equal names
/// wins). Rejects a statement that could change the database before running it.
Result<nlohmann::json, DbError> run_query(sqlite3* db, std::string_view sql,
                                          const nlohmann::json& params);

/// The text of run_query(...).dump(), written row by row as the statement steps, without the
/// value tree.
Result<std::string, DbError> run_query_text(sqlite3* db, std::string_view sql,
                                            const nlohmann::json& params);

/// {"changes", "last_id"} of one statement that returns no rows. A statement that produces a
/// row is an error and leaves no change behind.
Result<nlohmann::json, DbError> run_execute(sqlite3* db, std::string_view sql,
                                            const nlohmann::json& params);

/// run_execute for each {sql, params} inside one transaction; the first failure rolls all back.
Result<nlohmann::json, DbError> run_batch(sqlite3* db, const nlohmann::json& statements);

} // namespace ombrelune::db
