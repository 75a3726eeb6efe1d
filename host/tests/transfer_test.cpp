// Encrypted export, open export and import over real SQLCipher files in temp folders, through
// the real dispatcher. The key store runs on its secrets.json fallback (a Secret Service name
// nobody owns).
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/keyed_open.h"
#include "db/temp_files.h"
#include "root/host_commands.h"
#include "store_test_support.h"
#include "temp_dir.h"
#include "transfer/csv_table.h"
#include "transfer/encrypted_export.h"
#include "transfer/export_format.h"
#include "transfer/open_export.h"
#include "util/account_tag.h"
#include "util/hex.h"

namespace ombrelune::transfer {
namespace {

namespace fs = std::filesystem;
using commands::Json;
using commands::Reply;
using testing_support::TempDir;

// Reply texts compared whole. As the cases below show, kNotAnExport covers unrecognized or
// malformed files and out-of-range cost fields, kBadPassword any failed authentication of the
// sealed part, tampering included, kTooNew a newer format or schema, and kCrypto costs that pass
// the range check but make key derivation fail.
const std::string kNotAnExport = "это не файл экспорта Ombrel";
const std::string kBadPassword = "неверный пароль или файл повреждён";
const std::string kTooNew = "файл создан более новой версией приложения — обновите приложение";
const std::string kCrypto = "ошибка шифрования";
const std::string kNotOpen = "база данных не открыта";
const std::string kPassword = "correct horse";
// Fields in the order header() writes them: 256 KiB of memory, 1 pass, 1 lane; cheap enough to
// keep each derivation fast, yet inside every accepted range.
constexpr KdfParams kCheapKdf{256, 1, 1};

// Reads the whole file; a missing file gives an empty vector.
Bytes read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a shorter payload never leaves old bytes at the end.
void write_bytes(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), // NOLINT(*-reinterpret-cast)
             static_cast<std::streamsize>(b.size()));
}

// A host whose application data directory is a temp folder (or the one given, to model a
// second installation or a restart).
struct Host {
  // Unlike TestHost, takes an application folder and a migration list: passing another Host's root
  // models a restart or a second installation on the same files, and a shortened migration list
  // builds an older schema.
  explicit Host(std::optional<fs::path> app = std::nullopt,
                std::span<const db::Migration> migrations = db::compiled_migrations()) {
    // tmp is made even when a folder is given; it then serves only scratch files such as exports.
    const fs::path dir = app ? *app : tmp.path();
    root::HostOptions o;
    o.app_dir = [dir] { return std::optional(dir); };
    o.secret_bus_name = "com.ombrelune.test.NoSecrets";
    o.secret_limit = std::chrono::seconds(10);
    o.migrations = migrations;
    state = std::make_unique<root::HostState>(std::move(o));
    // Kept so the path helpers below resolve against the folder actually in use, not tmp.
    root = dir;
    EXPECT_TRUE(root::register_host_commands(registry, *state));
  }

  // Replies may arrive from the main loop, so the call keeps iterating the default context,
  // blocking each time, until the callback has stored one; a command that never answers would hang
  // the test here.
  Reply call(std::string_view name, const Json& args = Json::object()) const {
    std::optional<Reply> out;
    registry.dispatch(name, args, [&out](Reply r) { out.emplace(std::move(r)); });
    while (!out)
      g_main_context_iteration(nullptr, TRUE);
    return std::move(*out);
  }
  // On a rejection it records a failure and returns null Json, so the test can go on.
  Json ok(std::string_view name, const Json& args = Json::object()) const {
    Reply r = call(name, args);
    EXPECT_TRUE(r.ok()) << name << ": " << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r).value() : Json();
  }
  std::string err(std::string_view name, const Json& args = Json::object()) const {
    Reply r = call(name, args);
    EXPECT_FALSE(r.ok()) << name << " replied " << (r.ok() ? r.value().dump() : "");
    return r.ok() ? std::string() : r.error();
  }

  void open(const std::string& sub) const {
    EXPECT_EQ(ok("db_open", {{"googleSub", sub}})["status"], "ok");
  }
  // INSERT OR REPLACE overwrites an existing key, so put also changes a value.
  void put(const std::string& key, const std::string& value) const {
    ok("db_execute", {{"sql", "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)"},
                      {"params", {key, value}}});
  }
  // Ordered by key so whole result arrays can be compared between hosts and runs.
  Json settings() const {
    return ok("db_query",
              {{"sql", "SELECT key, value FROM settings ORDER BY key"}, {"params", Json::array()}});
  }
  // Returns the reply value; a successful export yields null, as the tests check.
  Json export_to(const std::string& sub, const fs::path& file,
                 const std::string& password = kPassword) const {
    return call("data_export_encrypted",
                {{"googleSub", sub}, {"path", file.string()}, {"password", password}})
        .value();
  }
  // allowOtherAccount defaults to false, which makes an export of another account stop at the
  // other_account status.
  Reply import_from(const std::string& sub, const fs::path& file,
                    const std::string& password = kPassword, bool allow = false) const {
    return call("data_import", {{"googleSub", sub},
                                {"path", file.string()},
                                {"password", password},
                                {"allowOtherAccount", allow}});
  }

  fs::path data() const { return root / "data"; }
  fs::path backups() const { return root / "backups"; }
  // The account's database path: data/ombrel_<account tag>.db.
  fs::path database(const std::string& sub) const {
    return data() / ("ombrel_" + util::account_tag(sub) + ".db");
  }
  // Reads one entry of the fallback secrets.json; a missing file, text that is not a JSON object,
  // or an absent name all give nullopt, since parse without exceptions yields a non-object on bad
  // input.
  std::optional<std::string> secret(const std::string& name) const {
    std::ifstream in(root / "secrets.json");
    if (!in) return std::nullopt;
    const Json j = Json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains(name)) return std::nullopt;
    return j[name].get<std::string>();
  }
  // Collects leftovers of import and export runs by name prefix, sidecar files included; the
  // error_code form yields an empty list when the data folder is missing.
  std::vector<std::string> temp_files() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(data(), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.starts_with(".import-") || name.starts_with(".export-")) out.push_back(name);
    }
    return out;
  }
  // Backup file names containing part, such as "_preimport.db" or "premigration-v20".
  std::vector<std::string> backups_with(const std::string& part) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(backups(), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.find(part) != std::string::npos) out.push_back(name);
    }
    return out;
  }

  // Members are destroyed in reverse order, so the registry and host state go before tmp removes
  // the folder.
  TempDir tmp;
  fs::path root;
  std::unique_ptr<root::HostState> state;
  commands::Registry registry;
};

// The header, written out independently of the writer, for crafted files.
Bytes header(const KdfParams& kdf, const unsigned char* magic = nullptr) {
  // kHeaderSize bytes: magic at 0 to 7, the three cost fields at 8, 12 and 16, salt at 20 to 35
  // and nonce at 36 to 59, the offsets seal_raw reads.
  Bytes h(kHeaderSize, 0);
  static const unsigned char kMagic[8] = {'O', 'M', 'B', 'R', 'E', 'L', 0, 1};
  std::memcpy(h.data(), magic != nullptr ? magic : kMagic, 8);
  // Each field is little-endian: memory 256 KiB gives bytes 00 01 00 00 at offsets 8 to 11.
  const uint32_t fields[3] = {kdf.memory_kib, kdf.passes, kdf.lanes};
  for (int f = 0; f < 3; ++f) {
    for (int i = 0; i < 4; ++i)
      h[8 + 4 * f + i] = static_cast<unsigned char>(fields[f] >> (8 * i));
  }
  // Fresh random salt and nonce on every call, so no two crafted files share them.
  random_bytes({h.data() + 20, 40});
  return h;
}

