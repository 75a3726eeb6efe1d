/*
 * Reads and writes the fallback secrets file. load_secrets_file reads the whole file with a raw
 * read loop, parses it and requires every value to be a string. write_secrets_file makes sure the
 * parent directory exists and is private, serialises the map and hands the bytes to replace_file
 * with a temporary path and mode 0600.
 */
#include "keys/secrets_file.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <span>
#include <system_error>

#include "util/file_io.h"

namespace ombrelune::keys {

Result<SecretMap, KeyError> load_secrets_file(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // A missing file is an empty map, which is the state in which KeyStore::set still prefers the
    // system store.
    if (errno == ENOENT) return SecretMap{};
    return make_err(KeyError::store_unavailable(os_message(errno)));
  }
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      // EINTR is retried; any other read error fails.
      if (errno == EINTR) continue;
      return make_err(KeyError::store_unavailable(os_message(errno)));
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  // An empty or malformed file is not an object, so it is reported as corrupt.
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
  if (auto r = ensure_private_dir(path.parent_path()); !r) {
    return make_err(KeyError::store_unavailable(r.error()));
  }

  nlohmann::json json = nlohmann::json::object();
  // SecretMap is a std::map and the JSON object keeps its keys sorted, so the output order is
  // stable.
  for (const auto& [name, value] : map)
    json[name] = value;
  const std::string text = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  auto tmp = path;
  // "secrets.json" becomes "secrets.json.tmp".
  tmp.replace_extension(".json.tmp");
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()),
                                             text.size());
  if (auto w = replace_file(path, tmp, bytes, 0600); !w) {
    return make_err(KeyError::store_unavailable(w.error()));
  }
  return {};
}

} // namespace ombrelune::keys
