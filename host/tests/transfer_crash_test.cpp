// Crash safety of import and export: this test binary, re-run as a child, kills itself with
// SIGKILL at each step boundary of a data_import or data_export_encrypted. A restarted host must
// open either the old database or the imported one, intact and under the account key, and the
// next import or export must sweep what the killed run left behind.
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "db/temp_files.h"
#include "store_test_support.h"
#include "transfer/encrypted_export.h"
#include "transfer/step_hook.h"
#include "util/account_tag.h"

namespace ombrelune::transfer {
namespace {

namespace fs = std::filesystem;
using testing_support::Json;
using testing_support::TempDir;
using testing_support::TestHost;

const std::string kSub = "sub-crash";
const std::string kPassword = "correct horse";
constexpr KdfParams kCheapKdf{256, 1, 1};

// The settings keys of the account before the import (the child adds "child" to the log of the
// open database just before it starts) and inside the export.
const std::set<std::string> kOldKeys = {"after_export", "child", "kept"};
const std::set<std::string> kExportedKeys = {"kept"};

root::HostOptions options_for(const fs::path& app) {
  root::HostOptions o = TestHost::with_missing_store();
  o.app_dir = [app] { return std::optional(app); };
  return o;
}

std::set<std::string> setting_keys(const TestHost& host) {
  std::set<std::string> keys;
  for (const auto& row :
       host.ok("db_query", {{"sql", "SELECT key FROM settings"}, {"params", Json::array()}})) {
    keys.insert(row["key"].get<std::string>());
  }
  return keys;
}

void put(const TestHost& host, const std::string& key) {
  host.ok("db_execute",
          {{"sql", "INSERT INTO settings (key, value) VALUES (?, '1')"}, {"params", {key}}});
}

std::vector<std::string> temp_files(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (db::is_temp_db_name(name)) out.push_back(name);
  }
  return out;
}

std::vector<fs::path> preimport_backups(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().ends_with("_preimport.db")) out.push_back(it->path());
  }
  return out;
}

