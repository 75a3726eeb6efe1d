/*
 * Turns one SQLite table into CSV text. table_csv prepares SELECT * on the quoted table name and
 * writes a byte-order mark and the header. It then steps through the rows, converting each value
 * with value_text, which uses format_real for REAL, and quoting it with csv_field.
 */
#include "transfer/csv_table.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "db/connection.h"
#include "db/sql_values.h"
#include "util/hex.h"

namespace ombrelune::transfer {

std::string format_real(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // Shortest round-trip digits in scientific form, then spelled out positionally.
  char buf[64];
  // std::to_chars with a format but no precision gives the shortest digits that round-trip, such
  // as "1.2345e+03" for 1234.5.
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e_at = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_at);
  // atoi accepts the sign after 'e', so "+03" gives 3 and "-03" gives -3.
  const int exponent = std::atoi(std::string(sci.substr(e_at + 1)).c_str());

  std::string out;
  if (mantissa.starts_with('-')) {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  // digits = d1 d2 … dn with value 0.d1…dn × 10^(exponent + 1).
  const int point = exponent + 1;
  const int n = static_cast<int>(digits.size());
  // For 0.001 ("1e-03"), digits are "1" and point is -2, giving "0." then "00" then "1", that is
  // 0.001.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<size_t>(point - n), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(point));
    out += '.';
    out += digits.substr(static_cast<size_t>(point));
  }
  return out;
}

std::string value_text(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
  case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(stmt, i));
  case SQLITE_FLOAT: return format_real(sqlite3_column_double(stmt, i));
  case SQLITE_TEXT: {
    const auto* p = sqlite3_column_text(stmt, i);
    const int n = sqlite3_column_bytes(stmt, i);
    return db::valid_utf8(
        {reinterpret_cast<const char*>(p), static_cast<size_t>(n)}); // NOLINT(*-reinterpret-cast)
  }
  case SQLITE_BLOB: {
    const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
    const int n = sqlite3_column_bytes(stmt, i);
    // An empty BLOB gives the empty string, the same text as NULL.
    return n == 0 ? std::string() : util::to_hex(p, static_cast<size_t>(n));
  }
  // NULL and any other type give an empty field.
  default: return {};
  }
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string quote_identifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

Result<std::string, db::DbError> table_csv(sqlite3* db, std::string_view table) {
  auto stmt = db::prepare(db, "SELECT * FROM " + quote_identifier(table));
  if (!stmt) return make_err(std::move(stmt).error());
  sqlite3_stmt* s = stmt.value().get();
  const int columns = sqlite3_column_count(s);
  // The UTF-8 byte-order mark.
  std::string out = "\xEF\xBB\xBF";
  for (int i = 0; i < columns; ++i) {
    if (i > 0) out += ',';
    // Column names are written as SQLite reports them, without passing through csv_field.
    out += sqlite3_column_name(s, i);
  }
  out += "\r\n";
  for (;;) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) break;
    // On a step error the text built so far is dropped and only the error is returned.
    if (rc != SQLITE_ROW) return make_err(db::sqlite_error(db));
    for (int i = 0; i < columns; ++i) {
      if (i > 0) out += ',';
      out += csv_field(value_text(s, i));
    }
    out += "\r\n";
  }
  return out;
}

} // namespace ombrelune::transfer
