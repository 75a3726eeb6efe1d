// The migration runner and backups with a small migration list of the test's own.
#include <fstream>

#include "db/keyed_open.h"
#include "db/migrate.h"
#include "db/sql_bridge.h"
#include "store_test_support.h"
#include "util/account_tag.h"

namespace ombrelune::db {
namespace {

namespace fs = std::filesystem;
using testing_support::Json;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::TestHost;

// Three migrations in version order. The third writes a row into table a, so reaching version 3
// shows up as data as well as in user_version. The trailing line comment and the leading block
// comment check that the runner accepts SQL comments around statements.
const Migration kList[] = {
    {1, "0001_a", "CREATE TABLE a (id INTEGER PRIMARY KEY, v TEXT);\n-- note\n"},
    {2, "0002_b", "CREATE TABLE b (id INTEGER PRIMARY KEY);\nINSERT INTO b VALUES (1);"},
    {3, "0003_c", "/* comment */ CREATE TABLE c (x); INSERT INTO a(v) VALUES ('from 3');"},
};
// The first three migrations plus a fourth. The fourth's first statement succeeds and its second
// re-creates table a and fails. Tests use it to check that everything applied in that attempt is
// undone.
const Migration kBroken[] = {
    kList[0],
    kList[1],
    kList[2],
    {4, "0004_d", "CREATE TABLE d (x);\nCREATE TABLE a (again);"},
};

// 2026-01-05 10:00:00 UTC plus whole days.
TimePoint day(int n) {
  // Days are added as fixed 24-hour steps, so day(1) is exactly 86400 seconds after day(0).
  // Successive values carry successive local dates into the daily-backup names.
  return TimePoint(std::chrono::seconds(1767607200) + std::chrono::hours(24) * n);
}

// Works over a temporary directory. The database sits under data/ and the backups in a sibling
// backups/ folder. Both paths are fixed per test, so repeated opens reach the same files.
class MigrateTest : public ::testing::Test {
protected:
  // A fixed key lets later opens, and opens of backup copies, use the same bytes.
  void SetUp() override { key_.fill(0x42); }
  fs::path database() const { return dir_.path() / "data" / "ombrel_00112233aabbccdd.db"; }
  fs::path backups() const { return dir_.path() / "backups"; }
  // The clock handed to the runner is a lambda returning day(on_day), which lets a test choose the
  // date stamped on a daily backup.
  MigrateOptions options(std::span<const Migration> list, int on_day = 0) const {
    return MigrateOptions{list, [on_day] { return day(on_day); }};
  }
  // Opens and migrates in one call. On failure it records a test failure and returns a default
  // Connection, so the test carries on and later queries also fail.
  Connection open(std::span<const Migration> list, int on_day = 0) {
    auto conn = open_and_migrate(backups(), database(), key_, options(list, on_day));
    EXPECT_TRUE(conn.ok()) << (conn.ok() ? "" : conn.error().error.text());
    return conn.ok() ? std::move(conn).value() : Connection();
  }
  // Runs a query with no parameters and returns the rows as JSON. On failure it records the error
  // and returns a null Json.
  static Json q(const Connection& c, const std::string& sql) {
    auto r = run_query(c.get(), sql, Json::array());
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
    return r.ok() ? r.value() : Json();
  }
  // user_version is the counter the runner uses as the schema version.
  static int version(const Connection& c) { return q(c, "PRAGMA user_version")[0]["user_version"]; }
  // Returns the backup filenames that start with prefix, sorted. The stamp follows a fixed stem,
  // so the sorted order is oldest first. Passing an error_code makes a missing folder give an
  // empty list instead of throwing.
  std::vector<std::string> backups_named(const std::string& prefix) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(backups(), ec)) {
      if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path().filename());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  TempDir dir_;
  RawKey key_{};
};

// A new database has no earlier contents to protect, so no premigration copy is made, but the
// daily backup is still taken.
TEST_F(MigrateTest, NewDatabaseRunsEverythingWithoutAPremigrationBackup) {
  Connection c = open(kList);
  EXPECT_EQ(version(c), 3);
  EXPECT_EQ(q(c, "SELECT v FROM a")[0]["v"], "from 3");
  EXPECT_TRUE(backups_named("premigration-").empty());
  // The daily name is the kind, the database stem, the UTC millisecond stamp from the injected
  // clock, then the local date.
  EXPECT_EQ(backups_named("daily-"),
            std::vector<std::string>{"daily-ombrel_00112233aabbccdd_20260105T100000000Z_daily-" +
                                     local_date(day(0)) + ".db"});
  // Unlike kList, the compiled list ends at version 25.
  EXPECT_EQ(target_version(compiled_migrations()), 25);
}

TEST_F(MigrateTest, OlderDatabaseIsBackedUpThenMigrated) {
  {
    // first(1) applies only migration 1 and leaves user_version at 1, so the next open has an
    // older database to upgrade.
    Connection c = open(std::span(kList).first(1));
    EXPECT_EQ(version(c), 1);
  }
  Connection c = open(kList);
  EXPECT_EQ(version(c), 3);
  // Exactly one premigration copy is expected, named after the version the file held before the
  // upgrade.
  const auto pre = backups_named("premigration-");
  ASSERT_EQ(pre.size(), 1U);
  EXPECT_TRUE(pre[0].ends_with("_premigration-v1.db")) << pre[0];
  // The copy is the old database, readable with the same key.
  auto copy = open_keyed(backups() / pre[0], key_);
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(version(copy.value()), 1);
}

TEST_F(MigrateTest, NewerDatabaseOpensUnchanged) {
  {
    Connection c = open(kList);
    // Setting user_version past every known migration makes the file look as if a newer program
    // wrote it.
    ASSERT_TRUE(exec(c.get(), "PRAGMA user_version = 26"));
  }
  // With two migrations known, the target is 2, which is below the stored 26. The runner leaves
  // the file unchanged and takes no premigration copy.
  Connection c = open(std::span(kList).first(2));
  EXPECT_EQ(version(c), 26);
  EXPECT_TRUE(backups_named("premigration-").empty());
}

TEST_F(MigrateTest, FailedMigrationLeavesVersionAndDataAsTheyWere) {
  {
    // At version 2, tables a and b exist but migration 3's row does not, so 'kept' is the only row
    // in a.
    Connection c = open(std::span(kList).first(2));
    ASSERT_TRUE(exec(c.get(), "INSERT INTO a(v) VALUES ('kept')"));
  }
  // Migrations 3 and 4 run in one attempt, and 4 fails on its second statement.
  auto r = open_and_migrate(backups(), database(), key_, options(kBroken));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, OpenFailure::Kind::MigrationFailed);
  // The message names the migration and quotes the statement that failed.
  EXPECT_EQ(r.error().error.text(),
            "ошибка миграции: 0004_d: table a already exists (инструкция: CREATE TABLE a "
            "(again);)");
  Connection c = open(std::span(kList).first(2));
  EXPECT_EQ(version(c), 2);
  EXPECT_EQ(q(c, "SELECT v FROM a"), Json::parse(R"([{"v":"kept"}])"));
  EXPECT_TRUE(q(c, "SELECT name FROM sqlite_master WHERE name IN ('c', 'd')").empty())
      << "migration 3 ran in the same transaction and must be undone";
  // The premigration copy is taken before the failed attempt and stays afterwards.
  EXPECT_EQ(backups_named("premigration-").size(), 1U);
}

