/*
 * Names temporary database files and removes them together with their -wal, -shm and -journal
 * siblings. Each TempDbFile registers its file name in a process-wide set under one mutex until it
 * is destroyed. sweep_stale_temp_files takes the same mutex and deletes only .export- and .import-
 * files whose base names are not in that set. base_name recognizes the name form the constructor
 * builds, so is_temp_db_name and the sweep agree on which files are temporary.
 */
#include "db/temp_files.h"

#include <openssl/rand.h>

#include <mutex>
#include <set>
#include <string>

#include "util/hex.h"

namespace ombrelune::db {

namespace fs = std::filesystem;

namespace {

// Suffixes SQLite adds to a database path for its WAL, shared-memory and rollback journal files.
constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

struct LiveSet {
  std::mutex mutex;
  // Only file names are kept, so the same name in two directories counts as one.
  std::set<std::string> names; // file names (the data directory is per installation)
};

LiveSet& live() {
  static LiveSet set;
  return set;
}

// The ".<purpose>-<hex>.db" part of a temporary name (siblings stripped), or empty.
std::string_view base_name(std::string_view name) {
  for (const char* s : kSiblings) {
    // At most one suffix is stripped, e.g. .import-0123456789abcdef.db-wal becomes
    // .import-0123456789abcdef.db.
    if (name.ends_with(s)) {
      name.remove_suffix(std::string_view(s).size());
      break;
    }
  }
  for (std::string_view prefix : {".export-", ".import-"}) {
    if (!name.starts_with(prefix) || !name.ends_with(".db")) continue;
    const std::string_view hex = name.substr(prefix.size(), name.size() - prefix.size() - 3);
    // The middle must be exactly 16 lower-case hex digits, the form the constructor writes from 8
    // random bytes.
    if (hex.size() != 16) return {};
    for (char c : hex) {
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    }
    return name;
  }
  return {};
}

} // namespace

TempDbFile::TempDbFile(const fs::path& dir, std::string_view purpose) {
  // The lock makes choosing and registering a name one step and keeps a sweep from deleting a file
  // while it is being named.
  std::lock_guard lock(live().mutex);
  for (;;) {
    unsigned char random[8];
    RAND_bytes(random, sizeof random);
    // Appended piecewise: g++ 12 misreports "." + std::string as overlapping (-Wrestrict).
    std::string name(".");
    name.append(purpose).append("-").append(util::to_hex(random, sizeof random)).append(".db");
    // A name already in the set is drawn again; files left on disk are not checked.
    if (live().names.insert(name).second) {
      path_ = dir / name;
      return;
    }
  }
}

TempDbFile::~TempDbFile() {
  // Files are deleted only while active_; the name is unregistered either way, after which a sweep
  // may remove whatever remains.
  if (active_) remove();
  std::lock_guard lock(live().mutex);
  live().names.erase(path_.filename().string());
}

void TempDbFile::remove() {
  remove_with_siblings(path_);
}

void TempDbFile::release() {
  // The main file stays for the caller and only its siblings are removed, so the destructor then
  // leaves the file in place.
  active_ = false;
  std::error_code ec;
  for (const char* s : kSiblings)
    fs::remove(path_.string() + s, ec);
}

void remove_with_siblings(const fs::path& path) {
  std::error_code ec;
  // Errors, including a missing file, are swallowed through the error code.
  fs::remove(path, ec);
  for (const char* s : kSiblings)
    fs::remove(path.string() + s, ec);
}

bool is_temp_db_name(std::string_view name) {
  return !base_name(name).empty();
}

void sweep_stale_temp_files(const fs::path& dir) {
  std::error_code ec;
  std::lock_guard lock(live().mutex);
  // An unreadable directory or an iteration error ends the sweep without reporting.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string_view base = base_name(name);
    // A sibling whose base name is in use, such as the -wal of a live file, is kept as well.
    if (base.empty() || live().names.contains(std::string(base))) continue;
    std::error_code rm;
    fs::remove(it->path(), rm);
  }
}

} // namespace ombrelune::db