db::RawKey account_key(const fs::path& app) {
  const Json secrets = Json::parse(testing_support::read_file(app / "secrets.json"));
  const std::string hex = secrets["db-key-" + util::account_tag(kSub)];
  db::RawKey key{};
  for (size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  return key;
}

// An account with data, an export of it, and one more change made after the export.
void prepare_account(const fs::path& app, const fs::path& file) {
  TestHost host(options_for(app));
  ASSERT_EQ(host.ok("db_open", {{"googleSub", kSub}})["status"], "ok");
  put(host, "kept");
  ASSERT_TRUE(export_encrypted(host.state->db, kSub, file, kPassword, kCheapKdf).ok());
  put(host, "after_export");
  host.ok("db_close");
}

// Re-runs this binary as TransferCrashChild.RunUntilKilled; returns its wait status.
int run_child(const fs::path& app, const fs::path& file, const std::string& step) {
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=TransferCrashChild.RunUntilKilled";
  std::vector<gchar*> argv = {const_cast<gchar*>(exe.c_str()), // NOLINT(*-const-cast)
                              const_cast<gchar*>(filter.c_str()), nullptr};
  gchar** env = g_get_environ();
  env = g_environ_setenv(env, "OMBRELUNE_CRASH_APP", app.c_str(), TRUE);
  env = g_environ_setenv(env, "OMBRELUNE_CRASH_FILE", file.c_str(), TRUE);
  env = g_environ_setenv(env, "OMBRELUNE_CRASH_STEP", step.c_str(), TRUE);
  int status = -1;
  GError* error = nullptr;
  const bool spawned = g_spawn_sync(nullptr, argv.data(), env, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                                    nullptr, nullptr, nullptr, &status, &error);
  g_strfreev(env);
  if (error != nullptr) g_error_free(error);
  return spawned ? status : -1;
}

bool killed(int status) {
  return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::string& kill_at() {
  static std::string step;
  return step;
}

// The child: opens the account as the app would, commits one more change (left in the log),
// then imports or exports until the hook kills it at the chosen step.
TEST(TransferCrashChild, RunUntilKilled) {
  const char* app = std::getenv("OMBRELUNE_CRASH_APP");   // NOLINT(concurrency-mt-unsafe)
  const char* file = std::getenv("OMBRELUNE_CRASH_FILE"); // NOLINT(concurrency-mt-unsafe)
  const char* step = std::getenv("OMBRELUNE_CRASH_STEP"); // NOLINT(concurrency-mt-unsafe)
  if (app == nullptr || file == nullptr || step == nullptr) {
    GTEST_SKIP() << "runs only as the child of a crash test";
  }
  kill_at() = step;
  set_step_hook([](std::string_view reached) {
    if (reached == kill_at()) std::raise(SIGKILL);
  });
  TestHost host(options_for(app));
  ASSERT_EQ(host.ok("db_open", {{"googleSub", kSub}})["status"], "ok");
  put(host, "child");
  if (kill_at().starts_with("import:")) {
    host.ok("data_import", {{"googleSub", kSub},
                            {"path", file},
                            {"password", kPassword},
                            {"allowOtherAccount", false}});
  } else {
    (void)export_encrypted(host.state->db, kSub, file, kPassword, kCheapKdf);
  }
  FAIL() << "the hook should have killed this process at " << kill_at();
}

TEST(TransferCrash, KilledAtEveryStepOfAnImport) {
  struct Case {
    const char* step;
    bool swapped;   // the imported file is at the database path
    bool temp_left; // the killed run leaves its temporary copy behind
    bool backed_up; // the preimport backup was taken
  };
  const Case cases[] = {
      {"import:copy_written", false, true, false}, {"import:copy_ready", false, true, false},
      {"import:closed", false, true, false},       {"import:backed_up", false, true, true},
      {"import:logs_removed", false, true, true},  {"import:swapped", true, false, true},
      {"import:opened", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TempDir dir;
    const fs::path app = dir.path() / "app";
    const fs::path file = dir.path() / "x.ombrel";
    prepare_account(app, file);
    ASSERT_TRUE(killed(run_child(app, file, c.step)));
    EXPECT_EQ(!temp_files(app / "data").empty(), c.temp_left);

    TestHost host(options_for(app));
    ASSERT_EQ(host.ok("db_open", {{"googleSub", kSub}})["status"], "ok");
    EXPECT_EQ(host.ok("db_query", {{"sql", "PRAGMA integrity_check"},
                                   {"params", Json::array()}})[0]["integrity_check"],
              "ok");
    EXPECT_EQ(setting_keys(host), c.swapped ? kExportedKeys : kOldKeys);

    // The backup keeps the old data, including the change that lived only in the log.
    const auto backups = preimport_backups(app / "backups");
    ASSERT_EQ(backups.size(), c.backed_up ? 1u : 0u);
    if (c.backed_up) {
      auto conn = db::open_keyed(backups[0], account_key(app));
      ASSERT_TRUE(conn.ok());
      auto stmt = db::prepare(conn.value().get(), "SELECT count(*) FROM settings");
      ASSERT_TRUE(stmt.ok());
      ASSERT_EQ(sqlite3_step(stmt.value().get()), SQLITE_ROW);
      EXPECT_EQ(sqlite3_column_int(stmt.value().get(), 0), 3);
    }

    // The next import succeeds and sweeps the leftovers.
    EXPECT_EQ(host.ok("data_import", {{"googleSub", kSub},
                                      {"path", file.string()},
                                      {"password", kPassword},
                                      {"allowOtherAccount", false}})["status"],
              "ok");
    EXPECT_EQ(setting_keys(host), kExportedKeys);
    EXPECT_TRUE(temp_files(app / "data").empty());
  }
}

TEST(TransferCrash, KilledDuringAnExportKeepsTheDatabaseAndThePreviousFile) {
  for (const char* step : {"export:copy_written", "export:sealed"}) {
    SCOPED_TRACE(step);
    TempDir dir;
    const fs::path app = dir.path() / "app";
    const fs::path earlier = dir.path() / "earlier.ombrel";
    prepare_account(app, earlier);
    const fs::path file = dir.path() / "x.ombrel";
    testing_support::write_file(file, "previous export");
    ASSERT_TRUE(killed(run_child(app, file, step)));
    EXPECT_EQ(testing_support::read_file(file), "previous export");

    TestHost host(options_for(app));
    ASSERT_EQ(host.ok("db_open", {{"googleSub", kSub}})["status"], "ok");
    EXPECT_EQ(host.ok("db_query", {{"sql", "PRAGMA integrity_check"},
                                   {"params", Json::array()}})[0]["integrity_check"],
              "ok");
    EXPECT_EQ(setting_keys(host), kOldKeys);

    // The next export sweeps the killed run's copy, and what it writes imports.
    ASSERT_TRUE(export_encrypted(host.state->db, kSub, file, kPassword, kCheapKdf).ok());
    EXPECT_TRUE(temp_files(app / "data").empty());
    EXPECT_EQ(host.ok("data_import", {{"googleSub", kSub},
                                      {"path", file.string()},
                                      {"password", kPassword},
                                      {"allowOtherAccount", false}})["status"],
              "ok");
    EXPECT_EQ(setting_keys(host), kOldKeys);
  }
}

} // namespace
} // namespace ombrelune::transfer