// Seals any payload exactly as the format says: header as associated data, tag at the end.
Bytes seal_raw(const Bytes& payload, const KdfParams& kdf = kCheapKdf,
               const std::string& password = kPassword) {
  Bytes file = header(kdf);
  file.insert(file.end(), payload.begin(), payload.end());
  // Room for the tag after the payload; the seal writes it there.
  file.resize(file.size() + kTagSize);
  // The key comes from the 16 salt bytes at offset 20 and the same costs the header carries.
  auto key = derive_key(password, std::span<const unsigned char, 16>(file.data() + 20, 16), kdf);
  EXPECT_TRUE(key.ok());
  const size_t n = payload.size();
  // Encrypts the payload in place with the 24-byte nonce at offset 36 and binds the whole header
  // as associated data, so any header change fails authentication.
  EXPECT_TRUE(seal_in_place({file.data() + kHeaderSize, n},
                            std::span<unsigned char, 16>(file.data() + kHeaderSize + n, 16),
                            {file.data(), kHeaderSize},
                            std::span<const unsigned char, 24>(file.data() + 36, 24), key.value())
                  .ok());
  return file;
}

// Payload layout: a 4-byte little-endian meta length, the meta JSON, then the database bytes; a
// 120-byte meta gives the prefix 78 00 00 00.
Bytes payload_of(const std::string& meta_json, const Bytes& db = {}) {
  Bytes p(4 + meta_json.size() + db.size());
  for (size_t i = 0; i < 4; ++i)
    p[i] = static_cast<unsigned char>(meta_json.size() >> (8 * i));
  std::copy(meta_json.begin(), meta_json.end(), p.begin() + 4);
  std::copy(db.begin(), db.end(), p.begin() + 4 + static_cast<long>(meta_json.size()));
  return p;
}

// db_key is 64 hex characters, the length of a 32-byte key written as hex.
Meta sample_meta(const std::string& account = "0123456789abcdef") {
  Meta m;
  m.account = account;
  m.app_version = "0.22.0";
  m.schema_version = 25;
  m.created_at = "2026-01-05T09:30:12.345+00:00";
  m.db_key = std::string(64, 'a');
  return m;
}

// Maps a successful open to "ok", so every expected outcome fits one string column.
std::string error_of(const Bytes& file, const std::string& password = kPassword) {
  auto r = open_export(file, password);
  return r.ok() ? std::string("ok") : r.error().text();
}

// ---------------------------------------------------------------- file format

TEST(TransferFormat, MetaIsCompactJsonInFieldOrder) {
  // Compared as one string, so both key order and whitespace matter.
  EXPECT_EQ(encode_meta(sample_meta()),
            R"({"format":1,"account":"0123456789abcdef","app_version":"0.22.0",)"
            R"("schema_version":25,"created_at":"2026-01-05T09:30:12.345+00:00",)"
            R"("db_key":")" +
                std::string(64, 'a') + R"("})");
}

