#include "util/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <system_error>

namespace ombrelune {

std::string os_message(int err) {
  return std::generic_category().message(err);
}

int Fd::close() {
  const int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 ? 0 : errno;
}

Result<std::vector<unsigned char>, std::string> read_whole_file(const std::filesystem::path& path) {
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
    if (n == 0) return make_err(os_message(EIO));
    done += static_cast<size_t>(n);
  }
  return {};
}

Result<void, std::string> write_whole_file(const std::filesystem::path& path,
                                           std::span<const unsigned char> bytes) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return make_err(os_message(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_err(os_message(errno));
    }
    done += static_cast<size_t>(n);
  }
  // Exports are often carried away on removable drives right after the notice.
  if (::fsync(fd.get()) != 0) return make_err(os_message(errno));
  if (int err = fd.close(); err != 0) return make_err(os_message(err));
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
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (fd.get() < 0) return make_err(os_message(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  while (::fsync(fd.get()) != 0) {
    if (errno != EINTR) return fail(errno);
  }
  if (int err = fd.close(); err != 0) return fail(err);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return {};
}

} // namespace ombrelune
