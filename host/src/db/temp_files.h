// Temporary database files of export and import: "." + purpose + "-" + 16 hex + ".db" in the
// folder they belong to, never in a shared temporary folder.
//
// A TempDbFile removes its file and the "-wal", "-shm" and "-journal" siblings when destroyed,
// unless release() was called, so every early return cleans up. Live paths are registered
// process-wide so that sweep_stale_temp_files() removes only leftovers of a crashed run, never
// the file of an export or import still in progress. Thread-safe.
#pragma once

#include <filesystem>
#include <string_view>

namespace ombrelune::db {

class TempDbFile {
public:
  /// Picks a fresh name in `dir` for `purpose` ("export" or "import") and registers it; the file
  /// itself is created by the caller.
  TempDbFile(const std::filesystem::path& dir, std::string_view purpose);
  TempDbFile(const TempDbFile&) = delete;
  TempDbFile& operator=(const TempDbFile&) = delete;
  ~TempDbFile();

  const std::filesystem::path& path() const { return path_; }
  /// Removes the file and its siblings now (failures ignored).
  void remove();
  /// The file now belongs elsewhere (renamed into place): only its siblings are removed.
  void release();

private:
  std::filesystem::path path_;
  bool active_ = true;
};

/// Removes `path` and its "-wal", "-shm" and "-journal" siblings, ignoring failures.
void remove_with_siblings(const std::filesystem::path& path);

/// True iff `name` is a temporary export or import database or one of its siblings.
bool is_temp_db_name(std::string_view name);

/// Removes every temporary export/import file in `dir` that no live TempDbFile owns: what a
/// killed process left behind. Failures are ignored.
void sweep_stale_temp_files(const std::filesystem::path& dir);

} // namespace ombrelune::db