// Fraction digits appear in groups of three only as far as needed: none for whole seconds, 120 ms
// keeps its trailing zero as .120, 123456 µs gives six digits and 1 ns nine; the offset is always
// +00:00.
TEST(TransferFormat, CreatedAtIsRfc3339WithNumericUtcOffset) {
  using namespace std::chrono;
  const system_clock::time_point epoch{};
  const struct {
    system_clock::duration after;
    const char* text;
  } cases[] = {
      {seconds(0), "1970-01-01T00:00:00+00:00"},
      {seconds(1767605412) + milliseconds(345), "2026-01-05T09:30:12.345+00:00"},
      {milliseconds(120), "1970-01-01T00:00:00.120+00:00"},
      {microseconds(123456), "1970-01-01T00:00:00.123456+00:00"},
      {nanoseconds(1), "1970-01-01T00:00:00.000000001+00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rfc3339_utc(epoch + c.after), c.text);
}

// Counts code points, not bytes: "паролики" is 8 code points in 16 bytes, and each emoji counts as
// one.
TEST(TransferFormat, PasswordLengthCountsCodePoints) {
  EXPECT_EQ(code_points("abcdefg"), 7u);
  EXPECT_EQ(code_points("пароль12"), 8u);
  EXPECT_EQ(code_points("паролики"), 8u);
  EXPECT_EQ(std::string("паролики").size(), 16u);
  EXPECT_EQ(code_points("😀😀"), 2u);
}

// Each malformed or boundary file maps to exactly one reply text.
TEST(TransferFormat, ReadingChecks) {
  const std::string good_meta = encode_meta(sample_meta());
  // Wraps a meta JSON in a correctly sealed file with no database part.
  auto with_meta = [](const std::string& json) { return seal_raw(payload_of(json)); };
  // Replaces the first occurrence of from in the valid meta and seals the result, to vary one
  // field at a time.
  auto meta_with = [&](const char* from, const char* to) {
    std::string j = good_meta;
    j.replace(j.find(from), std::strlen(from), to);
    return seal_raw(payload_of(j));
  };
  const unsigned char wrong_magic[8] = {'O', 'M', 'B', 'R', 'E', 'L', 0, 2};
  // A header with nothing after it, then the same plus one byte, which is shorter than the tag.
  Bytes only_header = header(kCheapKdf);
  Bytes header_and_byte = only_header;
  header_and_byte.push_back(0);
  // The magic is changed after sealing; getting kNotAnExport rather than kBadPassword shows the
  // magic is checked before authentication.
  Bytes magic_changed = seal_raw(payload_of(good_meta));
  std::memcpy(magic_changed.data(), wrong_magic, 8);
  const std::string plain = "это просто текст, а не экспорт\n";
  Bytes meta_too_long = payload_of(good_meta);
  // Raises the low byte of the meta length by one, so the meta claims one byte more than the
  // payload holds.
  meta_too_long[0] = static_cast<unsigned char>(meta_too_long[0] + 1);

  // Accepted costs, from these cases: memory up to 1048576 KiB, passes up to 20, lanes 1 to 16.
  // Zero passes, 4 KiB, or 8 KiB with 2 lanes pass that range check but fail in key derivation.
  const struct {
    const char* name;
    Bytes file;
    std::string expected;
  } cases[] = {
      {"empty file", {}, kNotAnExport},
      {"exactly the 60-byte header", only_header, kNotAnExport},
      {"plain text", Bytes(plain.begin(), plain.end()), kNotAnExport},
      {"wrong magic", magic_changed, kNotAnExport},
      {"memory above 1 GiB", seal_raw(payload_of(good_meta), {1048577, 1, 1}), kNotAnExport},
      {"21 passes", header(KdfParams{256, 21, 1}), kNotAnExport},
      {"0 lanes", header(KdfParams{256, 1, 0}), kNotAnExport},
      {"17 lanes", header(KdfParams{256, 1, 17}), kNotAnExport},
      {"0 passes",
       [] {
         // Padded to 100 bytes because a header alone is refused as not an export, as the second
         // case shows, so key derivation would never be reached.
         Bytes h = header(KdfParams{256, 0, 1});
         h.resize(100);
         return h;
       }(),
       kCrypto},
      {"memory 4 KiB",
       [] {
         Bytes h = header(KdfParams{4, 1, 1});
         h.resize(100);
         return h;
       }(),
       kCrypto},
      {"memory 8 KiB with 2 lanes",
       [] {
         Bytes h = header(KdfParams{8, 1, 2});
         h.resize(100);
         return h;
       }(),
       kCrypto},
      {"sealed part shorter than the tag", header_and_byte, kBadPassword},
      {"payload of 3 bytes", seal_raw(Bytes{1, 0, 0}), kNotAnExport},
      {"meta length beyond the payload", seal_raw(meta_too_long), kNotAnExport},
      {"meta not JSON", with_meta("{format:1}"), kNotAnExport},
      {"meta an array", with_meta("[1,2]"), kNotAnExport},
      {"meta without db_key",
       with_meta(R"({"format":1,"account":"a","app_version":"x",)"
                 R"("schema_version":25,"created_at":"t"})"),
       kNotAnExport},
      {"format a string", meta_with(R"("format":1)", R"("format":"1")"), kNotAnExport},
      {"db_key not hexadecimal", meta_with("aaaa", "aa\"'"), kNotAnExport},
      {"format 2", meta_with(R"("format":1)", R"("format":2)"), kTooNew},
      {"format 0", meta_with(R"("format":1)", R"("format":0)"), kTooNew},
      {"schema 26", meta_with(R"("schema_version":25)", R"("schema_version":26)"), kTooNew},
      {"schema beyond 64 bits",
       meta_with(R"("schema_version":25)", R"("schema_version":18446744073709551615)"), kTooNew},
      {"schema 20 and extra fields",
       meta_with(R"("schema_version":25)", R"("schema_version":20,"later":true)"), "ok"},
      {"16 lanes", seal_raw(payload_of(good_meta), {256, 1, 16}), "ok"},
      {"4 lanes, 2 passes", seal_raw(payload_of(good_meta), {512, 2, 4}), "ok"},
  };
  // The case name is printed with any mismatch.
  for (const auto& c : cases)
    EXPECT_EQ(error_of(c.file), c.expected) << c.name;
  // A sound file under a wrong password gives the same text as a damaged sealed part.
  EXPECT_EQ(error_of(seal_raw(payload_of(good_meta)), "wrong password"), kBadPassword);
}

// Flips one bit at every header offset and at sampled payload and tag offsets of a real export;
// each flip must end in the outcome its offset predicts.
TEST(TransferFormat, EveryHeaderByteAndSampledPayloadBytesAreBound) {
  // 256 KiB, 1 pass, 1 lane: flips of the cost fields land in every class of outcome.
  ExportFileBuilder builder(sample_meta(), 4096);
  auto sealed = builder.seal(kPassword, kCheapKdf);
  ASSERT_TRUE(sealed.ok());
  const Bytes file = sealed.value();
  ASSERT_EQ(error_of(file), "ok");

  // Worked outcomes of flipping bit 0: byte 13 turns 1 pass into 257, byte 16 turns 1 lane into 0,
  // bytes 17 to 19 raise lanes far past 16; from offset 20 on every byte is salt or nonce, which
  // only changes the key or nonce and so fails authentication.
  auto expected_for = [](size_t offset) -> std::string {
    if (offset < 8) return kNotAnExport;                  // magic
    if (offset == 9) return kCrypto;                      // memory 256 -> 0 KiB
    if (offset == 11) return kNotAnExport;                // memory beyond 1 GiB
    if (offset == 12) return kCrypto;                     // 1 pass -> 0
    if (offset >= 13 && offset < 16) return kNotAnExport; // passes beyond 20
    if (offset >= 16 && offset < 20) return kNotAnExport; // lanes 0 or beyond 16
    return kBadPassword; // memory 257 KiB or 64 MiB + 256 KiB, salt, nonce
  };
  for (size_t offset = 0; offset < kHeaderSize; ++offset) {
    Bytes flipped = file;
    flipped[offset] ^= 0x01;
    EXPECT_EQ(error_of(flipped), expected_for(offset)) << "header byte " << offset;
  }
  // Offsets: first payload byte, inside the meta length, inside the meta, the middle, the last
  // byte before the tag, and the first and last tag bytes.
  for (size_t offset : {kHeaderSize, kHeaderSize + 3, kHeaderSize + 200, file.size() / 2,
                        file.size() - kTagSize - 1, file.size() - kTagSize, file.size() - 1}) {
    Bytes flipped = file;
    flipped[offset] ^= 0x80;
    EXPECT_EQ(error_of(flipped), kBadPassword) << "payload byte " << offset;
  }
  Bytes cut = file;
  // Dropping the last byte shifts where the tag is read from, so authentication fails.
  cut.pop_back();
  EXPECT_EQ(error_of(cut), kBadPassword);
}

// ---------------------------------------------------------------- open export

struct MemoryDb {
  // An in-memory SQLite database owned by db::Connection, for the CSV helpers without a vault.
  MemoryDb() {
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    conn = db::Connection(raw);
  }
  // A fatal assertion in a helper only returns from the helper; the calling test keeps running.
  void exec(const std::string& sql) const {
    auto r = db::exec(conn.get(), sql.c_str());
    ASSERT_TRUE(r.ok()) << r.error().text();
  }
  db::Connection conn;
};

// CSV rules: NULL and empty text are both an empty field; fields with a comma, quote, LF or CR are
// quoted with inner quotes doubled; blobs become lowercase hex; reals have no exponent and whole
// reals lose their fraction; infinities print as inf and -inf.
TEST(TransferCsv, ValuesAndQuoting) {
  MemoryDb m;
  const struct {
    const char* sql;
    const char* field;
  } cases[] = {
      {"NULL", ""},
      {"''", ""},
      {"'plain text'", "plain text"},
      {"'a,b'", "\"a,b\""},
      {"'say \"hi\"'", "\"say \"\"hi\"\"\""},
      {"'line 1' || char(10) || 'line 2'", "\"line 1\nline 2\""},
      {"'cr' || char(13)", "\"cr\r\""},
      {"'Привет, мир'", "\"Привет, мир\""},
      {"CAST(x'41ff42' AS TEXT)", "A\xEF\xBF\xBD"
                                  "B"},
      {"x'01ab'", "01ab"},
      {"x''", ""},
      {"42", "42"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"0.1", "0.1"},
      {"3.0", "3"},
      {"-2.5", "-2.5"},
      {"1e-7", "0.0000001"},
      {"123456789012.25", "123456789012.25"},
      {"1e21", "1000000000000000000000"},
      {"9e999", "inf"},
      {"-9e999", "-inf"},
  };
  // Each expression is selected alone; its column is turned into text by value_text and quoted by
  // csv_field.
  for (const auto& c : cases) {
    auto stmt = db::prepare(m.conn.get(), std::string("SELECT ") + c.sql);
    ASSERT_TRUE(stmt.ok()) << c.sql;
    ASSERT_EQ(sqlite3_step(stmt.value().get()), SQLITE_ROW) << c.sql;
    EXPECT_EQ(csv_field(value_text(stmt.value().get(), 0)), c.field) << c.sql;
  }
}

// Reals are written in plain decimal with the fewest digits that read back as the same double:
// 5e-324 becomes "0.", 323 zeros and a 5.
TEST(TransferCsv, RealsAreShortestRoundTripWithoutExponent) {
  EXPECT_EQ(format_real(1e300), "1" + std::string(300, '0'));
  EXPECT_EQ(format_real(5e-324), "0." + std::string(323, '0') + "5");
  EXPECT_EQ(format_real(-0.0), "-0");
  EXPECT_EQ(format_real(std::nan("")), "NaN");
  // For each value the text must hold no exponent and strtod must return the exact double.
  for (double v : {0.1, 0.2 + 0.1, 1.0 / 3, 2.0 / 3 * 1e-5, 1234.5678e10, 6.02214076e23,
                   1.7976931348623157e308, 2.2250738585072014e-308, -98765.4321}) {
    const std::string text = format_real(v);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
  // A sum that is not exactly 0.3 keeps all 17 significant digits needed to tell it apart.
  EXPECT_EQ(format_real(0.30000000000000004), "0.30000000000000004");
}

// A table's CSV is the UTF-8 byte-order mark, a header of column names and one line per row, every
// line ended by CRLF; an empty table yields the header only.
TEST(TransferCsv, TableTextHasBomHeaderAndCrLf) {
  MemoryDb m;
  // The table name contains a double quote, doubled in SQL; table_csv gets the bare name, so
  // quoting it is table_csv's job.
  m.exec("CREATE TABLE \"we\"\"ird\" (id INTEGER, name TEXT, amount REAL);"
         "INSERT INTO \"we\"\"ird\" VALUES (1, 'a,b', 2.0), (2, NULL, 0.5)");
  m.exec("CREATE TABLE empty (x, y)");
  auto csv = table_csv(m.conn.get(), "we\"ird");
  ASSERT_TRUE(csv.ok());
  // Real 2.0 prints as 2 and NULL as an empty field.
  EXPECT_EQ(csv.value(), "\xEF\xBB\xBFid,name,amount\r\n1,\"a,b\",2\r\n2,,0.5\r\n");
  auto empty = table_csv(m.conn.get(), "empty");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), "\xEF\xBB\xBFx,y\r\n");
}

// Central-directory records of a ZIP file: name, method, DOS time and date, external attributes.
struct ZipEntry {
  std::string name;
  uint16_t method, time, date;
  uint32_t external;
};

// Scans every offset for the central-directory signature 0x02014b50 and reads little-endian fields
// at fixed offsets of each record: method +10, time +12, date +14, name length +28, external
// attributes +38, name from +46.
std::vector<ZipEntry> central_directory(const Bytes& zip) {
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(zip[at] | (zip[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
  std::vector<ZipEntry> out;
  for (size_t at = 0; at + 46 <= zip.size(); ++at) {
    if (u32(at) != 0x02014b50) continue;
    const uint16_t name_len = u16(at + 28);
    out.push_back({std::string(zip.begin() + static_cast<long>(at) + 46,
                               zip.begin() + static_cast<long>(at) + 46 + name_len),
                   u16(at + 10), u16(at + 12), u16(at + 14), u32(at + 38)});
    // Together with the loop's ++at this moves 46 + name_len bytes, past the fixed part and the
    // name.
    at += 45 + name_len;
  }
  return out;
}

// Reads one entry from memory with libzip; the buffer source is made with freep 0, so archive
// keeps owning its bytes. A missing entry gives an empty string.
std::string zip_entry_text(const Bytes& archive, const std::string& name) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, &err);
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
  EXPECT_NE(z, nullptr);
  std::string out;
  if (z != nullptr) {
    zip_stat_t st;
    if (zip_stat(z, name.c_str(), 0, &st) == 0) {
      out.resize(st.size);
      zip_file_t* f = zip_fopen(z, name.c_str(), 0);
      EXPECT_EQ(zip_fread(f, out.data(), st.size), static_cast<zip_int64_t>(st.size));
      zip_fclose(f);
    }
    zip_discard(z);
  } else {
    // When the open fails the source still belongs to the caller and is freed here; after a
    // successful open zip_discard releases it.
    zip_source_free(src);
  }
  zip_error_fini(&err);
  return out;
}

// Through the host command: README first, then one CSV per table in sorted order, with fixed ZIP
// metadata, no internal sqlite_ tables and no views.
TEST(TransferOpenExport, ArchiveLayoutThroughTheHost) {
  Host host;
  const fs::path out = host.tmp.path() / "open.zip";
  // With no database open the command fails and creates no file.
  EXPECT_EQ(host.err("data_export_open", {{"path", out.string()}}), kNotOpen);
  EXPECT_FALSE(fs::exists(out));

  host.open("sub-open");
  host.put("ui.note", "a,\"b\"\nc");
  // AUTOINCREMENT makes SQLite create its internal sqlite_sequence table, which the archive must
  // leave out.
  host.ok("db_execute", {{"sql", "CREATE TABLE zz_auto (id INTEGER PRIMARY KEY AUTOINCREMENT, v)"},
                         {"params", Json::array()}});
  host.ok("db_execute", {{"sql", "INSERT INTO zz_auto (v) VALUES (?)"}, {"params", {1.5}}});
  host.ok("db_execute",
          {{"sql", "CREATE VIEW zz_view AS SELECT * FROM settings"}, {"params", Json::array()}});
  EXPECT_TRUE(host.ok("data_export_open", {{"path", out.string()}}).is_null());

  const Bytes archive = read_bytes(out);
  const auto entries = central_directory(archive);
  // README plus one CSV for each table of the schema, which has more than 25 entries in all.
  ASSERT_GT(entries.size(), 25u);
  EXPECT_EQ(entries.front().name, "README.txt");
  std::vector<std::string> names;
  for (size_t i = 1; i < entries.size(); ++i)
    names.push_back(entries[i].name);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const auto& e : entries) {
    // Method 8 is deflate; time and date are fixed constants, so no entry carries the export
    // moment; the upper 16 bits of the external attributes hold Unix mode 0100644, a regular file
    // readable by all.
    EXPECT_EQ(e.method, 8) << e.name;
    EXPECT_EQ(e.time, 0) << e.name;
    EXPECT_EQ(e.date, 0x21) << e.name;
    EXPECT_EQ(e.external >> 16, 0100644u) << e.name;
    EXPECT_FALSE(e.name.starts_with("sqlite_")) << e.name;
    EXPECT_NE(e.name, "zz_view.csv");
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "zz_auto.csv"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "settings.csv"), names.end());

  EXPECT_EQ(zip_entry_text(archive, "README.txt"), open_export_readme());
  EXPECT_EQ(zip_entry_text(archive, "zz_auto.csv"), "\xEF\xBB\xBFid,v\r\n1,1.5\r\n");
  const std::string settings = zip_entry_text(archive, "settings.csv");
  EXPECT_TRUE(settings.starts_with("\xEF\xBB\xBFkey,value\r\n")) << settings;
  // Inside the quoted field the line feed stays bare; only record ends are CRLF.
  EXPECT_NE(settings.find("ui.note,\"a,\"\"b\"\"\nc\"\r\n"), std::string::npos) << settings;

  // A destination that cannot be written is reported; the database stays usable.
  EXPECT_TRUE(host.err("data_export_open", {{"path", (out / "x.zip").string()}})
                  .starts_with("ошибка файловой системы: "));
  // The single setting from put shows the database still answers queries.
  EXPECT_EQ(host.settings().size(), 1u);
}

