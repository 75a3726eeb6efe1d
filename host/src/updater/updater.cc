/*
 * Wires the feed, HTTP and minisign helpers into a check and an install. check() tries each feed
 * address in turn and caches what the first parseable feed offers; install() reuses that cached
 * entry (or checks), opens a temporary file beside the executable, downloads and verifies the
 * package, then commits it by rename. mutex_ guards the cached entry and the installed path;
 * install_mutex_ keeps a second install from starting while one runs.
 */
#include "updater/updater.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <utility>

#include "build_config.h"
#include "updater/http.h"
#include "updater/minisign.h"
#include "util/identity.h"

namespace ombrelune::updater {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxFeedBytes = 1024 * 1024;

UpdaterError not_writable(const fs::path& dir) {
  return UpdaterError::not_writable(dir.string());
}

bool is_system_location(const fs::path& dir) {
  // The trailing slash makes "/usr" itself match while "/usrx" does not; "/usr/local/..." is
  // excluded explicitly, and normalising folds forms like "/usr/./bin".
  const std::string d = dir.lexically_normal().string() + "/";
  return d.starts_with("/usr/") && !d.starts_with("/usr/local/");
}

std::string errno_text(int err) {
  return std::strerror(err);
}

} // namespace

UpdaterConfig build_updater_config() {
  UpdaterConfig c;
  c.feed_urls = update_feed::feed_urls(build_config::apiBaseUrl, build_config::apiFallbackUrls);
  c.public_key = build_config::updaterPublicKey;
  c.current_version = identity::kVersion;
  // Stores the function itself, so the path is read at install time rather than now.
  c.executable = running_executable;
  return c;
}

Result<fs::path, UpdaterError> running_executable() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return make_err(UpdaterError::write_failed(ec.message()));
  // After a replacement the kernel reports the old, unlinked file with this suffix.
  constexpr std::string_view kDeleted = " (deleted)";
  std::string s = exe.string();
  // E.g. "/home/u/bin/app (deleted)" becomes "/home/u/bin/app", the name the new file now has.
  if (s.ends_with(kDeleted)) s.resize(s.size() - kDeleted.size());
  return fs::path(s);
}

// --- PendingReplacement ---------------------------------------------------------------------

PendingReplacement::PendingReplacement(fs::path target, fs::path temp, int fd)
    : target_(std::move(target)), temp_(std::move(temp)), fd_(fd) {}

PendingReplacement::~PendingReplacement() {
  if (fd_ >= 0) ::close(fd_);
  // An uncommitted temporary file is removed here, so every early return after open() leaves
  // nothing behind; after a commit the temporary name no longer exists.
  if (!committed_) ::unlink(temp_.c_str());
}

