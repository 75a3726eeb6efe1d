// The compiled migrations run by the host's own runner over keyed SQLCipher files: a new
// database and databases upgraded from every older version reach the checked-in schema with
// their data, and the built-in rows behave as the upgrade rules say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "db/connection.h"
#include "db/keyed_open.h"
#include "db/migrate.h"
#include "db/migration_list.h"

namespace ombrelune::db {
namespace {

namespace fs = std::filesystem;

// The highest version in the compiled list. The upgrade tests start from every version below it.
constexpr int kLatest = 25;

// Reads in binary so line endings stay as written, which the byte-exact snapshot comparison relies
// on.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const fs::path kSource = OMBRELUNE_SOURCE_DIR;

// Rows written after each migration and the rows that must be found after the upgrade.
struct UpgradeRows {
  std::map<int, std::string> sql;                                // by version
  std::vector<std::tuple<int, std::string, std::string>> expect; // version, table, condition
};

// "-- @after N" sets the current version. "-- @expect TABLE: CONDITION" records a check for that
// version. Any other non-comment line is added to that version's SQL. Lines before the first
// @after are dropped because version is still 0. For example, "-- @expect notes: id = 'n1'" gives
// the table "notes" and the condition "id = 'n1'".
UpgradeRows read_upgrade_rows() {
  UpgradeRows rows;
  std::istringstream in(read_file(kSource / "host/tests/data/schema_upgrade_rows.sql"));
  int version = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("-- @after ", 0) == 0) {
      version = std::stoi(line.substr(10));
    } else if (line.rfind("-- @expect ", 0) == 0) {
      // 11 is the length of "-- @expect ", and the table name runs up to ": ".
      const auto colon = line.find(": ");
      rows.expect.emplace_back(version, line.substr(11, colon - 11), line.substr(colon + 2));
    } else if (version > 0 && line.rfind("--", 0) != 0) {
      rows.sql[version] += line + "\n";
    }
  }
  return rows;
}

class SchemaTest : public ::testing::Test {
protected:
  // Each test gets its own folder from the pid, suite and test name. Parameterised names contain
  // '/', which is replaced so the name stays one path component.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    dir_ = fs::temp_directory_path() / ("ombrel-schema-" + std::to_string(::getpid()) + "-" + name);
    // Removing first clears anything left by an earlier run with the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    key_.fill(0x5a);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path database() const { return dir_ / "ombrel_0123456789abcdef.db"; }
  fs::path backups() const { return dir_ / "backups"; }

  // Opens the keyed file without migrating, so each test controls how far the migrations go.
  Connection open() {
    auto conn = open_keyed(database(), key_);
    EXPECT_TRUE(conn.ok()) << conn.error().text();
    return std::move(conn).value();
  }

  // Runs the compiled migrations up to `to` through the runner.
  void migrate_to(sqlite3* db, int to = kLatest) {
    MigrateOptions options;
    // The list is ordered from version 1, so subspan(0, to) keeps migrations 1 to `to`.
    options.migrations = compiled_migrations().subspan(0, static_cast<size_t>(to));
    auto r = migrate(db, database(), backups(), options);
    ASSERT_TRUE(r.ok()) << r.error().text();
  }

  static void run(sqlite3* db, const std::string& sql) {
    auto r = exec(db, sql.c_str());
    ASSERT_TRUE(r.ok()) << r.error().text() << "\n" << sql;
  }

  // First column of every row, as text ("NULL" for NULL).
  static std::vector<std::string> column(sqlite3* db, const std::string& sql) {
    std::vector<std::string> out;
    auto stmt = prepare(db, sql);
    EXPECT_TRUE(stmt.ok()) << sql;
    if (!stmt.ok()) return out;
    // Stops at the first result that is not SQLITE_ROW, so a step error ends the list the same way
    // the last row does.
    while (sqlite3_step(stmt.value().get()) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt.value().get(), 0);
      out.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    return out;
  }

  static std::string one(sqlite3* db, const std::string& sql) {
    auto rows = column(db, sql);
    // Any result other than exactly one row becomes a marker such as "<0 rows>". It fails any
    // comparison with a real value and still shows the count.
    return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
  }

  // The same text scripts/schema-snapshot writes.
  static std::string schema(sqlite3* db) {
    std::string out;
    // Ordering by type and then name makes the text independent of creation order, so upgraded and
    // fresh databases compare equal. Entries with NULL sql are left out.
    for (const auto& sql : column(db, "SELECT sql || ';' FROM sqlite_master WHERE sql IS NOT NULL "
                                      "ORDER BY type, name")) {
      out += sql + "\n";
    }
    return out;
  }

