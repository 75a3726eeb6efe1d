/*
 * Builds and opens the ".ombrel" file layout. The layout is an 8-byte magic, then the Argon2
 * memory, passes and lanes as little-endian u32 at 8, 12 and 16, then a 16-byte salt at 20 and a
 * 24-byte nonce at 36. After that comes the encrypted payload, which is a u32 metadata length, the
 * metadata JSON and the database bytes, followed by the 16-byte tag. The header is authenticated
 * as associated data. ExportFileBuilder lays out the payload first, and seal fills in the header
 * and encrypts. open_export reverses this and checks the metadata with parse_meta.
 */
#include "transfer/export_format.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace ombrelune::transfer {

namespace {

constexpr std::array<unsigned char, 8> kMagic{'O', 'M', 'B', 'R', 'E', 'L', 0x00, 0x01};
constexpr size_t kMemoryAt = 8;
constexpr size_t kPassesAt = 12;
constexpr size_t kLanesAt = 16;
constexpr size_t kSaltAt = 20;
constexpr size_t kNonceAt = 36;

// Little-endian: 0x01020304 is stored as 04 03 02 01.
void put_u32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Reads the four bytes back from the highest address down, reversing put_u32.
uint32_t get_u32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | p[i];
  return v;
}

// 64 hex characters are the 32 bytes of a SecretKey.
bool is_hex_key(const std::string& s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

} // namespace

std::string encode_meta(const Meta& meta) {
  // ordered_json keeps the keys in the order they are inserted here.
  nlohmann::ordered_json j;
  j["format"] = meta.format;
  j["account"] = meta.account;
  j["app_version"] = meta.app_version;
  j["schema_version"] = meta.schema_version;
  j["created_at"] = meta.created_at;
  j["db_key"] = meta.db_key;
  return j.dump();
}

std::string rfc3339_utc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ns = duration_cast<nanoseconds>(t.time_since_epoch()).count();
  auto secs = ns / 1'000'000'000;
  auto frac = ns % 1'000'000'000;
  // Floors toward negative infinity. For -1.5 s, secs -1 and frac -500000000 become secs -2 and
  // frac 500000000, that is 23:59:58.5 on the day before the epoch.
  if (frac < 0) {
    frac += 1'000'000'000;
    --secs;
  }
  const std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char base[32];
  std::strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out = base;
  if (frac != 0) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%09lld", static_cast<long long>(frac));
    size_t keep = 9;
    // Trailing zeros are trimmed in groups of three, so 500000000 ns prints as ".500" and
    // 123456000 ns as ".123456".
    while (keep > 3 && std::memcmp(digits + keep - 3, "000", 3) == 0)
      keep -= 3;
    out += '.';
    out.append(digits, keep);
  }
  return out + "+00:00";
}

ExportFileBuilder::ExportFileBuilder(const Meta& meta, size_t db_size) {
  const std::string json = encode_meta(meta);
  // The database bytes start after the header, the 4-byte length and the JSON.
  db_offset_ = kHeaderSize + 4 + json.size();
  // The header and tag are left zeroed here and are only filled in by seal.
  file_.resize(db_offset_ + db_size + kTagSize);
  put_u32(file_.data() + kHeaderSize, static_cast<uint32_t>(json.size()));
  std::memcpy(file_.data() + kHeaderSize + 4, json.data(), json.size());
}

Result<Bytes, TransferError> ExportFileBuilder::seal(std::string_view password,
                                                     const KdfParams& kdf) {
  unsigned char* h = file_.data();
  std::memcpy(h, kMagic.data(), kMagic.size());
  put_u32(h + kMemoryAt, kdf.memory_kib);
  put_u32(h + kPassesAt, kdf.passes);
  put_u32(h + kLanesAt, kdf.lanes);
  random_bytes({h + kSaltAt, kSaltSize});
  random_bytes({h + kNonceAt, kNonceSize});

  auto key =
      derive_key(password, std::span<const unsigned char, kSaltSize>(h + kSaltAt, kSaltSize), kdf);
  if (!key) return make_err(std::move(key).error());
  // Everything between the header and the tag is encrypted, that is the length, the JSON and the
  // database.
  const size_t text_size = file_.size() - kHeaderSize - kTagSize;
  auto sealed = seal_in_place(
      {h + kHeaderSize, text_size},
      std::span<unsigned char, kTagSize>(h + kHeaderSize + text_size, kTagSize), {h, kHeaderSize},
      std::span<const unsigned char, kNonceSize>(h + kNonceAt, kNonceSize), key.value());
  wipe(key.value());
  if (!sealed) return make_err(std::move(sealed).error());
  // The buffer is moved out, so seal is meant to be called once per builder.
  return std::move(file_);
}

