#include "transfer/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <system_error>

namespace ombrelune::transfer {

namespace {

std::string os_message(int err) {
  return std::generic_category().message(err);
}

class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  /// close() with its result: a failed close can mean lost writes.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

private:
  int fd_;
};

} // namespace

Result<std::vector<unsigned char>, std::string> read_whole_file(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return make_err(os_message(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return make_err(os_message(errno));
  std::vector<unsigned char> out;
  if (S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
  unsigned char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_err(os_message(errno));
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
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
  if (fd.close() != 0) return make_err(os_message(errno));
  return {};
}

} // namespace ombrelune::transfer
