// data_export_open: every table as CSV in one ZIP archive, built in memory and written only
// when complete.
//
// Entries: README.txt, then "<table>.csv" for every table except SQLite's own, ascending by
// name. Deflate, modification time 1980-01-01 00:00:00, Unix mode 0644. Holds DbState::mutex
// while reading; writes `path` after releasing it.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "util/result.h"

namespace ombrelune::transfer {

/// The README's text: five lines, each ended by CR LF.
std::string open_export_readme();

/// The archive's bytes; the error is the rejection text ("ошибка SQLite: …" or
/// "ошибка архива: …").
Result<std::vector<unsigned char>, std::string> build_open_export(sqlite3* db);

/// Returns the rejection text on failure; writes nothing unless the archive was built.
Result<void, std::string> export_open(db::DbState& state, const std::filesystem::path& path);

} // namespace ombrelune::transfer
