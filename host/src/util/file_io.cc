/*
 * Wraps POSIX file calls into small whole-file operations that return the OS error text on
 * failure. Writes go through write_all, optionally followed by fsync; the replacing writers build
 * a temporary file in the target's folder, sync it, close it and rename it over the target,
 * unlinking the temporary on any failure after it exists. The directory and file helpers force
 * owner-only modes.
 */
#include "util/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <system_error>

namespace ombrelune {

namespace {

// Writes every byte, retrying interrupted calls; 0 or the errno.
int write_all(int fd, std::span<const unsigned char> bytes) {
  // A short write advances done and loops, so partial writes are finished rather than reported.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Writes every byte and flushes them to the disk, retrying interrupted calls; 0 or the errno.
int write_and_sync(int fd, std::span<const unsigned char> bytes) {
  if (int err = write_all(fd, bytes); err != 0) return err;
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

} // namespace

std::string os_message(int err) {
  return std::generic_category().message(err);
}

int Fd::close() {
  const int rc = ::close(fd_);
  fd_ = -1;
  // fd_ becomes -1 whatever close returns, so the descriptor is given up once even when closing
  // fails.
  return rc == 0 ? 0 : errno;
}

Result<std::vector<unsigned char>, std::string> read_whole_file(const std::filesystem::path& path) {
  // O_NONBLOCK keeps opening a FIFO with no writer from blocking, so the regular-file check below
  // can refuse it.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return make_err(os_message(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return make_err(os_message(errno));
  // A device or a pipe could deliver bytes without end; a regular file is read up to the size
  // it had when opened.
  if (!S_ISREG(st.st_mode)) return make_err(std::string(kNotRegularFile));
  std::vector<unsigned char> out(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_err(os_message(errno));
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // A file that shrank after fstat yields fewer bytes; one that grew is cut at the fstat size.
  out.resize(done);
  return out;
}

Result<void, std::string> read_exact(const std::filesystem::path& path,
                                     std::span<unsigned char> out) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return make_err(os_message(errno));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd.get(), out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_err(os_message(errno));
    }
    // End of file before the span is full is reported as an I/O error.
    if (n == 0) return make_err(os_message(EIO));
    done += static_cast<size_t>(n);
  }
  return {};
}

Result<void, std::string> write_whole_file(const std::filesystem::path& path,
                                           std::span<const unsigned char> bytes, Flush flush) {
  // 0600 applies only when the file is created; an existing file keeps its mode and is truncated.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return make_err(os_message(errno));
  const int err =
      flush == Flush::Now ? write_and_sync(fd.get(), bytes) : write_all(fd.get(), bytes);
  if (err != 0) return make_err(os_message(err));
  if (int close_err = fd.close(); close_err != 0) return make_err(os_message(close_err));
  return {};
}

Result<void, std::string> replace_file(const std::filesystem::path& path,
                                       const std::filesystem::path& temp,
                                       std::span<const unsigned char> bytes, mode_t mode) {
  auto fail = [&temp](int err) -> Result<void, std::string> {
    ::unlink(temp.c_str());
    return make_err(os_message(err));
  };
  // A stale temporary file would keep its old mode; start from a new one.
  ::unlink(temp.c_str());
  // O_EXCL makes the open fail if the name reappeared after the unlink; the mode is further
  // limited by the umask.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (fd.get() < 0) return make_err(os_message(errno));
  if (int err = write_and_sync(fd.get(), bytes); err != 0) return fail(err);
  if (int err = fd.close(); err != 0) return fail(err);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return {};
}

} // namespace ombrelune

namespace ombrelune {

Result<void, std::string> ensure_private_dir(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> missing;
  std::error_code ec;
  // Walks up from dir collecting each missing ancestor, stopping at the first existing one or at
  // the root, where a path is its own parent.
  for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  // Creates them top down, e.g. for a/b/c with only a present: a/b, then a/b/c; EEXIST is accepted
  // in case another process made one first.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return make_err(os_message(errno));
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return make_err(os_message(errno));
  if (!S_ISDIR(st.st_mode)) return make_err(os_message(ENOTDIR));
  // Only dir itself is forced to 0700; ancestors created above keep 0700 as limited by the umask.
  if ((st.st_mode & 07777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) {
    return make_err(os_message(errno));
  }
  return {};
}

Result<void, std::string> make_private_file(const std::filesystem::path& path) {
  // O_NOFOLLOW refuses a symbolic link as the last component; without O_TRUNC an existing file
  // keeps its contents and only its mode is forced to 0600.
  Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return make_err(os_message(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return make_err(os_message(errno));
  if ((st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0) {
    return make_err(os_message(errno));
  }
  if (int err = fd.close(); err != 0) return make_err(os_message(err));
  return {};
}

Result<void, std::string> write_file_in_place_of(const std::filesystem::path& path,
                                                 std::span<const unsigned char> bytes) {
  namespace fs = std::filesystem;
  // A link is followed to the file it names, so the link itself stays.
  fs::path target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    // A missing path ends the walk, so a dangling link leads to a new file at the name it points
    // to.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    // Gives up after 40 links, e.g. on a cycle.
    if (hops == 40) return make_err(os_message(ELOOP));
    std::error_code ec;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) return make_err(ec.message());
    // A relative link is resolved against the folder of the link that holds it.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  struct stat st {};
  // A target that does not exist yet is allowed; only an existing non-regular file is refused.
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return make_err(std::string(kNotRegularFile));
  }
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkostemp creates a new file of its own (0600), so nothing of the user's is ever removed.
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return make_err(os_message(errno));
  auto fail = [&temp](int err) -> Result<void, std::string> {
    ::unlink(temp.c_str());
    return make_err(os_message(err));
  };
  if (int err = write_and_sync(fd.get(), bytes); err != 0) return fail(err);
  if (int err = fd.close(); err != 0) return fail(err);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
  return {};
}

} // namespace ombrelune