TEST_F(MigrateTest, WrongKeyIsReportedAsSuch) {
  { Connection c = open(kList); }
  RawKey other{};
  other.fill(0x43);
  // The same file opened with a different key is reported as WrongKey, not as a failed migration.
  auto r = open_and_migrate(backups(), database(), other, options(kList));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, OpenFailure::Kind::WrongKey);
  // A file that is not a database at all looks the same.
  testing_support::write_file(dir_.path() / "junk.db", std::string(4096, 'x'));
  auto junk = open_keyed(dir_.path() / "junk.db", key_);
  ASSERT_FALSE(junk.ok());
  EXPECT_EQ(junk.error().text(), "неверный ключ или файл повреждён");
}

TEST_F(MigrateTest, OneDailyBackupPerLocalDateAndSevenKept) {
  // Three opens on the same day leave a single daily copy.
  for (int i = 0; i < 3; ++i)
    open(kList, 0);
  EXPECT_EQ(backups_named("daily-").size(), 1U);
  open(kList, 1);
  EXPECT_EQ(backups_named("daily-").size(), 2U);
  // Days 2 to 7 would make eight dated copies. Only seven are kept, so day(0) is removed and the
  // list runs from day(1) to day(7).
  for (int d = 2; d < 8; ++d)
    open(kList, d);
  const auto daily = backups_named("daily-");
  ASSERT_EQ(daily.size(), 7U);
  EXPECT_TRUE(daily.front().ends_with("_daily-" + local_date(day(1)) + ".db")) << daily.front();
  EXPECT_TRUE(daily.back().ends_with("_daily-" + local_date(day(7)) + ".db"));
}

TEST_F(MigrateTest, FailedDailyBackupDoesNotFailTheOpen) {
  // A regular file at the backups path means the folder cannot be created. The open must still
  // succeed with the migrations applied.
  fs::create_directories(backups().parent_path());
  testing_support::write_file(backups(), "a file where the folder should be");
  Connection c = open(kList);
  EXPECT_EQ(version(c), 3);
}

