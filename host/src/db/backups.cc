/*
 * Makes timestamped byte copies of an account database and prunes old ones. backup() copies the
 * file under a hidden partial name, flushes it and renames it into place. It then lists the
 * directory for names of the same kind and stem, deletes stale partial copies and removes the
 * oldest names beyond kind.keep. Every stamp has the same fixed width, so the lexical order of a
 * family is its age order. has_daily_backup reads the same naming scheme to tell whether a daily
 * copy for a given date exists.
 */
#include "db/backups.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <vector>

#include "util/file_io.h"

namespace ombrelune::db {

namespace {

// gmtime_r fills a caller-owned tm, so concurrent callers never share the static buffer that
// gmtime would use.
std::tm utc_tm(TimePoint t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return tm;
}

std::string format(const std::tm& tm, const char* pattern) {
  char buf[64];
  // strftime returns 0 when the text does not fit, which gives an empty string; the patterns used
  // here stay well under 64 characters.
  const size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
  return {buf, n};
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.starts_with(prefix);
}

} // namespace

std::string backup_stem(const std::filesystem::path& database) {
  const std::string stem = database.stem().string();
  return stem.empty() ? "ombrel" : stem;
}

std::string reduce_reason(std::string_view reason) {
  std::string out;
  for (char c : reason) {
    // The cap counts kept characters, not input ones: "a b!c" keeps "abc". Spaces, dots, slashes
    // and every other character are dropped, so the result can go into a file name as is.
    if (out.size() == 32) break;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
      out += c;
    }
  }
  return out;
}

std::string utc_stamp_ms(TimePoint t) {
  // Millisecond part of a time before 1970 must still be 0..999.
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(t);
  // Flooring both values keeps frac in 0..999 before 1970. For example, -1500 ms floors to -2 s,
  // so frac is 500 and the stamp shows second 58 with 500 ms.
  const auto secs = std::chrono::floor<std::chrono::seconds>(ms);
  const long long frac = (ms - secs).count();
  char digits[4];
  // Example: frac 47 gives the digits '0', '4', '7'.
  digits[0] = static_cast<char>('0' + frac / 100);
  digits[1] = static_cast<char>('0' + frac / 10 % 10);
  digits[2] = static_cast<char>('0' + frac % 10);
  digits[3] = '\0';
  return format(utc_tm(secs), "%Y%m%dT%H%M%S") + digits + "Z";
}

std::string utc_stamp(TimePoint t) {
  return format(utc_tm(t), "%Y%m%dT%H%M%SZ");
}

std::string local_date(TimePoint t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return format(tm, "%Y-%m-%d");
}

namespace {

// Opens the file read-only only to call fsync. errno is saved before close, so a close failure
// cannot replace the fsync error.
std::error_code flush_to_disk(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {errno, std::generic_category()};
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  return rc == 0 ? std::error_code() : std::error_code(err, std::generic_category());
}

} // namespace

Result<std::filesystem::path, DbError> backup(const std::filesystem::path& database,
                                              const std::filesystem::path& dir,
                                              const std::string& reason, BackupKind kind,
                                              TimePoint now) {
  namespace fs = std::filesystem;
  if (auto r = ensure_private_dir(dir); !r) return make_err(DbError::file_system(r.error()));
  std::error_code ec;

  const std::string stem = backup_stem(database);
  // The family looks like "manual-ombrel_<tag>_". The trailing underscore stops stem "ombrel_ab"
  // from claiming the files of "ombrel_abc".
  const std::string family = std::string(kind.prefix) + stem + "_";
  const fs::path target = dir / (family + utc_stamp_ms(now) + "_" + reason + ".db");
  // Copied under a hidden name, flushed, then renamed: a crash mid-copy never leaves a truncated
  // file that looks like a backup and pushes a good one out of the retention count.
  const fs::path partial = dir / ("." + target.filename().string() + ".partial");
  // overwrite_existing replaces a leftover partial with the same name. Each later step runs only
  // while ec is clear, and any failure removes the partial.
  fs::copy_file(database, partial, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, ec);
  if (!ec) ec = flush_to_disk(partial);
  if (!ec) fs::rename(partial, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    return make_err(DbError::file_system(ec.message()));
  }

  std::vector<std::string> names;
  // A failed listing, or a failed removal of a stale partial, sets ec, ends the loop and is
  // reported below; the new copy stays.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (starts_with(name, family)) names.push_back(std::move(name));
    // A copy cut short by a crash is never a backup.
    else if (starts_with(name, "." + family) && name.ends_with(".partial"))
      fs::remove(it->path(), ec);
  }
  if (ec) return make_err(DbError::file_system(ec.message()));
  std::sort(names.begin(), names.end());
  // Example: with keep 5 and seven names after the copy, i runs over 0 and 1, deleting the two
  // oldest. A file already gone (remove returns false with ec clear) is not an error.
  for (size_t i = 0; i + kind.keep < names.size(); ++i) {
    if (!fs::remove(dir / names[i], ec) && ec) return make_err(DbError::file_system(ec.message()));
  }
  return target;
}

bool has_daily_backup(const std::filesystem::path& dir, const std::string& stem,
                      const std::string& date) {
  namespace fs = std::filesystem;
  const std::string prefix = std::string(kDailyBackup.prefix) + stem + "_";
  const std::string suffix = "_daily-" + date + ".db";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only the prefix and the reason suffix are checked, not the stamp between them, so any copy
    // whose reason is "daily-<date>" counts.
    if (name.starts_with(prefix) && name.ends_with(suffix)) return true;
  }
  return false;
}

} // namespace ombrelune::db
