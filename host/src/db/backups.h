// Backup copies of an account database and their retention.
//
// Name: <kind prefix><stem>_<UTC %Y%m%dT%H%M%S%3fZ>_<reason>.db in the backups directory; the
// content is a byte copy of the database file (same key). Callers checkpoint first so the main
// file holds every committed change. No locking: the caller owns the connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "db/db_error.h"
#include "util/result.h"

namespace ombrelune::db {

using TimePoint = std::chrono::system_clock::time_point;

struct BackupKind {
  const char* prefix;
  size_t keep;
};
inline constexpr BackupKind kManualBackup{"manual-", 5};
inline constexpr BackupKind kPremigrationBackup{"premigration-", 5};
inline constexpr BackupKind kDailyBackup{"daily-", 7};

/// The database file name without its extension, or "ombrel" when that is not text.
std::string backup_stem(const std::filesystem::path& database);

/// Keeps A-Z, a-z, 0-9 and "-", at most the first 32 of them.
std::string reduce_reason(std::string_view reason);

/// UTC as %Y%m%dT%H%M%S then three digits of milliseconds then "Z".
std::string utc_stamp_ms(TimePoint t);
/// UTC as %Y%m%dT%H%M%SZ.
std::string utc_stamp(TimePoint t);
/// The local date of `t` as YYYY-MM-DD.
std::string local_date(TimePoint t);

/// Copies `database` into `dir` (created if missing) and keeps the newest `kind.keep` files of
/// that kind and account. Returns the new file's path; FileSystem error on failure (a copy made
/// before a failed deletion stays).
Result<std::filesystem::path, DbError> backup(const std::filesystem::path& database,
                                              const std::filesystem::path& dir,
                                              const std::string& reason, BackupKind kind,
                                              TimePoint now);

/// True iff `dir` lists a daily backup of `stem` for `date`; false also when it cannot be listed.
bool has_daily_backup(const std::filesystem::path& dir, const std::string& stem,
                      const std::string& date);

} // namespace ombrelune::db
