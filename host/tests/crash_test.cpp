// Crash safety: a process killed with SIGKILL in the middle of a large db_batch (the real
// bridge-cli) or of a migration leaves the database at its last committed state, intact.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <signal.h>
#include <thread>

#include "db/keyed_open.h"
#include "db/migrate.h"
#include "db/sql_bridge.h"
#include "store_test_support.h"
#include "util/account_tag.h"

namespace ombrelune::db {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Json;
using testing_support::read_file;
using testing_support::TempDir;

// Lets a unique_ptr free a GLib string vector, here the child's environment, with g_strfreev.
struct StrvDeleter {
  void operator()(gchar** v) const noexcept { g_strfreev(v); }
};
using Strv = std::unique_ptr<gchar*, StrvDeleter>;

// A child process with line-based stdin/stdout; killed and reaped on destruction.
class Child {
public:
  // Spawns argv with the given environment and pipes to its stdin and stdout.
  // G_SPAWN_DO_NOT_REAP_CHILD keeps the pid valid until kill_hard reaps it. The pointers in args
  // refer into argv, which outlives the call.
  Child(std::vector<std::string> argv, Strv env) {
    std::vector<gchar*> args;
    for (auto& a : argv)
      args.push_back(a.data());
    args.push_back(nullptr);
    int in = -1;
    int out = -1;
    GError* error = nullptr;
    started_ = g_spawn_async_with_pipes(nullptr, args.data(), env.get(), G_SPAWN_DO_NOT_REAP_CHILD,
                                        nullptr, nullptr, &pid_, &in, &out, nullptr, &error);
    // The error text is dropped; callers only check started().
    if (error != nullptr) g_error_free(error);
    if (!started_) return;
    // Wraps the pipe ends in stdio streams for the line-based send and receive.
    in_ = fdopen(in, "w");
    out_ = fdopen(out, "r");
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    kill_hard();
    if (in_ != nullptr) fclose(in_);
    if (out_ != nullptr) fclose(out_);
  }
  bool started() const { return started_; }
  // Sends one JSON document per line and flushes at once, so the child gets it before the test
  // blocks on a reply.
  void send(const Json& line) {
    const std::string text = line.dump() + "\n";
    fwrite(text.data(), 1, text.size(), in_);
    fflush(in_);
  }
  Json receive() {
    std::string line;
    for (int c = fgetc(out_); c != EOF && c != '\n'; c = fgetc(out_))
      line += static_cast<char>(c);
    // Parses without throwing: at EOF or on a malformed line it returns a discarded value, and the
    // caller's checks on that value fail.
    return Json::parse(line, nullptr, false);
  }
  // SIGKILL ends the child with no chance to clean up, which is the case under test. waitpid reaps
  // it, and setting pid_ to 0 makes a second call, such as the one in the destructor, do nothing.
  void kill_hard() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    g_spawn_close_pid(pid_);
    pid_ = 0;
  }

private:
  GPid pid_ = 0;
  bool started_ = false;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

// Waits until `file` is larger than `bytes` (the killed work is really under way).
bool wait_for_growth(const fs::path& file, uintmax_t bytes) {
  // Polls every 5 ms for up to 60 s.
  for (auto until = std::chrono::steady_clock::now() + 60s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(5ms)) {
    std::error_code ec;
    // On error file_size returns uintmax_t(-1), which would pass the size test, so the !ec check
    // is what makes a missing file keep the loop waiting.
    if (fs::file_size(file, ec) > bytes && !ec) return true;
  }
  return false;
}

// Reads two hex digits per key byte, so `hex` needs at least 2 * key.size() characters.
RawKey key_from_hex(const std::string& hex) {
  RawKey key{};
  for (size_t i = 0; i < key.size(); ++i) {
    key[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  return key;
}

// Runs a parameterless query and records a failure with its error text; a failed query gives a
// null Json, so the caller still has a value to check.
Json q(sqlite3* db, const std::string& sql) {
  auto r = run_query(db, sql, Json::array());
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
  return r.ok() ? r.value() : Json();
}

TEST(CrashTest, KilledInTheMiddleOfABatchKeepsTheLastCommittedState) {
  TempDir dir;
  // No session bus: the child keeps its keys in the fallback file, where this test reads them.
  Strv env(g_get_environ());
  for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"}) {
    // g_environ_unsetenv and g_environ_setenv take over the released vector and return the one to
    // own, so each call uses release() inside reset().
    env.reset(g_environ_unsetenv(env.release(), name));
  }
  const fs::path data = dir.path() / "data";
  env.reset(g_environ_setenv(env.release(), "HOME", dir.path().c_str(), TRUE));
  env.reset(g_environ_setenv(env.release(), "XDG_DATA_HOME", data.c_str(), TRUE));
  Child cli({OMBRELUNE_BRIDGE_CLI}, std::move(env));
  ASSERT_TRUE(cli.started());

  // Inserts `?` rows of 200 random bytes through a recursive counter; with 50000 that is
  // 10,000,000 bytes of blobs per statement.
  const std::string fill =
      "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) "
      "INSERT INTO big(b) SELECT randomblob(200) FROM c";
  cli.send({{"cmd", "db_open"}, {"args", {{"googleSub", "crash"}}}});
  ASSERT_EQ(cli.receive()["ok"]["status"], "ok");
  // This first batch commits a table of 1000 rows, the state that must remain after the crash.
  cli.send({{"cmd", "db_batch"},
            {"args",
             {{"statements",
               {{{"sql", "CREATE TABLE big (id INTEGER PRIMARY KEY, b BLOB)"},
                 {"params", Json::array()}},
                {{"sql", fill}, {"params", {1000}}}}}}}});
  ASSERT_TRUE(cli.receive().contains("ok"));

  // Forty statements of 50000 rows each, about 400 MB of blobs, so the batch is still running when
  // the WAL passes the threshold.
  Json large = Json::array();
  for (int i = 0; i < 40; ++i)
    large.push_back({{"sql", fill}, {"params", {50000}}});
  cli.send({{"cmd", "db_batch"}, {"args", {{"statements", large}}}});
  // The file is named after the account tag of the sub, inside the identifier's data folder under
  // XDG_DATA_HOME.
  const fs::path db =
      data / "com.ombrelune.app" / "data" / ("ombrel_" + util::account_tag("crash") + ".db");
  // 8u << 20 is 8 MiB of write-ahead log, which shows the uncommitted batch is writing before the
  // kill.
  ASSERT_TRUE(wait_for_growth(fs::path(db.string() + "-wal"), 8u << 20));
  cli.kill_hard();

  // The key is read back from the fallback secrets file, where it is stored as hex under "db-key-"
  // plus the account tag.
  const Json secrets = Json::parse(read_file(data / "com.ombrelune.app" / "secrets.json"));
  auto conn = open_keyed(db, key_from_hex(secrets["db-key-" + util::account_tag("crash")]));
  ASSERT_TRUE(conn.ok());
  EXPECT_EQ(q(conn.value().get(), "PRAGMA integrity_check")[0]["integrity_check"], "ok");
  // Only the 1000 committed rows remain; none of the killed batch's rows survive.
  EXPECT_EQ(q(conn.value().get(), "SELECT count(*) AS n FROM big")[0]["n"], 1000);
}

// Version 1 creates a table with two rows. kSlow repeats it and adds version 2, which inserts
// twenty million 200-byte blobs, so it runs long enough to be killed part-way.
const Migration kBefore[] = {
    {1, "0001_rows", "CREATE TABLE rows (v); INSERT INTO rows VALUES (1), (2);"}};
const Migration kSlow[] = {
    kBefore[0],
    {2, "0002_slow",
     "CREATE TABLE slow (b);"
     "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000000) "
     "INSERT INTO slow SELECT randomblob(200) FROM c;"},
};

// Run by CrashTest.KilledInTheMiddleOfAMigration in a child process of this test binary.
TEST(CrashChild, SlowMigration) {
  // Only the parent test sets these variables, so a normal run of this test skips.
  const char* path = std::getenv("OMBRELUNE_CRASH_DB"); // NOLINT(concurrency-mt-unsafe)
  const char* key = std::getenv("OMBRELUNE_CRASH_KEY"); // NOLINT(concurrency-mt-unsafe)
  if (path == nullptr || key == nullptr) GTEST_SKIP() << "runs only as the child of a crash test";
  fs::path db(path);
  (void)open_and_migrate(db.parent_path() / "backups", db, key_from_hex(key),
                         MigrateOptions{kSlow, [] { return std::chrono::system_clock::now(); }});
  // Reaching this line means the migration finished before the parent could kill the process.
  FAIL() << "the parent should have killed this process";
}

TEST(CrashTest, KilledInTheMiddleOfAMigrationLeavesTheOldVersion) {
  TempDir dir;
  const fs::path db = dir.path() / "ombrel_0000000000000000.db";
  RawKey key{};
  key.fill(0x17);
  {
    // Applies version 1 and closes the connection at the end of the scope, so the child starts
    // from user_version 1.
    auto c =
        open_and_migrate(dir.path() / "backups", db, key,
                         MigrateOptions{kBefore, [] { return std::chrono::system_clock::now(); }});
    ASSERT_TRUE(c.ok());
  }
  Strv env(g_get_environ());
  env.reset(g_environ_setenv(env.release(), "OMBRELUNE_CRASH_DB", db.c_str(), TRUE));
  // The same key written as hex: thirty-two "17" pairs, one per byte, which key_from_hex turns
  // back into the same key.
  std::string hex;
  for (int i = 0; i < 32; ++i)
    hex += "17";
  env.reset(g_environ_setenv(env.release(), "OMBRELUNE_CRASH_KEY", hex.c_str(), TRUE));
  // The child is this same test binary, filtered so it runs only CrashChild.SlowMigration.
  Child child(
      {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=CrashChild.SlowMigration"},
      std::move(env));
  ASSERT_TRUE(child.started());
  // 8 MiB of WAL shows the slow migration is well under way before the kill.
  ASSERT_TRUE(wait_for_growth(fs::path(db.string() + "-wal"), 8u << 20));
  child.kill_hard();

  auto conn = open_keyed(db, key);
  ASSERT_TRUE(conn.ok());
  sqlite3* c = conn.value().get();
  EXPECT_EQ(q(c, "PRAGMA integrity_check")[0]["integrity_check"], "ok");
  // user_version stays 1 and the slow table is absent, so the interrupted migration 2 left no
  // trace.
  EXPECT_EQ(q(c, "PRAGMA user_version")[0]["user_version"], 1);
  EXPECT_EQ(q(c, "SELECT count(*) AS n FROM rows")[0]["n"], 2);
  EXPECT_TRUE(q(c, "SELECT name FROM sqlite_master WHERE name = 'slow'").empty());
}

} // namespace
} // namespace ombrelune::db
