// The encrypted export file (".ombrel"): a 60-byte header, then the XChaCha20-Poly1305-sealed
// payload (meta length, Meta JSON, database bytes) with the whole header as associated data.
//
// Offsets (little-endian): 0 magic "OMBREL\0\1"; 8 memory KiB; 12 passes; 16 lanes; 20 salt(16);
// 36 nonce(24); 60 ciphertext; last 16 bytes the tag. Files written today must stay readable by
// every later version: readers accept any cost within the bounds below, not just kWriteKdf.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/export_crypto.h"

namespace ombrelune::transfer {

using Bytes = std::vector<unsigned char>;

inline constexpr size_t kHeaderSize = 60;
inline constexpr int kFormatVersion = 1;
inline constexpr int64_t kMaxSchemaVersion = 25;
inline constexpr uint32_t kMaxMemoryKib = 1048576;
inline constexpr uint32_t kMaxPasses = 20;
inline constexpr uint32_t kMaxLanes = 16;

struct Meta {
  int64_t format = kFormatVersion;
  std::string account;     // account tag of the exporting account
  std::string app_version; // e.g. "0.22.0"
  int64_t schema_version = 0;
  std::string created_at; // RFC 3339, UTC, "+00:00"
  std::string db_key;     // the copy's key, 64 lower-case hex characters
};

/// Compact JSON with the fields in the file's order.
std::string encode_meta(const Meta& meta);

/// `t` as RFC 3339 in UTC with "+00:00" and 0, 3, 6 or 9 fractional digits (the fewest that
/// keep every non-zero digit of the nanoseconds).
std::string rfc3339_utc(std::chrono::system_clock::time_point t);

/// A file buffer laid out for `meta` and `db_size` database bytes: header space, meta length,
/// meta, then `db_size` bytes at database_offset() for the caller to fill, then tag space.
class ExportFileBuilder {
public:
  ExportFileBuilder(const Meta& meta, size_t db_size);
  std::span<unsigned char> database() {
    return std::span(file_).subspan(db_offset_, file_.size() - db_offset_ - kTagSize);
  }
  /// Draws salt and nonce, writes the header, derives the key and seals in place. Returns the
  /// finished file; the builder is empty afterwards.
  Result<Bytes, TransferError> seal(std::string_view password, const KdfParams& kdf = kWriteKdf);

private:
  Bytes file_;
  size_t db_offset_;
};

/// A decrypted export: Meta and the database bytes.
struct OpenedExport {
  Meta meta;
  Bytes buffer; // the decrypted file; database() points into it
  size_t db_offset = 0;
  size_t db_size = 0;
  std::span<const unsigned char> database() const {
    return std::span(buffer).subspan(db_offset, db_size);
  }
};

/// Applies every reading check in order: length and magic, cost bounds (not an export); key
/// derivation (crypto); tag (bad password); payload and Meta structure (not an export); format
/// and schema version (too new). Decrypts `file` in place.
Result<OpenedExport, TransferError> open_export(Bytes file, std::string_view password);

/// Meta from its JSON text: an object holding all six fields with their types and a db_key of
/// 64 hexadecimal characters; otherwise not an export. Does not check format or version.
Result<Meta, TransferError> parse_meta(std::string_view json);

} // namespace ombrelune::transfer