Result<Meta, TransferError> parse_meta(std::string_view text) {
  const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return make_err(TransferError::not_an_export());
  // Each field is checked for presence and type before any get, so the gets below cannot throw on
  // a missing key or wrong type.
  auto integer = [&](const char* k) { return j.contains(k) && j[k].is_number_integer(); };
  auto string = [&](const char* k) { return j.contains(k) && j[k].is_string(); };
  if (!integer("format") || !string("account") || !string("app_version") ||
      !integer("schema_version") || !string("created_at") || !string("db_key")) {
    return make_err(TransferError::not_an_export());
  }
  // Unsigned values beyond int64 read as "too new" rather than wrapping around.
  auto as_i64 = [&](const char* k) {
    return j[k].is_number_unsigned() && j[k].get<uint64_t>() > INT64_MAX ? INT64_MAX
                                                                         : j[k].get<int64_t>();
  };
  Meta meta;
  meta.format = as_i64("format");
  meta.account = j["account"].get<std::string>();
  meta.app_version = j["app_version"].get<std::string>();
  meta.schema_version = as_i64("schema_version");
  meta.created_at = j["created_at"].get<std::string>();
  meta.db_key = j["db_key"].get<std::string>();
  // The key goes into a PRAGMA statement: only hexadecimal may get there.
  if (!is_hex_key(meta.db_key)) return make_err(TransferError::not_an_export());
  // Upper-case hex digits are folded to lower case.
  std::transform(meta.db_key.begin(), meta.db_key.end(), meta.db_key.begin(),
                 [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
  return meta;
}

Result<OpenedExport, TransferError> open_export(Bytes file, std::string_view password) {
  if (file.size() < kHeaderSize + 1 || !std::equal(kMagic.begin(), kMagic.end(), file.begin())) {
    return make_err(TransferError::not_an_export());
  }
  unsigned char* h = file.data();
  const KdfParams kdf{get_u32(h + kMemoryAt), get_u32(h + kPassesAt), get_u32(h + kLanesAt)};
  // KDF parameters come from the file, so they are bounded before Argon2 runs. A pass count of 0
  // still reaches derive_key and fails there with crypto().
  if (kdf.memory_kib > kMaxMemoryKib || kdf.passes > kMaxPasses || kdf.lanes < 1 ||
      kdf.lanes > kMaxLanes) {
    return make_err(TransferError::not_an_export());
  }

  auto key =
      derive_key(password, std::span<const unsigned char, kSaltSize>(h + kSaltAt, kSaltSize), kdf);
  // A refused derivation reports a crypto error, not a wrong password.
  if (!key) return make_err(std::move(key).error());
  const size_t sealed_size = file.size() - kHeaderSize;
  // A file too short to hold a tag is reported as a wrong password.
  if (sealed_size < kTagSize) {
    wipe(key.value());
    return make_err(TransferError::bad_password());
  }
  const size_t text_size = sealed_size - kTagSize;
  const bool opened = open_in_place(
      {h + kHeaderSize, text_size},
      std::span<const unsigned char, kTagSize>(h + kHeaderSize + text_size, kTagSize),
      {h, kHeaderSize}, std::span<const unsigned char, kNonceSize>(h + kNonceAt, kNonceSize),
      key.value());
  wipe(key.value());
  if (!opened) return make_err(TransferError::bad_password());

  const unsigned char* payload = h + kHeaderSize;
  // These length checks run only on authenticated plaintext.
  if (text_size < 4) return make_err(TransferError::not_an_export());
  const uint64_t meta_size = get_u32(payload);
  // text_size is at least 4 here, so the subtraction cannot wrap.
  if (text_size - 4 < meta_size) return make_err(TransferError::not_an_export());
  auto meta = parse_meta(
      {reinterpret_cast<const char*>(payload + 4), meta_size}); // NOLINT(*-reinterpret-cast)
  if (!meta) return make_err(std::move(meta).error());
  if (meta.value().format != kFormatVersion || meta.value().schema_version > kMaxSchemaVersion) {
    return make_err(TransferError::too_new());
  }

  OpenedExport out;
  out.meta = std::move(meta).value();
  // Offsets point into the decrypted buffer that is returned, which still has the header in front.
  out.db_offset = kHeaderSize + 4 + meta_size;
  out.db_size = text_size - 4 - meta_size;
  out.buffer = std::move(file);
  return out;
}

} // namespace ombrelune::transfer
