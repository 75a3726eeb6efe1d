#include "keys/secrets_file.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <system_error>

namespace ombrelune::keys {

namespace {

std::string os_message(int err) {
  return std::system_category().message(err);
}

// Closes the descriptor on every path.
class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  /// Returns 0 or the errno of close(2).
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

private:
  int fd_;
};

} // namespace

Result<SecretMap, KeyError> load_secrets_file(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return SecretMap{};
    return make_err(KeyError::store_unavailable(os_message(errno)));
  }
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_err(KeyError::store_unavailable(os_message(errno)));
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return make_err(KeyError::corrupt());
  SecretMap map;
  for (const auto& [name, value] : json.items()) {
    if (!value.is_string()) return make_err(KeyError::corrupt());
    map.emplace(name, value.get<std::string>());
  }
  return map;
}

Result<void, KeyError> write_secrets_file(const std::filesystem::path& path, const SecretMap& map) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return make_err(KeyError::store_unavailable(ec.message()));

  nlohmann::json json = nlohmann::json::object();
  for (const auto& [name, value] : map)
    json[name] = value;
  const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  auto tmp = path;
  tmp.replace_extension(".json.tmp");
  Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return make_err(KeyError::store_unavailable(os_message(errno)));
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_err(KeyError::store_unavailable(os_message(errno)));
    }
    done += static_cast<size_t>(n);
  }
  while (::fsync(fd.get()) != 0) {
    if (errno != EINTR) return make_err(KeyError::store_unavailable(os_message(errno)));
  }
  if (int err = fd.close(); err != 0) return make_err(KeyError::store_unavailable(os_message(err)));
  if (::chmod(tmp.c_str(), 0600) != 0) {
    return make_err(KeyError::store_unavailable(os_message(errno)));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    return make_err(KeyError::store_unavailable(os_message(errno)));
  }
  return {};
}

} // namespace ombrelune::keys
