// The updater service: asks the update feed for a newer version, downloads its package,
// verifies the minisign signature against the build's updater key and puts the new executable
// in place of the running one.
//
// The program is one self-contained executable, so a package is a new executable. It is written
// next to the old one and renamed over it, so the old file stays whole until the rename; a
// package whose signature does not verify is never written there.
//
// Thread rules: check() and install() block on the network; call them from worker threads.
// One Updater may be shared between threads; installs run one at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/registry.h"
#include "updater/feed.h"
#include "updater/updater_error.h"
#include "util/result.h"

namespace ombrelune::updater {

struct UpdaterConfig {
  std::vector<std::string> feed_urls; // tried in order
  std::string public_key;             // Base64 of the two-line minisign public-key text
  std::string current_version;
  std::chrono::milliseconds check_limit{30'000}; // for the whole check, shared by the feeds
  std::chrono::milliseconds download_limit{std::chrono::minutes(15)};
  std::size_t max_package_bytes = std::size_t{1} << 30;
  std::function<Result<std::filesystem::path, UpdaterError>()> executable; // the file to replace
};

/// The build's settings: feeds at the service base and fallback addresses, the updater key,
/// this version and the running executable.
UpdaterConfig build_updater_config();

/// The running executable's path, even after it has been replaced on disk.
Result<std::filesystem::path, UpdaterError> running_executable();

/// Replaces `target` by `bytes` atomically: a temporary file in the same folder, flushed,
/// given target's mode (0755 when there is none), renamed over target. Until it is committed
/// nothing visible changes; a dropped, uncommitted replacement removes its temporary file.
class PendingReplacement {
public:
  /// Fails with the package-manager message iff the folder cannot be written to or belongs to
  /// a system-wide install (under /usr, except /usr/local).
  static Result<std::unique_ptr<PendingReplacement>, UpdaterError>
  open(const std::filesystem::path& target);
  ~PendingReplacement();
  PendingReplacement(const PendingReplacement&) = delete;
  PendingReplacement& operator=(const PendingReplacement&) = delete;

  Result<void, UpdaterError> commit(std::span<const std::uint8_t> bytes);

private:
  PendingReplacement(std::filesystem::path target, std::filesystem::path temp, int fd);
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
};

class Updater {
public:
  explicit Updater(UpdaterConfig config);

  /// The feed's entry iff it offers a newer package for this platform, nullopt iff it does
  /// not; fails iff the key is not configured or no feed gave a valid answer in time.
  Result<std::optional<update_feed::Entry>, UpdaterError> check();

  /// Installs the update found by the last check (checking again when there is none) and
  /// returns the path of the new executable.
  Result<std::filesystem::path, UpdaterError> install();

  /// The executable written by the last successful install, if any.
  std::optional<std::filesystem::path> installed() const;

  const std::string& current_version() const { return config_.current_version; }

private:
  UpdaterConfig config_;
  mutable std::mutex mutex_; // guards found_ and installed_
  std::optional<update_feed::Entry> found_;
  std::optional<std::filesystem::path> installed_;
  std::mutex install_mutex_;
};

/// `updater_check` (null or {version, current_version, notes, pub_date}) and `updater_install`
/// (null; the interface restarts through process_restart).
void append_updater_commands(std::vector<commands::Command>& out, std::shared_ptr<Updater> updater);

} // namespace ombrelune::updater
