// One database table as CSV text for the open export: UTF-8 with a byte-order mark, CR LF line
// ends, the column names bare on the first line, then one line per row.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <string>
#include <string_view>

#include "db/db_error.h"
#include "util/result.h"

namespace ombrelune::transfer {

/// The shortest decimal that reads back as `v`, never with an exponent; whole numbers without
/// a fractional part; "NaN", "inf", "-inf".
std::string format_real(double v);

/// The text of column `i` of the current row: NULL empty, INTEGER decimal, REAL format_real,
/// TEXT with invalid UTF-8 replaced by U+FFFD, BLOB lower-case hex.
std::string value_text(sqlite3_stmt* stmt, int i);

/// `text` bare, or between double quotes (inner quotes doubled) when it holds a comma, a double
/// quote, a line feed or a carriage return.
std::string csv_field(std::string_view text);

/// `name` as a double-quoted SQL identifier.
std::string quote_identifier(std::string_view name);

/// "SELECT * FROM" the table as CSV. Fails with the SQLite error.
Result<std::string, db::DbError> table_csv(sqlite3* db, std::string_view table);

} // namespace ombrelune::transfer
