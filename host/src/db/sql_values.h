// Conversions between JSON values and SQLite values for the SQL bridge.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "db/connection.h"

namespace ombrelune::db {

using Json = nlohmann::json;

/// Binds params[i] to parameter i+1: null, booleans as 1/0, integers in the signed 64-bit
/// range as INTEGER, larger integers and fractions as REAL, strings as TEXT. Arrays and objects
/// fail with "неподдерживаемый тип параметра"; a count other than the statement's parameter
/// count fails as a SQLite error naming both counts.
Result<void, DbError> bind_params(sqlite3* db, sqlite3_stmt* stmt, const Json& params);

/// Fails with "неподдерживаемый тип параметра" iff `params` is not an array or holds an array
/// or object; run before preparing, so that error comes first.
Result<void, DbError> check_param_types(const Json& params);

/// The column value of the current row: NULL -> null, INTEGER exact, REAL (NaN/inf -> null),
/// TEXT with invalid UTF-8 replaced by U+FFFD, BLOB as lower-case hex.
Json column_json(sqlite3_stmt* stmt, int column);

/// `bytes` with every maximal invalid UTF-8 subsequence replaced by U+FFFD.
std::string valid_utf8(std::string_view bytes);

/// Appends valid_utf8(bytes) as a JSON string, escaped byte for byte as Json::dump() escapes.
void append_json_string(std::string& out, std::string_view bytes);

/// Appends the JSON text of column_json(stmt, column), byte for byte as Json::dump() writes it,
/// without building the value.
void append_column_json(std::string& out, sqlite3_stmt* stmt, int column);

} // namespace ombrelune::db