// ---------------------------------------------------------------- encrypted export

TEST(TransferExport, WritesTheFormatWithAFreshCopyKey) {
  Host host;
  const std::string sub = "sub-export";
  const fs::path file = host.tmp.path() / "a.ombrel";
  // Before any account is open the export is refused.
  EXPECT_EQ(host.call("data_export_encrypted",
                      {{"googleSub", sub}, {"path", file.string()}, {"password", kPassword}})
                .error(),
            kNotOpen);
  host.open(sub);
  host.put("k", "v");

  // A 7-character password is refused before anything is written.
  EXPECT_EQ(host.call("data_export_encrypted",
                      {{"googleSub", sub}, {"path", file.string()}, {"password", "1234567"}})
                .error(),
            "пароль должен быть не короче 8 символов");
  EXPECT_FALSE(fs::exists(file));
  // Eight code points in sixteen bytes is accepted, so the minimum counts characters.
  EXPECT_TRUE(host.export_to(sub, file, "паролики").is_null());

  const Bytes bytes = read_bytes(file);
  ASSERT_GT(bytes.size(), kHeaderSize);
  EXPECT_EQ(std::memcmp(bytes.data(), "OMBREL\0\1", 8), 0);
  // The host command's cost fields, not kCheapKdf's, compared byte for byte.
  const unsigned char costs[12] = {0, 0, 1, 0, 3, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data() + 8, costs, 12), 0);

  auto opened = open_export(bytes, "паролики");
  ASSERT_TRUE(opened.ok()) << opened.error().text();
  const Meta& meta = opened.value().meta;
  // The meta names the account by its tag, not by the raw sub.
  EXPECT_EQ(meta.account, util::account_tag(sub));
  EXPECT_EQ(meta.app_version, "0.22.0");
  EXPECT_EQ(meta.schema_version, 25);
  // No fraction or 3, 6 or 9 fraction digits, matching rfc3339_utc, and a zero offset.
  EXPECT_TRUE(std::regex_match(
      meta.created_at,
      std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")))
      << meta.created_at;
  // The copy key is 64 lowercase hex characters, 32 bytes.
  EXPECT_TRUE(std::regex_match(meta.db_key, std::regex("[0-9a-f]{64}")));
  EXPECT_TRUE(host.temp_files().empty());

  // The copy opens with its own key only, never with the account's key.
  const fs::path copy = host.tmp.path() / "copy.db";
  // The database part is written out as a file so SQLCipher can open it.
  const auto db = opened.value().database();
  write_bytes(copy, Bytes(db.begin(), db.end()));
  db::RawKey account_key{};
  const std::string hex = *host.secret("db-key-" + util::account_tag(sub));
  db::RawKey copy_key{};
  // Turns each pair of hex characters into one byte, for both keys.
  for (size_t i = 0; i < 32; ++i) {
    account_key[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    copy_key[i] = static_cast<unsigned char>(std::stoi(meta.db_key.substr(2 * i, 2), nullptr, 16));
  }
  // The account's key fails on the copy with WrongKey; only the key from the meta opens it and
  // finds the row put before the export.
  EXPECT_EQ(db::open_keyed(copy, account_key).error().kind, db::DbError::Kind::WrongKey);
  auto conn = db::open_keyed(copy, copy_key);
  ASSERT_TRUE(conn.ok());
  auto stmt = db::prepare(conn.value().get(), "SELECT value FROM settings WHERE key = 'k'");
  ASSERT_EQ(sqlite3_step(stmt.value().get()), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt.value().get(), 0)), // NOLINT
               "v");

  // A destination that cannot be written: file-system error, no temporary copy left behind.
  EXPECT_TRUE(host.call("data_export_encrypted", {{"googleSub", sub},
                                                  {"path", (file / "sub.ombrel").string()},
                                                  {"password", kPassword}})
                  .error()
                  .starts_with("ошибка файловой системы: "));
  // The failed run removed its temporary copy.
  EXPECT_TRUE(host.temp_files().empty());
}

