// db_open, db_start_over, db_close and account_delete_local through the dispatcher, on real
// SQLCipher files with the compiled migrations; keys in the fallback file (store missing).
#include <sys/stat.h>

#include "db/keyed_open.h"
#include "store_test_support.h"
#include "util/account_tag.h"

namespace ombrelune::db {
namespace {

namespace fs = std::filesystem;
using testing_support::Json;
using testing_support::read_file;
using testing_support::Reply;
using testing_support::TestHost;
using testing_support::write_file;
using util::account_tag;

// db_open's replies for a database that already existed and for one it has just created.
const Json kOk = {{"status", "ok"}, {"created", false}};
const Json kCreated = {{"status", "ok"}, {"created", true}};

Json sub(const std::string& s) {
  return {{"googleSub", s}};
}

std::string db_name(const std::string& s) {
  return "ombrel_" + account_tag(s) + ".db";
}

// Runs a parameterless db_query and requires it to succeed.
Json query(const TestHost& host, const std::string& sql) {
  return host.ok("db_query", {{"sql", sql}, {"params", Json::array()}});
}

// Returns the file names in dir, sorted so lists compare reliably; a missing folder gives an empty
// list because the error code is ignored.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DbLifecycleTest, FirstOpenCreatesFileAndKeyThenOpensIt) {
  TestHost host;
  EXPECT_EQ(host.ok("db_open", sub("alice")), kCreated);
  EXPECT_TRUE(fs::exists(host.data() / db_name("alice")));
  const Json secrets = Json::parse(read_file(host.secrets()));
  ASSERT_TRUE(secrets.contains("db-key-" + account_tag("alice")));
  // The key is stored as 64 hex characters.
  EXPECT_EQ(secrets["db-key-" + account_tag("alice")].get<std::string>().size(), 64U);
  // The user_version reached once every compiled migration has run on the new file.
  EXPECT_EQ(query(host, "PRAGMA user_version")[0]["user_version"], 25);
  EXPECT_EQ(query(host, "PRAGMA foreign_keys")[0]["foreign_keys"], 1);
  EXPECT_TRUE(fs::exists(host.data() / (db_name("alice") + "-wal"))) << "journal mode WAL";

