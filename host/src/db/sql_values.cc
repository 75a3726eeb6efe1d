/*
 * Converts between JSON values and SQLite values for the SQL bridge and writes result rows as JSON
 * text. valid_sequence and invalid_run split bytes into well-formed UTF-8 sequences and maximal
 * invalid prefixes. valid_utf8 and append_json_string both use them, so a text built as a Json
 * value and a text written directly replace the same bytes with U+FFFD. column_json builds a Json
 * per column, while append_column_json writes the same value straight into a string in
 * Json::dump() form. check_param_types runs before preparing and bind_params after, binding by
 * 1-based position.
 */
#include "db/sql_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "util/hex.h"

namespace ombrelune::db {

namespace {

// U+FFFD encoded as UTF-8, written once for each invalid unit.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at s[i], or 0 (Unicode Table 3-7).
size_t valid_sequence(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // ASCII is always a single byte.
  if (c < 0x80) return 1;
  size_t len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  // C0 and C1 could only encode overlong ASCII, so two-byte leads start at C2.
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    // The second-byte bounds exclude overlong three-byte forms after E0 and surrogates after ED;
    // e.g. ED A0 80 fails because A0 is above 9F.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    // After F0 the second byte must be at least 90 to exclude overlong forms, and after F4 at most
    // 8F so nothing passes U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    // Continuation bytes 80..BF and the leads C0, C1 and F5..FF never start a valid sequence.
    return 0;
  }
  // A sequence cut short by the end of the text is invalid here, and invalid_run then sizes its
  // replacement.
  if (i + len > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  }
  return len;
}

// Bytes of the maximal prefix of an invalid sequence at s[i] (at least 1), replaced as one unit.
size_t invalid_run(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    // A byte that cannot lead any sequence is replaced on its own.
    return 1;
  }
  // Counts the lead plus each following byte that could still continue it, stopping at the first
  // that cannot or at the end; e.g. E2 82 41 gives 2, so E2 82 becomes one U+FFFD and 41 is kept.
  size_t k = 1;
  while (k < len && i + k < s.size()) {
    const auto n = static_cast<unsigned char>(s[i + k]);
    const bool ok = k == 1 ? (n >= lo && n <= hi) : (n >= 0x80 && n <= 0xBF);
    if (!ok) break;
    ++k;
  }
  return k;
}

} // namespace

std::string valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    // Valid sequences are copied unchanged.
    if (const size_t n = valid_sequence(bytes, i); n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out.append(kReplacement);
      i += invalid_run(bytes, i);
    }
  }
  return out;
}

void append_json_string(std::string& out, std::string_view bytes) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  out.push_back('"');
  size_t i = 0;
  // Runs of bytes that need no escape are copied in one append by flush, from plain up to i.
  size_t plain = 0; // start of the bytes not yet copied
  const auto flush = [&] { out.append(bytes.substr(plain, i - plain)); };
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Printable ASCII other than quote and backslash passes through, DEL included, as Json::dump()
    // leaves it.
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      // Valid multi-byte sequences stay unescaped in the output.
      if (const size_t n = valid_sequence(bytes, i); n > 0) {
        i += n;
        continue;
      }
      flush();
      out.append(kReplacement);
      i += invalid_run(bytes, i);
      plain = i;
      continue;
    }
    flush();
    switch (c) {
    case '"': out.append("\\\""); break;
    case '\\': out.append("\\\\"); break;
    case '\b': out.append("\\b"); break;
    case '\t': out.append("\\t"); break;
    case '\n': out.append("\\n"); break;
    case '\f': out.append("\\f"); break;
    case '\r': out.append("\\r"); break;
    default:
      out.append("\\u00");
      out.push_back(kHex[c >> 4U]);
      out.push_back(kHex[c & 0xFU]);
    }
    ++i;
    plain = i;
  }
  flush();
  out.push_back('"');
}