// ---------------------------------------------------------------- import

TEST(TransferImport, RoundTripIntoTheSameAccount) {
  Host host;
  const std::string sub = "sub-same";
  host.open(sub);
  host.put("a", "1");
  host.put("b", "2");
  const Json exported = host.settings();
  const fs::path first = host.tmp.path() / "first.ombrel";
  const fs::path second = host.tmp.path() / "second.ombrel";
  host.export_to(sub, first);
  host.export_to(sub, second);
  // Two exports of the same data still differ byte for byte.
  EXPECT_NE(read_bytes(first), read_bytes(second));
  // The account key before any import, compared after each import.
  const auto key_before = host.secret("db-key-" + util::account_tag(sub));

  host.put("c", "3");
  // A wrong password leaves the open database in place, c included.
  EXPECT_EQ(host.import_from(sub, first, "wrong password").error(), kBadPassword);
  EXPECT_EQ(host.settings().size(), 3u); // still open and unchanged

  // Import replaces the whole database: c, added after the export, is gone; one preimport backup
  // is made; the stored key stays the same and no temporary file remains.
  EXPECT_EQ(host.import_from(sub, first).value(), Json({{"status", "ok"}}));
  EXPECT_EQ(host.settings(), exported);
  EXPECT_EQ(host.backups_with("_preimport.db").size(), 1u);
  EXPECT_EQ(host.secret("db-key-" + util::account_tag(sub)), key_before);
  EXPECT_TRUE(host.temp_files().empty());

  host.put("d", "4");
  // A second import makes a second backup and leaves no rollback journal beside the database.
  EXPECT_EQ(host.import_from(sub, second).value(), Json({{"status", "ok"}}));
  EXPECT_EQ(host.settings(), exported);
  EXPECT_EQ(host.backups_with("_preimport.db").size(), 2u);
  EXPECT_FALSE(fs::exists(host.database(sub).string() + "-journal"));

  // The imported file reopens after a restart of the host.
  host.ok("db_close");
  // A new host on the same folder opens the imported file with the stored key, so the import left
  // it under the account's key.
  Host restarted(host.root);
  restarted.open(sub);
  EXPECT_EQ(restarted.settings(), exported);
}

// Importing another account's export first returns other_account with the export's created_at and
// changes nothing; with allowOtherAccount it imports, keeping sub-b's own key.
TEST(TransferImport, AnotherAccountAsksFirstThenTakesTheCurrentKey) {
  Host host;
  host.open("sub-a");
  host.put("from", "a");
  const fs::path file = host.tmp.path() / "a.ombrel";
  host.export_to("sub-a", file);
  // created_at read from the file itself, to match what the first reply reports.
  const std::string created_at = open_export(read_bytes(file), kPassword).value().meta.created_at;

  host.open("sub-b");
  host.put("from", "b");
  const auto key_b = host.secret("db-key-" + util::account_tag("sub-b"));
  EXPECT_EQ(host.import_from("sub-b", file).value(),
            Json({{"status", "other_account"}, {"created_at", created_at}}));
  // sub-b keeps its own value and no preimport backup was made.
  EXPECT_EQ(host.settings()[0]["value"], "b"); // nothing changed
  EXPECT_TRUE(host.backups_with("_preimport").empty());

  EXPECT_EQ(host.import_from("sub-b", file, kPassword, true).value(), Json({{"status", "ok"}}));
  EXPECT_EQ(host.settings()[0]["value"], "a");
  // The imported data now sits under sub-b's unchanged key.
  EXPECT_EQ(host.secret("db-key-" + util::account_tag("sub-b")), key_b);
  // Account a's own file is untouched.
  host.open("sub-a");
  EXPECT_EQ(host.settings()[0]["value"], "a");
}

// When the key store has lost an account's key, db_open reports key_missing; importing then stores
// a new key, opens the import under it, and keeps the unreadable file byte for byte as a manual
// preimport backup.
TEST(TransferImport, OutOfKeyMissingCreatesAKeyAndKeepsTheUnreadableFile) {
  Host source;
  source.open("sub-k");
  source.put("kept", "yes");
  const fs::path file = source.tmp.path() / "k.ombrel";
  source.export_to("sub-k", file);

  Host host;
  host.open("sub-k");
  host.put("lost", "yes");
  host.ok("db_close");
  // The key store loses the key: the file stays, unreadable.
  Json secrets = Json::parse(std::ifstream(host.root / "secrets.json"));
  secrets.erase("db-key-" + util::account_tag("sub-k"));
  std::ofstream(host.root / "secrets.json") << secrets.dump();
  EXPECT_EQ(host.ok("db_open", {{"googleSub", "sub-k"}})["status"], "key_missing");
  // The bytes the backup must match.
  const Bytes unreadable = read_bytes(host.database("sub-k"));

  EXPECT_EQ(host.import_from("sub-k", file).value(), Json({{"status", "ok"}}));
  ASSERT_TRUE(host.secret("db-key-" + util::account_tag("sub-k")));
  EXPECT_EQ(host.settings(), Json::parse(R"([{"key":"kept","value":"yes"}])"));
  const auto backups = host.backups_with("_preimport.db");
  ASSERT_EQ(backups.size(), 1u);
  // The backup name starts with manual-ombrel_, the account tag and an underscore.
  EXPECT_TRUE(backups[0].starts_with("manual-ombrel_" + util::account_tag("sub-k") + "_"));
  EXPECT_EQ(read_bytes(host.backups() / backups[0]), unreadable);
}

