// Whole-file reads and writes with the operating system's message on failure.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "util/result.h"

namespace ombrelune {

/// Owns a file descriptor; closes it on every path.
class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  /// Closes now; returns 0 or the errno of close(2) (a failed close can mean lost writes).
  int close();

private:
  int fd_;
};

/// The operating system's message for an errno value.
std::string os_message(int err);

} // namespace ombrelune

namespace ombrelune {

inline constexpr const char* kNotRegularFile = "это не обычный файл";

/// The bytes of a regular file, at most as many as it held when opened; the error is
/// kNotRegularFile for anything else (a device, a pipe, a folder) or the operating system's
/// message.
Result<std::vector<unsigned char>, std::string> read_whole_file(const std::filesystem::path& path);

/// Reads exactly `out.size()` bytes from the start of `path`; a shorter file is an error.
Result<void, std::string> read_exact(const std::filesystem::path& path,
                                     std::span<unsigned char> out);

/// Whether a write waits until its bytes are on the disk.
enum class Flush { Now, Skip };

/// Creates (mode 0600) or truncates `path` and writes `bytes`; the error is the operating system's
/// message. With Flush::Now the bytes are on the disk before returning. A failure part-way may
/// leave a partial file.
Result<void, std::string> write_whole_file(const std::filesystem::path& path,
                                           std::span<const unsigned char> bytes,
                                           Flush flush = Flush::Now);

/// Replaces `path` atomically: writes `bytes` to `temp` (same directory), created with `mode`
/// (less the umask), flushes,
/// then renames it over `path`. On failure `path` is untouched and `temp` removed. The error is
/// the operating system's message.
Result<void, std::string> replace_file(const std::filesystem::path& path,
                                       const std::filesystem::path& temp,
                                       std::span<const unsigned char> bytes, mode_t mode);

/// Creates `dir` and its missing parents with mode 0700 and sets `dir` itself to 0700: the
/// application's own folders are private to the user whatever the umask.
Result<void, std::string> ensure_private_dir(const std::filesystem::path& dir);

/// Creates `path` empty with mode 0600 unless it exists, and sets an existing file to 0600.
Result<void, std::string> make_private_file(const std::filesystem::path& path);

/// Writes `bytes` as the new content of `path`, atomically: a symlink is followed to the file it
/// names; anything there that is not a regular file (a folder, a device) is refused with
/// kNotRegularFile; the bytes go to a new, uniquely named file (0600) in the target's folder,
/// flushed, then renamed over the target. On failure only that new file is removed.
Result<void, std::string> write_file_in_place_of(const std::filesystem::path& path,
                                                 std::span<const unsigned char> bytes);

} // namespace ombrelune
