// Encrypted export and import of a 50 MB account database: wall time and peak memory of each,
// against the bound "twice the database plus 64 MiB" and against the floor of a bare
// sqlcipher_export of the same database (the copy step alone) plus one Argon2id derivation with
// the export's parameters (goals: export <= 1.3x, import <= 1.4x of that floor).
//
//   cmake --build build --target transfer_bench && build/transfer_bench [megabytes]
//
// Each step runs in a child process of its own so its peak resident size is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "db/connection.h"
#include "db/lifecycle.h"
#include "root/host_state.h"
#include "transfer/encrypted_export.h"
#include "transfer/export_crypto.h"
#include "transfer/import_export.h"

namespace {

namespace fs = std::filesystem;
using namespace ombrelune;

constexpr const char* kSub = "bench-account";
constexpr const char* kPassword = "bench password";

std::unique_ptr<root::HostState> make_state(const fs::path& dir) {
  root::HostOptions o;
  o.app_dir = [dir] { return std::optional(dir); };
  o.secret_bus_name = "com.ombrelune.bench.NoSecrets";
  o.secret_limit = std::chrono::seconds(5);
  return std::make_unique<root::HostState>(std::move(o));
}

int fail(const std::string& what) {
  std::fprintf(stderr, "transfer_bench: %s\n", what.c_str());
  return 1;
}

// One step in this process; prints its wall time in seconds on stdout.
int child(const std::string& step, const fs::path& dir, int megabytes) {
  auto state = make_state(dir);
  auto opened = db::open_database(state->db, kSub);
  if (!opened || opened.value()["status"] != "ok") return fail("db_open failed");
  const fs::path file = dir / "bench.ombrel";
  const auto start = std::chrono::steady_clock::now();
  if (step == "prepare") {
    std::lock_guard lock(state->db.mutex);
    sqlite3* db = state->db.open->connection.get();
    const std::string rows = std::to_string(megabytes * 250); // 4000-byte rows
    const std::string sql =
        "CREATE TABLE bench_rows (id INTEGER PRIMARY KEY, payload BLOB, note TEXT);"
        "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < " +
        rows +
        ") INSERT INTO bench_rows (payload, note) SELECT randomblob(3900), 'row ' || n FROM c";
    if (auto r = db::exec(db, sql.c_str()); !r) return fail(r.error().text());
    if (auto r = db::checkpoint(db); !r) return fail(r.error().text());
  } else if (step == "plain") {
    std::lock_guard lock(state->db.mutex);
    sqlite3* db = state->db.open->connection.get();
    if (auto r = db::checkpoint(db); !r) return fail(r.error().text());
    const std::string sql = "ATTACH DATABASE '" + (dir / "plain.db").string() +
                            "' AS plain KEY \"x'" + std::string(64, 'a') +
                            "'\"; SELECT sqlcipher_export('plain'); DETACH DATABASE plain";
    if (auto r = db::exec(db, sql.c_str()); !r) return fail(r.error().text());
  } else if (step == "argon2") {
    const std::array<unsigned char, transfer::kSaltSize> salt{};
    auto key = transfer::derive_key(kPassword, salt, transfer::kWriteKdf);
    if (!key) return fail(key.error().text());
  } else if (step == "export") {
    if (auto r = transfer::export_encrypted(state->db, kSub, file, kPassword); !r) {
      return fail(r.error());
    }
  } else if (step == "import") {
    auto r = transfer::import_export(state->db, {kSub, file, kPassword, false});
    if (!r) return fail(r.error());
  } else {
    return fail("unknown step " + step);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%f\n", seconds);
  return 0;
}

struct Measure {
  double seconds = 0;
  double peak_mib = 0;
};

Measure run_child(const char* self, const char* step, const fs::path& dir, int megabytes) {
  int pipefd[2];
  if (pipe(pipefd) != 0) std::exit(fail("pipe"));
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], STDOUT_FILENO);
    close(pipefd[0]);
    const std::string mb = std::to_string(megabytes);
    execl(self, self, "child", step, dir.c_str(), mb.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipefd[1]);
  char buf[64] = {};
  const ssize_t n = read(pipefd[0], buf, sizeof buf - 1);
  close(pipefd[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || n <= 0) {
    std::exit(fail(std::string("step failed: ") + step));
  }
  return {std::atof(buf), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

} // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "child") {
    return child(argv[2], argv[3], std::atoi(argv[4]));
  }
  const int megabytes = argc >= 2 ? std::atoi(argv[1]) : 50;
  std::string pattern = (fs::temp_directory_path() / "ombrel-transfer-bench-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());

  const Measure prepare = run_child(argv[0], "prepare", dir, megabytes);
  double size_mib = 0;
  for (const auto& e : fs::directory_iterator(dir / "data")) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("ombrel_") && name.ends_with(".db")) {
      size_mib = static_cast<double>(fs::file_size(e.path())) / (1024.0 * 1024.0);
    }
  }
  const Measure plain = run_child(argv[0], "plain", dir, megabytes);
  const Measure argon2 = run_child(argv[0], "argon2", dir, megabytes);
  const double floor = plain.seconds + argon2.seconds;
  const Measure exported = run_child(argv[0], "export", dir, megabytes);
  const Measure imported = run_child(argv[0], "import", dir, megabytes);
  const double bound = 2 * size_mib + 64;

  std::printf("transfer_bench: database %.1f MiB (filled in %.2f s)\n", size_mib, prepare.seconds);
  std::printf("  plain sqlcipher_export  %7.2f s  peak %7.1f MiB\n", plain.seconds, plain.peak_mib);
  std::printf("  Argon2id (64 MiB, 3 passes) %5.2f s\n", argon2.seconds);
  std::printf("  encrypted export        %7.2f s  peak %7.1f MiB  time x%.2f of plain + Argon2id "
              "(goal <= 1.3), memory %.2f of the bound %.0f MiB\n",
              exported.seconds, exported.peak_mib, exported.seconds / floor,
              exported.peak_mib / bound, bound);
  std::printf("  import                  %7.2f s  peak %7.1f MiB  time x%.2f of plain + Argon2id "
              "(goal <= 1.4), memory %.2f of the bound %.0f MiB\n",
              imported.seconds, imported.peak_mib, imported.seconds / floor,
              imported.peak_mib / bound, bound);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