TEST(BackupNamesTest, ReasonReductionAndStamps) {
  // Each pair is an input and its reduced reason. ASCII letters, digits and hyphens survive;
  // spaces, punctuation, underscores, slashes and Cyrillic letters are dropped; the result is cut
  // to 32 characters.
  const std::pair<std::string, std::string> reasons[] = {
      {"pre-update", "pre-update"},
      {"a b!c", "abc"},
      {"", ""},
      {"!!!", ""},
      {"Привет-1", "-1"},
      {std::string(40, 'x'), std::string(32, 'x')},
      {"a_b.c/d", "abcd"},
  };
  for (const auto& [in, out] : reasons)
    EXPECT_EQ(reduce_reason(in), out) << in;
  // Milliseconds are zero-padded to three digits, so 5 ms is written as 005.
  EXPECT_EQ(utc_stamp_ms(TimePoint(std::chrono::milliseconds(1767605412345))),
            "20260105T093012345Z");
  EXPECT_EQ(utc_stamp_ms(TimePoint(std::chrono::milliseconds(1767605412005))),
            "20260105T093012005Z");
  // utc_stamp truncates: 999 ms does not round up to the next second.
  EXPECT_EQ(utc_stamp(TimePoint(std::chrono::milliseconds(1767605412999))), "20260105T093012Z");
  // The stem drops both the directory and the .db extension.
  EXPECT_EQ(backup_stem("/x/ombrel_abc.db"), "ombrel_abc");
}

TEST(DbBackupCommandTest, ManualBackupsKeepFivePerAccount) {
  int tick = 0;
  root::HostOptions o = TestHost::with_missing_store();
  // Each read of the clock advances one millisecond. Every backup gets a distinct, rising stamp,
  // so names sort in creation order.
  o.now = [&tick] { return day(0) + std::chrono::milliseconds(tick++); };
  TestHost host(o);
  // Before db_open there is no connection, so the backup is refused.
  EXPECT_EQ(host.err("db_backup", {{"reason", "x"}}), "база данных не открыта");
  // The other account gets one backup, which must not count toward the limit for "me".
  ASSERT_EQ(host.ok("db_open", {{"googleSub", "other"}})["status"], "ok");
  host.ok("db_backup", {{"reason", "other"}});
  ASSERT_EQ(host.ok("db_open", {{"googleSub", "me"}})["status"], "ok");
  host.ok("db_execute", {{"sql", "INSERT INTO settings(key, value) VALUES ('x', '1')"},
                         {"params", Json::array()}});
  // A copy left half-written by a killed run neither counts nor survives the next backup.
  const fs::path stale = host.backups() / (".manual-ombrel_" + util::account_tag("me") +
                                           "_20200101T000000000Z_x.db.partial");
  std::ofstream(stale) << "truncated";
  // Six backups whose reasons reduce to abc, 2, 3, 4, 5 and empty. Keeping five drops abc, the
  // oldest.
  for (const char* reason : {"a b!c", "2", "3", "4", "5", ""}) {
    EXPECT_EQ(host.ok("db_backup", {{"reason", reason}}), Json(nullptr));
  }
  std::vector<std::string> mine;
  int others = 0;
  const std::string stem = "manual-ombrel_" + util::account_tag("me") + "_";
  for (const auto& e : fs::directory_iterator(host.backups())) {
    const std::string name = e.path().filename();
    if (name.starts_with(stem)) mine.push_back(name);
    if (name.starts_with("manual-ombrel_" + util::account_tag("other"))) ++others;
  }
  std::sort(mine.begin(), mine.end());
  ASSERT_EQ(mine.size(), 5U);
  EXPECT_EQ(others, 1);
  EXPECT_FALSE(fs::exists(stale));
  // An empty reason leaves nothing between the stamp's underscore and .db.
  EXPECT_TRUE(mine.back().ends_with("Z_.db")) << mine.back();
  EXPECT_TRUE(mine.front().ends_with("_2.db")) << "the oldest (\"abc\") was dropped";
  // The checkpoint before the copy puts committed rows into the copied file.
  const std::string key_hex = *host.state->keys.get("db-key-" + util::account_tag("me")).value();
  RawKey key{};
  for (size_t i = 0; i < 32; ++i)
    key[i] = static_cast<unsigned char>(std::stoi(key_hex.substr(2 * i, 2), nullptr, 16));
  // Finding the row when opening the newest copy shows that the copy holds data committed before
  // db_backup.
  auto copy = open_keyed(host.backups() / mine.back(), key);
  ASSERT_TRUE(copy.ok());
  auto rows =
      run_query(copy.value().get(), "SELECT value FROM settings WHERE key='x'", Json::array());
  ASSERT_TRUE(rows.ok());
  EXPECT_EQ(rows.value().size(), 1U);
}

} // namespace
} // namespace ombrelune::db