// A host with only the first 20 migrations writes an export of schema 20; a current host imports
// it, migrates it to 25 and keeps a premigration-v20 backup.
TEST(TransferImport, AnExportAtVersion20IsMigrated) {
  Host old_version(std::nullopt, db::compiled_migrations().first(20));
  old_version.open("sub-v20");
  old_version.put("old", "row");
  const fs::path file = old_version.tmp.path() / "v20.ombrel";
  old_version.export_to("sub-v20", file);
  EXPECT_EQ(open_export(read_bytes(file), kPassword).value().meta.schema_version, 20);

  Host host;
  EXPECT_EQ(host.import_from("sub-v20", file).value(), Json({{"status", "ok"}}));
  EXPECT_EQ(host.ok("db_query", {{"sql", "PRAGMA user_version"}, {"params", Json::array()}}),
            Json::parse(R"([{"user_version":25}])"));
  EXPECT_EQ(host.settings(), Json::parse(R"([{"key":"old","value":"row"}])"));
  EXPECT_FALSE(host.backups_with("premigration-v20").empty());
}

// Crafted exports whose sealed part is sound but whose database is not: the failure comes
// after the temporary copy was written, and it must not survive.
Bytes export_with_database(const std::string& account, const Bytes& database,
                           const std::string& db_key) {
  // Builds a correctly sealed export around arbitrary database bytes and any db_key, so only the
  // database checks can reject it.
  Meta meta = sample_meta(account);
  meta.db_key = db_key;
  ExportFileBuilder builder(meta, database.size());
  // The builder's database part is sized to the given bytes and filled before sealing.
  std::copy(database.begin(), database.end(), builder.database().begin());
  return builder.seal(kPassword, kCheapKdf).value();
}

// Creates a SQLCipher file under key, runs sql and returns the file's bytes; the inner scope
// closes the connection first, so the read sees the finished file.
Bytes keyed_database(const fs::path& path, const db::RawKey& key, const char* sql) {
  {
    auto conn = db::open_keyed(path, key);
    EXPECT_TRUE(conn.ok());
    EXPECT_TRUE(db::exec(conn.value().get(), sql).ok());
  }
  return read_bytes(path);
}

// Each crafted file passes authentication but carries a bad database; the import must fail with
// the right text, keep the open database as it was and leave no temporary file.
TEST(TransferImport, FailuresLeaveTheOpenDatabaseAndNoTemporaryFile) {
  Host host;
  const std::string sub = "sub-fail";
  const std::string tag = util::account_tag(sub);
  host.open(sub);
  host.put("stay", "here");
  const Json before = host.settings();

  db::RawKey key{};
  // A fixed key for the crafted databases; key_hex is the matching meta db_key.
  key.fill(7);
  const std::string key_hex = util::to_hex(key.data(), key.size());
  // A database under another key than the meta names, or one lacking this program's schema, is not
  // an export; one whose user_version 26 exceeds the meta's 25 is reported as too new.
  const struct {
    const char* name;
    Bytes file;
    std::string expected;
  } cases[] = {
      {"garbage database", export_with_database(tag, Bytes(8192, 0x5a), key_hex), kNotAnExport},
      {"database under another key",
       export_with_database(tag,
                            keyed_database(host.tmp.path() / "other.db", key, "CREATE TABLE t (x)"),
                            std::string(64, 'b')),
       kNotAnExport},
      {"empty database part", export_with_database(tag, Bytes{}, key_hex), kNotAnExport},
      {"database without this program's schema",
       export_with_database(tag,
                            keyed_database(host.tmp.path() / "foreign.db", key,
                                           "CREATE TABLE t (x); PRAGMA user_version = 3"),
                            key_hex),
       kNotAnExport},
      {"copy newer than its Meta says",
       export_with_database(
           tag, keyed_database(host.tmp.path() / "v26.db", key, "PRAGMA user_version = 26"),
           key_hex),
       kTooNew},
  };
  for (const auto& c : cases) {
    const fs::path file = host.tmp.path() / "crafted.ombrel";
    write_bytes(file, c.file);
    EXPECT_EQ(host.import_from(sub, file).error(), c.expected) << c.name;
    EXPECT_EQ(host.settings(), before) << c.name;
    EXPECT_TRUE(host.temp_files().empty()) << c.name;
  }
  // None of these failures reached the preimport backup step.
  EXPECT_TRUE(host.backups_with("_preimport").empty());

  // Files that are not exports at all, one exactly as long as a header.
  const struct {
    const char* name;
    std::string content;
    std::string expected;
  } files[] = {
      {"plain text with the extension", "Hello, this is not an export at all.\n", kNotAnExport},
      {"60 bytes", std::string(60, 'O'), kNotAnExport},
  };
  for (const auto& f : files) {
    const fs::path file = host.tmp.path() / "plain.ombrel";
    std::ofstream(file, std::ios::binary) << f.content;
    EXPECT_EQ(host.import_from(sub, file).error(), f.expected) << f.name;
  }
  // A path that does not exist is a file-system error, not a format error.
  EXPECT_TRUE(host.import_from(sub, host.tmp.path() / "missing.ombrel")
                  .error()
                  .starts_with("ошибка файловой системы: "));
  EXPECT_EQ(host.settings(), before);
}

// A device, a pipe or a folder could be read without end (or not at all): refused before
// reading, the open database untouched.
TEST(TransferImport, WhatIsNotARegularFileIsRefusedUnread) {
  Host host;
  const std::string sub = "sub-device";
  host.open(sub);
  host.put("stay", "here");
  const Json before = host.settings();
  const fs::path zero = host.tmp.path() / "zero.ombrel";
  // A symlink to /dev/zero: the check follows the link, so the endless device behind it is what
  // gets refused.
  fs::create_symlink("/dev/zero", zero);
  const fs::path fifo = host.tmp.path() / "pipe.ombrel";
  // A FIFO with no writer, which a blocking open for reading would wait on.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = host.tmp.path() / "folder.ombrel";
  fs::create_directory(folder);
  // All three give the same file-system error, and the test finishing shows none was read.
  for (const fs::path& path : {zero, fifo, folder}) {
    EXPECT_EQ(host.import_from(sub, path).error(), "ошибка файловой системы: это не обычный файл")
        << path;
  }
  EXPECT_EQ(host.settings(), before);
  EXPECT_TRUE(host.temp_files().empty());
}

// The backups folder cannot be created, so the import fails after closing the open database; the
// old file stays in place and opens again once the obstacle is gone.
TEST(TransferImport, AFailedBackupLeavesTheOldFileAndNoTemporaryFile) {
  Host host;
  const std::string sub = "sub-backup";
  host.open(sub);
  host.put("old", "data");
  const fs::path file = host.tmp.path() / "x.ombrel";
  host.export_to(sub, file);
  host.put("newer", "data");

  // The backups folder cannot be created: the preimport backup fails after the slot was emptied.
  fs::remove_all(host.backups());
  // A regular file named backups blocks creating the folder.
  std::ofstream(host.backups()) << "not a folder";
  EXPECT_TRUE(host.import_from(sub, file).error().starts_with("ошибка файловой системы: "));
  // The database is no longer open after this failure.
  EXPECT_EQ(host.err("db_query", {{"sql", "SELECT 1"}, {"params", Json::array()}}), kNotOpen);
  EXPECT_TRUE(host.temp_files().empty());

  fs::remove(host.backups());
  host.open(sub);
  EXPECT_EQ(host.settings().size(), 2u); // the old file, with the change made after the export
}