  EXPECT_EQ(host.ok("db_close"), Json(nullptr));
  EXPECT_EQ(host.ok("db_close"), Json(nullptr)) << "closing an empty slot is fine";
  // Reopening, even twice in a row, reports created as false.
  EXPECT_EQ(host.ok("db_open", sub("alice")), kOk);
  EXPECT_EQ(host.ok("db_open", sub("alice")), kOk);
}

TEST(DbLifecycleTest, KeyMissingOrWrongLeavesTheFileUntouched) {
  TestHost host;
  ASSERT_EQ(host.ok("db_open", sub("bob")), kCreated);
  host.ok("db_execute", {{"sql", "INSERT INTO settings(key, value) VALUES ('k', '1')"},
                         {"params", Json::array()}});
  host.ok("db_close");
  const fs::path file = host.data() / db_name("bob");
  // A copy of the file, used to check that no failed open writes to it.
  const std::string before = read_file(file);
  const std::string name = "db-key-" + account_tag("bob");
  // The valid key is kept so it can be restored after the cases.
  const std::string good = *host.state->keys.get(name).value();

  struct Case {
    std::optional<std::string> stored;
    Reply expected;
  };
  // No stored key gives key_missing. Sixty-four valid hex digits of the wrong key give wrong_key.
  // A 62-character key, or one starting with non-hex digits, is an error rather than a status.
  const std::vector<Case> cases = {
      {std::nullopt, Json{{"status", "key_missing"}}},
      {std::string(64, '7'), Json{{"status", "wrong_key"}}},
      {std::string(62, 'a'), make_err(std::string("ключ в хранилище повреждён"))},
      {"zz" + good.substr(2), make_err(std::string("ключ в хранилище повреждён"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    if (c.stored) {
      ASSERT_TRUE(host.state->keys.set(name, *c.stored));
    } else {
      ASSERT_TRUE(host.state->keys.remove(name));
    }
    // Every case must fail without changing the file, creating any other file or leaving a
    // connection open.
    Reply r = host("db_open", sub("bob"));
    ASSERT_EQ(r.ok(), c.expected.ok());
    if (r.ok()) {
      EXPECT_EQ(r.value(), c.expected.value());
    }
    if (!r.ok()) {
      EXPECT_EQ(r.error(), c.expected.error());
    }
    EXPECT_EQ(read_file(file), before) << "not one byte may change";
    // Only the database file may exist: no -wal or -shm files and no set-aside copy.
    EXPECT_EQ(names_in(host.data()), std::vector<std::string>{db_name("bob")});
    EXPECT_EQ(host.err("db_query", {{"sql", "SELECT 1"}, {"params", Json::array()}}),
              "база данных не открыта");
  }
  ASSERT_TRUE(host.state->keys.set(name, good));
  EXPECT_EQ(host.ok("db_open", sub("bob")), kOk);
  EXPECT_EQ(query(host, "SELECT value FROM settings WHERE key = 'k'")[0]["value"], "1");
}

TEST(DbLifecycleTest, FailedOpenOfAnotherAccountKeepsThePreviousConnection) {
  TestHost host;
  ASSERT_EQ(host.ok("db_open", sub("b")), kCreated);
  host.ok("db_close");
  // The second account is given a wrong key now, so opening it later fails while the first account
  // is open.
  ASSERT_TRUE(host.state->keys.set("db-key-" + account_tag("b"), std::string(64, '1')));

  ASSERT_EQ(host.ok("db_open", sub("a")), kCreated);
  host.ok("db_execute", {{"sql", "INSERT INTO settings(key, value) VALUES ('who', '\"a\"')"},
                         {"params", Json::array()}});
  // The failed open keeps the first account's connection, and its row can still be read.
  EXPECT_EQ(host.ok("db_open", sub("b")), (Json{{"status", "wrong_key"}}));
  EXPECT_EQ(query(host, "SELECT value FROM settings WHERE key = 'who'")[0]["value"], "\"a\"");
  EXPECT_EQ(host.state->db.open->google_sub, "a");

  // A successful open of a third account does replace the connection, and that new database has no
  // such row.
  EXPECT_EQ(host.ok("db_open", sub("c")), kCreated);
  EXPECT_EQ(host.state->db.open->google_sub, "c");
  EXPECT_TRUE(query(host, "SELECT value FROM settings WHERE key = 'who'").empty());
}

TEST(DbLifecycleTest, StartOverSetsTheOldFilesAsideWithTheUtcStamp) {
  // A fixed clock makes the set-aside name predictable.
  root::HostOptions o = TestHost::with_missing_store();
  // 2026-01-05 09:30:12.345 UTC
  o.now = [] { return TimePoint(std::chrono::milliseconds(1767605412345)); };
  TestHost host(o);
  ASSERT_EQ(host.ok("db_open", sub("carol")), kCreated);
  host.ok("db_execute", {{"sql", "INSERT INTO settings(key, value) VALUES ('old', '1')"},
                         {"params", Json::array()}});
  const std::string old_key = *host.state->keys.get("db-key-" + account_tag("carol")).value();
  host.ok("db_close");
  const fs::path db = host.data() / db_name("carol");
  write_file(fs::path(db.string() + "-wal"), "wal bytes");
  write_file(fs::path(db.string() + "-shm"), "shm bytes");
  const std::string old_bytes = read_file(db);

  EXPECT_EQ(host.ok("db_start_over", sub("carol")), kCreated);
  // The main file gets ".orphaned-" plus the clock's UTC time to the second. Its companions take
  // that name plus "-db-wal" and "-db-shm".
  const std::string aside = db_name("carol") + ".orphaned-20260105T093012Z";
  EXPECT_EQ(read_file(host.data() / aside), old_bytes);
  EXPECT_EQ(read_file(host.data() / (aside + "-db-wal")), "wal bytes");
  EXPECT_EQ(read_file(host.data() / (aside + "-db-shm")), "shm bytes");
  EXPECT_TRUE(query(host, "SELECT * FROM settings WHERE key = 'old'").empty());
  // Starting over also stores a new key.
  EXPECT_NE(*host.state->keys.get("db-key-" + account_tag("carol")).value(), old_key);

  // A second start-over within the same second keeps the first set-aside copy.
  EXPECT_EQ(host.ok("db_start_over", sub("carol")), kCreated);
  EXPECT_EQ(read_file(host.data() / aside), old_bytes);
  // The colliding name gets a "-2" suffix instead of replacing the first copy.
  EXPECT_TRUE(fs::exists(host.data() / (db_name("carol") + ".orphaned-20260105T093012Z-2")));

  // Start over with no file at all simply creates one.
  EXPECT_EQ(host.ok("db_start_over", sub("dave")), kCreated);
  EXPECT_TRUE(fs::exists(host.data() / db_name("dave")));
}

TEST(DbLifecycleTest, DeleteLocalAccountRemovesOnlyThatAccount) {
  TestHost host;
  // Each account gets a database, a backup, a sync key and a calendar token, so deletion is
  // checked for every kind of data.
  for (const char* who : {"erin", "frank"}) {
    ASSERT_EQ(host.ok("db_open", sub(who)), kCreated);
    host.ok("db_backup", {{"reason", "manual"}});
    host.ok("sync_key_set", {{"googleSub", who}, {"key", "k"}});
    ASSERT_TRUE(host.state->keys.set("google-calendar-" + account_tag(who), "t"));
  }
  host.ok("device_key_set", {{"value", "dk"}});
  host.ok("session_set",
          {{"session", {{"google_sub", "erin"}, {"refresh_token", "r"}, {"device_id", "d"}}}});
  // Starting over adds an orphaned copy, which deletion must also remove.
  ASSERT_EQ(host.ok("db_start_over", sub("erin")), kCreated); // leaves an orphan too

  EXPECT_EQ(host.ok("account_delete_local", sub("erin")), Json(nullptr));
  // Deleting the open account also closes the connection.
  EXPECT_EQ(host.err("db_query", {{"sql", "SELECT 1"}, {"params", Json::array()}}),
            "база данных не открыта");
  const std::string erin = "ombrel_" + account_tag("erin");
  // No file in the data or backup folders may still carry the deleted account's prefix.
  for (const auto& dir : {host.data(), host.backups()}) {
    for (const auto& name : names_in(dir))
      EXPECT_EQ(name.find(erin), std::string::npos) << name;
  }
  EXPECT_TRUE(fs::exists(host.data() / db_name("frank")));
  EXPECT_FALSE(names_in(host.backups()).empty());
  const Json secrets = Json::parse(read_file(host.secrets()));
  const std::string frank = account_tag("frank");
  // The secrets file must hold exactly the other account's three entries.
  EXPECT_EQ(secrets, (Json{{"db-key-" + frank, secrets["db-key-" + frank]},
                           {"device-sync-" + frank, "k"},
                           {"google-calendar-" + frank, "t"}}));
  EXPECT_EQ(host.ok("db_open", sub("frank")), kOk);
  // Deleting an account that has no local data still succeeds.
  EXPECT_EQ(host.ok("account_delete_local", sub("nobody")), Json(nullptr));
}

TEST(DbLifecycleTest, NoHomeDirectoryRejectsEverything) {
  root::HostOptions o = TestHost::with_missing_store();
  // app_dir returning nullopt stands for a system with no home folder; opening fails, and the key
  // store reports the error text shown.
  o.app_dir = [] { return std::optional<fs::path>(); };
  TestHost host(o);
  EXPECT_FALSE(host("db_open", sub("x")).ok());
  EXPECT_EQ(host.err("device_key_get"),
            "системное хранилище недоступно: не найдена домашняя папка");
}

} // namespace
} // namespace ombrelune::db