void append_column_json(std::string& out, sqlite3_stmt* stmt, int column) {
  std::array<char, 64> buf{};
  switch (sqlite3_column_type(stmt, column)) {
  case SQLITE_INTEGER: {
    const auto v = static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    // Any int64 fits in the 64-byte buffer, so to_chars cannot run out of room.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    out.append(buf.data(), r.ptr);
    return;
  }
  case SQLITE_FLOAT: {
    const double d = sqlite3_column_double(stmt, column);
    // NaN and infinities become null, matching column_json, because JSON has no such numbers.
    if (!std::isfinite(d)) {
      out.append("null");
      return;
    }
    // The library's own shortest round-trip form, so the text matches Json::dump().
    char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), d);
    out.append(buf.data(), end);
    return;
  }
  case SQLITE_TEXT: {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    // A null text pointer is written as an empty JSON string.
    append_json_string(out, data == nullptr ? std::string_view()
                                            : std::string_view(data, static_cast<size_t>(size)));
    return;
  }
  case SQLITE_BLOB: {
    static constexpr std::string_view kHex = "0123456789abcdef";
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
    const auto size = static_cast<size_t>(sqlite3_column_bytes(stmt, column));
    out.push_back('"');
    // Each byte becomes two lower-case hex digits, high nibble first; a zero-length blob gives ""
    // and no data is read.
    for (size_t k = 0; k < size; ++k) {
      out.push_back(kHex[data[k] >> 4U]);
      out.push_back(kHex[data[k] & 0xFU]);
    }
    out.push_back('"');
    return;
  }
  default: out.append("null");
  }
}

Result<void, DbError> check_param_types(const Json& params) {
  // Anything but an array is rejected, null included, so a statement without parameters must be
  // given [].
  if (!params.is_array()) return make_err(DbError::unsupported_parameter());
  for (const Json& p : params) {
    if (p.is_array() || p.is_object()) return make_err(DbError::unsupported_parameter());
  }
  return {};
}

Result<void, DbError> bind_params(sqlite3* db, sqlite3_stmt* stmt, const Json& params) {
  // A non-array counts as no parameters here; the bridge's callers check the types first.
  const size_t given = params.is_array() ? params.size() : 0;
  const int needed = sqlite3_bind_parameter_count(stmt);
  for (size_t i = 0; i < given; ++i) {
    const Json& p = params[i];
    if (p.is_array() || p.is_object()) return make_err(DbError::unsupported_parameter());
  }
  // The count must match exactly, e.g. two values for a statement with three placeholders fails
  // naming 2 and 3.
  if (given != static_cast<size_t>(needed)) {
    return make_err(DbError::sqlite("передано параметров: " + std::to_string(given) +
                                    ", нужно: " + std::to_string(needed)));
  }
  for (size_t i = 0; i < given; ++i) {
    const Json& p = params[i];
    // SQLite parameter indexes start at 1.
    const int index = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    switch (p.type()) {
    case Json::value_t::null: rc = sqlite3_bind_null(stmt, index); break;
    case Json::value_t::boolean: rc = sqlite3_bind_int64(stmt, index, p.get<bool>() ? 1 : 0); break;
    case Json::value_t::number_integer:
      rc = sqlite3_bind_int64(stmt, index, p.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned: {
      const auto u = p.get<std::uint64_t>();
      // Unsigned values up to INT64_MAX bind as INTEGER; larger ones become REAL and can lose
      // their low digits.
      rc = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(u))
               : sqlite3_bind_double(stmt, index, static_cast<double>(u));
      break;
    }
    case Json::value_t::number_float: rc = sqlite3_bind_double(stmt, index, p.get<double>()); break;
    case Json::value_t::string: {
      const auto& s = p.get_ref<const std::string&>();
      // SQLITE_TRANSIENT makes SQLite take its own copy, so the Json need not outlive the binding.
      rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    default: return make_err(DbError::unsupported_parameter());
    }
    // The first failed bind stops binding and reports the connection's SQLite error.
    if (rc != SQLITE_OK) return make_err(sqlite_error(db));
  }
  return {};
}

Json column_json(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
  case SQLITE_INTEGER: return Json(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
  case SQLITE_FLOAT: {
    const double d = sqlite3_column_double(stmt, column);
    return std::isfinite(d) ? Json(d) : Json(nullptr);
  }
  case SQLITE_TEXT: {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    // A null text pointer gives an empty string instead of reading from it.
    if (data == nullptr) return Json(std::string());
    return Json(valid_utf8(std::string_view(data, static_cast<size_t>(size))));
  }
  case SQLITE_BLOB: {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    // A zero-length blob gives an empty string without calling to_hex, since SQLite returns a null
    // data pointer for it.
    return Json(size > 0 ? util::to_hex(data, static_cast<size_t>(size)) : std::string());
  }
  default: return Json(nullptr);
  }
}

} // namespace ombrelune::db