// A change left only in the write-ahead log by a writer that died must be in the preimport backup.
TEST(TransferImport, ThePreimportBackupKeepsALogLeftByAKilledRun) {
  Host source;
  source.open("sub-log");
  const fs::path file = source.tmp.path() / "log.ombrel";
  source.export_to("sub-log", file);

  Host host;
  host.open("sub-log");
  host.ok("db_close");
  const std::string hex = *host.secret("db-key-" + util::account_tag("sub-log"));
  db::RawKey key{};
  for (size_t i = 0; i < 32; ++i) {
    key[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  {
    // A writer that dies without checkpointing: the change lives only in the -wal file.
    auto conn = db::open_keyed(host.database("sub-log"), key);
    ASSERT_TRUE(conn.ok());
    // SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE stops SQLite from checkpointing when this connection
    // closes, so the insert stays in the -wal file as if the process had died.
    sqlite3_db_config(conn.value().get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_TRUE(
        db::exec(conn.value().get(), "INSERT INTO settings (key, value) VALUES ('late', 'change')")
            .ok());
  }
  // Confirms the log really holds data before the import.
  ASSERT_GT(fs::file_size(host.database("sub-log").string() + "-wal"), 0u);

  EXPECT_EQ(host.import_from("sub-log", file).value()["status"], "ok");
  const auto backups = host.backups_with("_preimport.db");
  ASSERT_EQ(backups.size(), 1u);
  // The backup opens under the account key and holds the row that lived only in the log.
  auto conn = db::open_keyed(host.backups() / backups[0], key);
  ASSERT_TRUE(conn.ok());
  auto stmt = db::prepare(conn.value().get(), "SELECT count(*) FROM settings WHERE key = 'late'");
  ASSERT_EQ(sqlite3_step(stmt.value().get()), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt.value().get(), 0), 1);
}

// Only names of the exact leftover form are removed: .import- or .export-, sixteen lowercase hex
// digits, .db and an optional suffix; a non-hex name, uppercase hex and an unrelated file survive.
TEST(TransferImport, LeftoversOfAKilledRunAreSweptByTheNextImport) {
  Host host;
  const std::string sub = "sub-sweep";
  host.open(sub);
  const fs::path file = host.tmp.path() / "s.ombrel";
  host.export_to(sub, file);

  const std::vector<std::string> stale = {".import-0123456789abcdef.db",
                                          ".import-0123456789abcdef.db-wal",
                                          ".export-fedcba9876543210.db-journal"};
  const std::vector<std::string> foreign = {".import-notours.db", "notes.txt",
                                            ".import-0123456789ABCDEF.db"};
  for (const auto& n : stale)
    std::ofstream(host.data() / n) << "x";
  for (const auto& n : foreign)
    std::ofstream(host.data() / n) << "x";
  EXPECT_EQ(host.import_from(sub, file).value()["status"], "ok");
  for (const auto& n : stale)
    EXPECT_FALSE(fs::exists(host.data() / n)) << n;
  for (const auto& n : foreign)
    EXPECT_TRUE(fs::exists(host.data() / n)) << n;
}

// db_open sweeps the same leftovers, while an unrelated file stays.
TEST(TransferImport, LeftoversOfAKilledRunAreSweptByTheNextOpen) {
  Host host;
  const std::string sub = "sub-sweep-open";
  host.open(sub);
  host.ok("db_close");
  const std::vector<std::string> stale = {".import-0123456789abcdef.db",
                                          ".import-0123456789abcdef.db-wal",
                                          ".export-fedcba9876543210.db"};
  for (const auto& n : stale)
    std::ofstream(host.data() / n) << "x";
  std::ofstream(host.data() / "notes.txt") << "x";
  host.open(sub);
  for (const auto& n : stale)
    EXPECT_FALSE(fs::exists(host.data() / n)) << n;
  EXPECT_TRUE(fs::exists(host.data() / "notes.txt"));
}

// ---------------------------------------------------------------- files at rest

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Under the usual umask every folder the host makes is 0700 and every file it writes 0600,
// and the files of an older install are tightened when the account is opened.
TEST(TransferFilesAtRest, FoldersArePrivateAndFilesOwnerOnly) {
  // With umask 022 new files would default to 0644 and folders to 0755, so 0600 and 0700 must be
  // set by the host; the old mask is restored after the Host in the inner block is destroyed.
  const mode_t saved = ::umask(022);
  {
    Host host;
    const std::string sub = "sub-modes";
    host.open(sub);
    host.put("a", "b");
    // Adds a manual backup beside the preimport one the import will make.
    host.ok("db_backup", {{"reason", "test"}});
    const fs::path sealed = host.tmp.path() / "out.ombrel";
    const fs::path zip = host.tmp.path() / "out.zip";
    host.export_to(sub, sealed);
    host.ok("data_export_open", {{"path", zip.string()}});
    ASSERT_EQ(host.import_from(sub, sealed).value()["status"], "ok");

    for (const fs::path& dir : {host.data(), host.backups()})
      EXPECT_EQ(mode_of(dir), 0700U) << dir;
    // The database, its -wal and -shm, both exports, and each backup.
    std::vector<fs::path> files = {host.database(sub), sealed, zip};
    for (const char* sibling : {"-wal", "-shm"})
      files.emplace_back(host.database(sub).string() + sibling);
    for (const auto& entry : fs::directory_iterator(host.backups()))
      files.push_back(entry.path());
    // Three files plus two sidecars plus the db_backup copy and the preimport backup make 7.
    EXPECT_GE(files.size(), 7U);
    for (const fs::path& f : files)
      EXPECT_EQ(mode_of(f), 0600U) << f;

    host.ok("db_close");
    // Loosened modes model an older install; reopening the account must tighten them.
    fs::permissions(host.data(), fs::perms(0755));
    fs::permissions(host.database(sub), fs::perms(0644));
    host.open(sub);
    EXPECT_EQ(mode_of(host.data()), 0700U);
    EXPECT_EQ(mode_of(host.database(sub)), 0600U);
  }
  ::umask(saved);
}

// An export replaces the file the user chose and nothing else: a link keeps pointing at it,
// a folder or a pipe is refused, and a file that only looks like a temporary one survives.
TEST(TransferFilesAtRest, ExportsReplaceOnlyTheChosenRegularFile) {
  Host host;
  const std::string sub = "sub-targets";
  host.open(sub);
  const fs::path dir = host.tmp.path() / "out";
  fs::create_directory(dir);
  using Export = std::function<Reply(const fs::path&)>;
  const std::vector<std::pair<const char*, Export>> exports = {
      {"encrypted",
       [&](const fs::path& p) {
         return host.call("data_export_encrypted",
                          {{"googleSub", sub}, {"path", p.string()}, {"password", kPassword}});
       }},
      {"open",
       [&](const fs::path& p) {
         return host.call("data_export_open", {{"path", p.string()}});
       }},
  };
  for (const auto& [name, run] : exports) {
    SCOPED_TRACE(name);
    const fs::path real = dir / (std::string(name) + "-real");
    const fs::path link = dir / (std::string(name) + "-link");
    // A 3-byte file, so a larger size later shows it was replaced.
    std::ofstream(real) << "old";
    // A relative link in the same folder pointing at real.
    fs::create_symlink(real.filename(), link);
    // Named like a temporary file of the link, to show an export removes only files it made.
    const fs::path bystander = dir / (std::string(name) + "-link.partial");
    std::ofstream(bystander) << "mine";
    // Exporting to the link writes through to real and keeps the link itself.
    ASSERT_TRUE(run(link).ok());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_GT(fs::file_size(real), 3U);
    EXPECT_EQ(mode_of(real), 0600U);
    EXPECT_EQ(testing_support::read_file(bystander), "mine");

    const fs::path folder = dir / (std::string(name) + "-folder");
    fs::create_directory(folder);
    const fs::path fifo = dir / (std::string(name) + "-fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A folder or a FIFO at the chosen path is refused and stays as it was.
    for (const fs::path& bad : {folder, fifo}) {
      auto r = run(bad);
      ASSERT_FALSE(r.ok()) << bad;
      EXPECT_EQ(r.error(), "ошибка файловой системы: это не обычный файл");
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
  // Scans the whole output folder, so leftovers of both formats and every target are caught.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(".")) left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty()) << "no temporary file stays behind";
}

// ---------------------------------------------------------------- independent reader

// Runs host/tests/tools/read_export.py with Debian's Python (PyNaCl, the sqlcipher shell);
// nullopt when that reader is not installed.
std::optional<Json> independent_reader(const std::vector<std::string>& args) {
  // Checked once per process: PyNaCl importable by /usr/bin/python3 and a sqlcipher command on
  // PATH.
  static const bool available =
      std::system("/usr/bin/python3 -c 'import nacl.pwhash' >/dev/null 2>&1") == 0 &&
      std::system("command -v sqlcipher >/dev/null 2>&1") == 0;
  if (!available) return std::nullopt;
  // OMBRELUNE_SOURCE_DIR is a compile-time string literal joined to the script path.
  std::vector<std::string> argv = {"/usr/bin/python3",
                                   OMBRELUNE_SOURCE_DIR "/host/tests/tools/read_export.py"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // g_spawn_sync takes a null-terminated char* array; the strings stay owned by argv.
  for (auto& a : argv)
    raw.push_back(a.data());
  raw.push_back(nullptr);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, raw.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                &out, &err, &status, &error);
  std::string text = out != nullptr ? out : "";
  std::string problem = err != nullptr ? err : "";
  g_free(out);
  g_free(err);
  if (error != nullptr) g_error_free(error);
  // A spawn failure or a nonzero exit fails the test, printing the script's stderr.
  EXPECT_TRUE(ran && g_spawn_check_wait_status(status, nullptr)) << problem;
  // Parsed without exceptions: bad output becomes a discarded value, caught by the callers'
  // is_object checks.
  return Json::parse(text, nullptr, false);
}

// The reader decrypts with a Cyrillic password and must return the same rows and meta as the host.
TEST(TransferIndependentReader, DecryptsAnExportWrittenByTheHost) {
  Host host;
  host.open("sub-python");
  host.put("greeting", "привет, \"мир\"");
  host.put("n", "42");
  const fs::path file = host.tmp.path() / "p.ombrel";
  host.export_to("sub-python", file, "пароль-кириллицей");
  auto read = independent_reader({"ombrel", file.string(), "пароль-кириллицей",
                                  "SELECT key, value FROM settings ORDER BY key"});
  if (!read) GTEST_SKIP() << "python3-nacl or sqlcipher missing";
  ASSERT_TRUE(read->is_object()) << read->dump();
  EXPECT_EQ((*read)["rows"], host.settings());
  const Json& meta = (*read)["meta"];
  EXPECT_EQ(meta["format"], 1);
  EXPECT_EQ(meta["account"], util::account_tag("sub-python"));
  EXPECT_EQ(meta["schema_version"], 25);
  // meta_text, the raw meta, begins with format then account, the order encode_meta writes.
  EXPECT_TRUE((*read)["meta_text"].get<std::string>().starts_with(R"({"format":1,"account":)"));
}

// Python's zipfile and csv read the open export: fixed timestamps, deflate, mode 0100644 and Unix
// as the creating system, README first and one CSV per table in name order.
TEST(TransferIndependentReader, ReadsTheOpenExportWithZipfileAndCsv) {
  Host host;
  host.open("sub-zip");
  host.put("comma", "a,b");
  host.put("quote", "say \"hi\"");
  host.put("lines", "one\r\ntwo");
  const fs::path file = host.tmp.path() / "open.zip";
  host.ok("data_export_open", {{"path", file.string()}});
  auto read = independent_reader({"zip", file.string()});
  if (!read) GTEST_SKIP() << "python3-nacl or sqlcipher missing";
  ASSERT_TRUE(read->is_object());
  const Json& entries = (*read)["entries"];
  EXPECT_EQ(entries[0]["name"], "README.txt");
  for (const Json& e : entries) {
    EXPECT_EQ(e["date_time"], Json::parse("[1980,1,1,0,0,0]")) << e.dump();
    EXPECT_EQ(e["compress_type"], 8) << e.dump();
    EXPECT_EQ(e["mode"], 0100644) << e.dump();
    EXPECT_EQ(e["create_system"], 3) << e.dump();
  }
  // Every table of the schema is there.
  const Json tables = host.ok(
      "db_query", {{"sql", "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                           "LIKE 'sqlite_%' ORDER BY name"},
                   {"params", Json::array()}});
  // One CSV for each table sqlite_master lists, internal ones apart, plus the README.
  ASSERT_EQ(entries.size(), tables.size() + 1);
  for (size_t i = 0; i < tables.size(); ++i) {
    EXPECT_EQ(entries[i + 1]["name"], tables[i]["name"].get<std::string>() + ".csv");
  }
  // A CRLF inside a value reads back intact, so it was quoted.
  EXPECT_EQ((*read)["csv"]["settings.csv"],
            Json::parse(R"([["key","value"],["comma","a,b"],["quote","say \"hi\""],)"
                        R"(["lines","one\r\ntwo"]])"));
}

// TempDbFile names its file with the given kind and 16 lowercase hex digits, removes the file and
// its -wal, -shm and -journal siblings when destroyed, and after release keeps a file already
// moved away.
TEST(TransferTempFiles, NamesAndLifetime) {
  TempDir dir;
  fs::path kept;
  {
    db::TempDbFile temp(dir.path(), "import");
    const std::string name = temp.path().filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\.import-[0-9a-f]{16}\.db)"))) << name;
    for (const char* s : {"", "-wal", "-shm", "-journal"}) {
      std::ofstream(temp.path().string() + s) << "x";
    }
    // A live file is not a leftover.
    db::sweep_stale_temp_files(dir.path());
    EXPECT_TRUE(fs::exists(temp.path()));
  }
  // Destruction removed all four files.
  EXPECT_TRUE(fs::is_empty(dir.path()));
  {
    db::TempDbFile temp(dir.path(), "export");
    std::ofstream(temp.path()) << "x";
    std::ofstream(temp.path().string() + "-wal") << "x";
    kept = dir.path() / "moved.db";
    // After the rename, release keeps the destructor off the main file; the -wal beside the old
    // name is still gone by the end of the scope, leaving moved.db as the only entry.
    fs::rename(temp.path(), kept);
    temp.release();
  }
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// ---------------------------------------------------------------- saving a stored document

TEST(TransferFileSave, WritesDecodedBytesAndRefusesBrokenContent) {
  Host host;
  const fs::path out = host.tmp.path() / "report.pdf";
  // "%PDF-1.7\n" with a line break inside the Base64 text, as stored content may carry.
  EXPECT_TRUE(host.ok("file_save", {{"path", out.string()}, {"data", "JVBERi0x\nLjcK"}}).is_null());
  EXPECT_EQ(read_bytes(out), (Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'}));

  // Broken content leaves an earlier file of that name as it was.
  EXPECT_TRUE(host.err("file_save", {{"path", out.string()}, {"data", "JVBE@@"}})
                  .starts_with("ошибка файловой системы: "));
  // Still the 9 bytes written first.
  EXPECT_EQ(read_bytes(out).size(), 9u);
  // A path under a regular file cannot be created.
  EXPECT_TRUE(host.err("file_save", {{"path", (out / "x").string()}, {"data", "AAAA"}})
                  .starts_with("ошибка файловой системы: "));
}

} // namespace
} // namespace ombrelune::transfer