  static void expect_healthy(sqlite3* db) {
    // foreign_key_check returns no rows when no reference dangles.
    EXPECT_EQ(column(db, "PRAGMA foreign_key_check"), std::vector<std::string>{});
    EXPECT_EQ(one(db, "PRAGMA integrity_check"), "ok");
  }

  std::vector<std::string> backup_names() const {
    std::vector<std::string> names;
    if (!fs::exists(backups())) return names;
    for (const auto& e : fs::directory_iterator(backups()))
      names.push_back(e.path().filename());
    // Sorting makes the backup-name checks deterministic.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  RawKey key_{};
};

const std::string& snapshot() {
  // Read once and shared by every test.
  static const std::string s = read_file(kSource / "host/migrations/schema.snapshot.sql");
  return s;
}

TEST(CompiledMigrationsTest, AreTheTwentyFiveFilesInOrder) {
  const auto list = compiled_migrations();
  ASSERT_EQ(list.size(), static_cast<size_t>(kLatest));
  for (int i = 0; i < kLatest; ++i)
    EXPECT_EQ(list[static_cast<size_t>(i)].version, i + 1);
  EXPECT_EQ(list.front().name, "0001_init");
  EXPECT_EQ(list.back().name, "0025_water_vitals");
}

TEST_F(SchemaTest, NewDatabaseMatchesTheSnapshotWithBuiltInRows) {
  auto conn = open();
  sqlite3* db = conn.get();
  migrate_to(db);
  EXPECT_EQ(one(db, "PRAGMA user_version"), "25");
  EXPECT_EQ(schema(db), snapshot());
  expect_healthy(db);
  // Built-in products carry fixed timestamps rather than the time the migration ran.
  EXPECT_EQ(one(db,
                "SELECT COUNT(*) FROM health_products WHERE source = 'builtin' "
                "AND created_at = '2026-11-20T00:00:00Z' AND updated_at = '2026-11-21T00:00:00Z'"),
            "161");
  EXPECT_EQ(one(db, "SELECT COUNT(*) FROM health_products WHERE approx = 1 AND fdc_id IS NULL"),
            "26");
  EXPECT_EQ(column(db, "SELECT id || ' ' || name || ' ' || met || ' ' || created_at "
                       "FROM health_activity_types ORDER BY rowid"),
            (std::vector<std::string>{"at-gym Тренировка в зале 5.0 2026-11-22T00:00:00Z",
                                      "at-home Тренировка дома 5.0 2026-11-22T00:00:00Z",
                                      "at-bike Велосипед 7.5 2026-11-22T00:00:00Z",
                                      "at-yoga Йога 2.5 2026-11-22T00:00:00Z"}));
  EXPECT_EQ(column(db, "SELECT id || ' ' || kind || ' ' || title || ' ' || icon || ' ' || hidden "
                       "|| ' ' || sort FROM journals ORDER BY sort"),
            (std::vector<std::string>{"def-journal-relationships relationships Отношения heart 0 1",
                                      "def-journal-friends friends Друзья users 0 2",
                                      "def-journal-travel travel Путешествия plane 0 3"}));
  // Defaults that the interface creates are not inserted here; nor is the RUB setting.
  EXPECT_EQ(one(db, "SELECT (SELECT COUNT(*) FROM settings) + (SELECT COUNT(*) FROM fin_categories)"
                    " + (SELECT COUNT(*) FROM fin_accounts) + (SELECT COUNT(*) FROM calendars)"),
            "0");
  // A fresh database has no earlier version, so no premigration copy is written.
  EXPECT_EQ(backup_names(), std::vector<std::string>{});
}

class SchemaUpgradeTest : public SchemaTest, public ::testing::WithParamInterface<int> {};

TEST_P(SchemaUpgradeTest, KeepsDataAndReachesTheSnapshot) {
  const int from = GetParam();
  // Parsed once and shared across all instances.
  static const UpgradeRows rows = read_upgrade_rows();
  {
    auto conn = open();
    // Climbs one version at a time and inserts each version's rows right after its migration, so
    // every row is written against the schema it was meant for.
    for (int step = 1; step <= from; ++step) {
      migrate_to(conn.get(), step);
      if (auto it = rows.sql.find(step); it != rows.sql.end()) run(conn.get(), it->second);
    }
    ASSERT_EQ(one(conn.get(), "PRAGMA user_version"), std::to_string(from));
  }
  // Each earlier step left its own premigration copy.
  fs::remove_all(backups()); // only the backup of the final upgrade is of interest

  auto conn = open();
  sqlite3* db = conn.get();
  migrate_to(db);
  EXPECT_EQ(one(db, "PRAGMA user_version"), "25");
  EXPECT_EQ(schema(db), snapshot());
  expect_healthy(db);
  // Only expectations for versions up to the starting one apply, since rows for later versions
  // were never inserted.
  for (const auto& [version, table, where] : rows.expect) {
    if (version > from) continue;
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM " + table + " WHERE " + where), "1")
        << table << ": " << where;
  }
  const auto names = backup_names();
  ASSERT_EQ(names.size(), 1u);
  const std::string suffix = "_premigration-v" + std::to_string(from) + ".db";
  // rfind at position 0 is a prefix check on the kind and the database stem.
  EXPECT_EQ(names[0].rfind("premigration-ombrel_0123456789abcdef_", 0), 0u) << names[0];
  EXPECT_TRUE(names[0].ends_with(suffix)) << names[0];

  // The backup is the database as it was: same key, old version.
  auto copy = open_keyed(backups() / names[0], key_);
  ASSERT_TRUE(copy.ok());
  EXPECT_EQ(one(copy.value().get(), "PRAGMA user_version"), std::to_string(from));
}

// Range is half-open, so the starting versions run from 1 to 24.
INSTANTIATE_TEST_SUITE_P(EveryOlderVersion, SchemaUpgradeTest, ::testing::Range(1, kLatest));

TEST_F(SchemaTest, ProductUpgradeKeepsUsesArchivedAndUserRows) {
  auto conn = open();
  sqlite3* db = conn.get();
  // At version 3 the user row b0100 goes in before migration 4 touches products.
  migrate_to(db, 3);
  run(db, "INSERT INTO health_products (id, source, name, name_search, kcal_100) "
          "VALUES ('b0100', 'user', 'Моя брокколи', 'моя брокколи', 40)");
  migrate_to(db, 4);
  // On built-in b0001, uses and archived are set and kcal is changed. The later upgrade must keep
  // uses and archived while restoring the built-in kcal and filling in fdc_id.
  run(db, "UPDATE health_products SET uses = 7, archived = 1, kcal_100 = 1 WHERE id = 'b0001'");
  migrate_to(db);
  EXPECT_EQ(one(db, "SELECT kcal_100 || '/' || uses || '/' || archived || '/' || fdc_id || '/' || "
                    "updated_at FROM health_products WHERE id = 'b0001'"),
            "92.0/7/1/170686/2026-11-21T00:00:00Z");
  // The user row comes through unchanged, with no fdc_id.
  EXPECT_EQ(one(db, "SELECT source || '/' || name || '/' || kcal_100 || '/' || "
                    "COALESCE(fdc_id, '-') FROM health_products WHERE id = 'b0100'"),
            "user/Моя брокколи/40.0/-");
}

TEST_F(SchemaTest, MainCurrencyStaysRubOnlyWhereMoneyWasKept) {
  // Every case inserts this category first, because the transaction and budget rows refer to it.
  const std::string category =
      "INSERT INTO fin_categories (id, kind, name, created_at, updated_at) "
      "VALUES ('c', 'expense', 'Жильё', 't', 't');";
  // Each case pairs the data present at version 23 with the main currency expected after the
  // upgrade. A RUB transaction, budget or business yields RUB; no money data leaves the setting
  // absent; an existing setting is kept.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"INSERT INTO fin_transactions (id, kind, amount_minor, currency, date, category_id, "
       "created_at, updated_at) VALUES ('t', 'income', 1, 'RUB', '2025-01-01', 'c', 't', 't');",
       "\"RUB\""},
      {"INSERT INTO fin_budgets VALUES ('c', '2025-01', 100, 'RUB');", "\"RUB\""},
      {"INSERT INTO businesses (id, title, currency, created_at, updated_at) "
       "VALUES ('b', 'Б', 'RUB', 't', 't');",
       "\"RUB\""},
      {"", "NULL"},
      {"INSERT INTO fin_budgets VALUES ('c', '2025-01', 100, 'RUB');"
       "INSERT INTO settings VALUES ('finance.main_currency', '\"PLN\"');",
       "\"PLN\""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    // Removing the folder gives each case a new database file.
    fs::remove_all(dir_);
    auto conn = open();
    migrate_to(conn.get(), 23);
    run(conn.get(), category + cases[i].first);
    migrate_to(conn.get());
    EXPECT_EQ(column(conn.get(), "SELECT COALESCE((SELECT value FROM settings WHERE key = "
                                 "'finance.main_currency'), 'NULL')"),
              std::vector<std::string>{cases[i].second});
  }
}

} // namespace
} // namespace ombrelune::db