Result<std::unique_ptr<PendingReplacement>, UpdaterError>
PendingReplacement::open(const fs::path& target) {
  const fs::path dir = target.parent_path();
  if (is_system_location(dir)) return make_err(not_writable(dir));
  // The hidden temporary name sits in the target's own folder so the later rename stays on one
  // filesystem; mkostemp replaces the six X's and creates the file exclusively.
  std::string name = (dir / ("." + target.filename().string() + ".update-XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // Permission and read-only failures become the not-writable error naming the folder; any other
    // errno is reported as a write failure.
    if (err == EACCES || err == EPERM || err == EROFS) return make_err(not_writable(dir));
    return make_err(UpdaterError::write_failed(errno_text(err)));
  }
  return std::unique_ptr<PendingReplacement>(new PendingReplacement(target, name, fd));
}

Result<void, UpdaterError> PendingReplacement::commit(std::span<const std::uint8_t> bytes) {
  auto fail = [](int err) -> Result<void, UpdaterError> {
    return make_err(UpdaterError::write_failed(errno_text(err)));
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  struct stat old {};
  mode_t mode = 0755;
  // Keeps the old permission bits and adds owner execute, e.g. 0644 becomes 0744; without an old
  // file the new one gets 0755.
  if (::stat(target_.c_str(), &old) == 0) mode = (old.st_mode & 07777) | S_IXUSR;
  // The contents are flushed before the rename, so the name never points at a partly written file.
  if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) return fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
  // Set right after the rename so the destructor no longer unlinks; the directory sync below
  // cannot undo the commit.
  committed_ = true;
  // Make the rename itself durable; a failure here leaves a complete file either way.
  const int dir = ::open(target_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

// --- Updater --------------------------------------------------------------------------------

Updater::Updater(UpdaterConfig config) : config_(std::move(config)) {}

Result<std::optional<update_feed::Entry>, UpdaterError> Updater::check() {
  if (!minisign::decode_wrapped_public_key(config_.public_key)) {
    return make_err(UpdaterError::no_key());
  }
  if (config_.feed_urls.empty()) {
    return make_err(UpdaterError::check_failed("не задан адрес сервиса"));
  }
  // Each feed gets its share of the limit, so a hanging first one leaves time for the next.
  const auto share = config_.check_limit / static_cast<int>(config_.feed_urls.size());
  std::string reason;
  for (const auto& url : config_.feed_urls) {
    // Each call gets only its share, e.g. a 30 s limit over three feeds gives each 10 s.
    auto body = updater_http::get(url, share, kMaxFeedBytes);
    if (!body) {
      // Only the last failure's reason is kept for the final error.
      reason = body.error();
      continue;
    }
    auto entry = update_feed::parse_feed(
        std::string_view(reinterpret_cast<const char*>(body.value().data()), body.value().size()));
    if (!entry) {
      reason = "неверный ответ сервиса обновлений (" + entry.error() + ")";
      continue;
    }
    std::optional<update_feed::Entry> found;
    if (update_feed::offers_newer(entry.value(), config_.current_version)) {
      // The first feed that parses ends the loop even when it offers nothing newer; found_ is then
      // overwritten with nullopt, dropping any earlier find.
      found = std::move(entry).value();
    }
    std::lock_guard lock(mutex_);
    found_ = found;
    return found;
  }
  return make_err(UpdaterError::check_failed(reason));
}

Result<fs::path, UpdaterError> Updater::install() {
  // Held for the whole install, network included; check() below locks only mutex_, which is no
  // longer held at that point.
  std::lock_guard one_at_a_time(install_mutex_);
  auto key = minisign::decode_wrapped_public_key(config_.public_key);
  if (!key) return make_err(UpdaterError::no_key());
  std::optional<update_feed::Entry> entry;
  {
    std::lock_guard lock(mutex_);
    entry = found_;
  }
  if (!entry) {
    auto checked = check();
    if (!checked) return make_err(std::move(checked).error());
    entry = std::move(checked).value();
    if (!entry) return make_err(UpdaterError::nothing_to_install());
  }

  auto target = config_.executable ? config_.executable() : running_executable();
  if (!target) return make_err(std::move(target).error());
  // Ask for the folder first: a system-wide install fails before anything is downloaded.
  auto pending = PendingReplacement::open(target.value());
  if (!pending) return make_err(std::move(pending).error());

  auto package = updater_http::get(entry->url, config_.download_limit, config_.max_package_bytes);
  if (!package) return make_err(UpdaterError::download_failed(package.error()));
  // Any verdict other than Valid is refused; returning here drops the pending replacement, which
  // deletes its temporary file, so the executable is untouched.
  if (minisign::verify(*key, package.value(), entry->signature) != minisign::Verdict::Valid) {
    return make_err(UpdaterError::bad_signature());
  }
  if (auto r = pending.value()->commit(package.value()); !r) return make_err(r.error());

  std::lock_guard lock(mutex_);
  installed_ = target.value();
  // Cleared so a later install checks the feed again instead of reinstalling this entry.
  found_.reset();
  return target.value();
}

std::optional<fs::path> Updater::installed() const {
  std::lock_guard lock(mutex_);
  return installed_;
}

void append_updater_commands(std::vector<commands::Command>& out,
                             std::shared_ptr<Updater> updater) {
  using commands::Json;
  using commands::Reply;
  // The lambdas hold the shared_ptr, keeping the Updater alive as long as the commands exist; an
  // error reply carries the UpdaterError's display text.
  out.push_back(commands::async_command("updater_check", {}, [updater](const Json&) -> Reply {
    auto r = updater->check();
    if (!r) return make_err(r.error().text());
    if (!r.value()) return Json(nullptr);
    const auto& e = *r.value();
    return Json{{"version", e.version},
                {"current_version", updater->current_version()},
                {"notes", e.notes},
                {"pub_date", e.pub_date}};
  }));
  out.push_back(commands::async_command("updater_install", {}, [updater](const Json&) -> Reply {
    auto r = updater->install();
    if (!r) return make_err(r.error().text());
    return Json(nullptr);
  }));
}

} // namespace ombrelune::updater
