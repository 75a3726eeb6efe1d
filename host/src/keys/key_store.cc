/*
 * Implements the routing of KeyStore between the secrets file and SystemStore. Reads load the file
 * under file_mutex_ and ask the system store only when the name is missing. A write goes to the
 * file if the file is non-empty or unavailable_ is set, and to the system store otherwise. Removal
 * clears both homes. The database key is made with getrandom and kept as 64 hex characters.
 */
#include "keys/key_store.h"

#include <sys/random.h>

#include <cerrno>

#include "util/hex.h"
#include "util/paths.h"

namespace ombrelune::keys {

namespace {

// Returns -1 for any non-hex character; both letter cases are accepted.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// getrandom may return fewer bytes than asked for, so the loop continues until size is reached.
// EINTR is retried; any other error fails.
bool random_bytes(unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::getrandom(out + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

} // namespace

std::string db_key_name(const std::string& tag) {
  return "db-key-" + tag;
}
std::string sync_key_name(const std::string& tag) {
  return "device-sync-" + tag;
}
std::string google_calendar_name(const std::string& tag) {
  return "google-calendar-" + tag;
}

KeyStore::KeyStore(KeyStoreOptions options)
    : app_dir_(options.app_dir ? std::move(options.app_dir) : AppDirFn(paths::app_data_dir)),
      system_(std::move(options.bus_name), options.limit) {}

std::optional<std::filesystem::path> KeyStore::secrets_path() const {
  auto dir = app_dir_();
  if (!dir) return std::nullopt;
  return *dir / "secrets.json";
}

// The path is resolved before locking, so the lock covers only the file read.
Result<SecretMap, KeyError> KeyStore::load_locked_read() {
  auto path = secrets_path();
  if (!path) return make_err(KeyError::no_home());
  std::lock_guard lock(file_mutex_);
  return load_secrets_file(*path);
}

// The load and the write happen under one hold of the lock, so concurrent writers of different
// names do not lose each other's entries.
Result<void, KeyError> KeyStore::write_to_file(const std::string& name, const std::string& value) {
  auto path = secrets_path();
  if (!path) return make_err(KeyError::no_home());
  std::lock_guard lock(file_mutex_);
  auto map = load_secrets_file(*path);
  if (!map) return make_err(std::move(map).error());
  map.value()[name] = value;
  return write_secrets_file(*path, map.value());
}

Result<std::optional<std::string>, KeyError> KeyStore::get(const std::string& name) {
  auto map = load_locked_read();
  if (!map) return make_err(std::move(map).error());
  if (auto it = map.value().find(name); it != map.value().end()) {
    // A value in the file wins, and the system store is not asked.
    return std::optional<std::string>(it->second);
  }
  // Once the flag is set, a name missing from the file counts as absent.
  if (unavailable_.load()) return std::optional<std::string>();
  auto found = system_.lookup(name);
  switch (found.outcome) {
  case SystemStore::Outcome::Ok: return std::optional<std::string>(std::move(found.value));
  case SystemStore::Outcome::NotFound: return std::optional<std::string>();
  case SystemStore::Outcome::Failed: break;
  }
  // A failed lookup is reported as "not found", not as an error. It sets the flag, so later calls
  // skip the system store.
  unavailable_.store(true);
  return std::optional<std::string>();
}

Result<void, KeyError> KeyStore::set(const std::string& name, const std::string& value) {
  // A file that fails to load does not satisfy this test and falls through to the system store. If
  // that fails too, write_to_file reloads the file and returns its error.
  if (auto map = load_locked_read(); map && !map.value().empty()) {
    return write_to_file(name, value);
  }
  if (!unavailable_.load()) {
    if (system_.store(name, value) == SystemStore::Outcome::Ok) return {};
    // The failed store sets the sticky flag, and the value then goes to the file.
    unavailable_.store(true);
  }
  return write_to_file(name, value);
}

Result<void, KeyError> KeyStore::remove(const std::string& name) {
  // A failed clear does not fail remove; it only sets the flag, and the file is still cleaned.
  if (!unavailable_.load() && system_.clear(name) != SystemStore::Outcome::Ok) {
    unavailable_.store(true);
  }
  auto path = secrets_path();
  if (!path) return make_err(KeyError::no_home());
  std::lock_guard lock(file_mutex_);
  auto map = load_secrets_file(*path);
  if (!map) return make_err(std::move(map).error());
  // Nothing was erased, so the file is not rewritten.
  if (map.value().erase(name) == 0) return {};
  return write_secrets_file(*path, map.value());
}

Result<std::optional<DbKey>, KeyError> KeyStore::read_db_key(const std::string& tag) {
  auto text = get(db_key_name(tag));
  if (!text) return make_err(std::move(text).error());
  if (!text.value()) return std::optional<DbKey>();
  const std::string& hex = *text.value();
  // 32 bytes need 64 hex digits; "0aff…" gives 0x0a, 0xff, and so on.
  if (hex.size() != 64) return make_err(KeyError::corrupt());
  DbKey key{};
  for (size_t i = 0; i < key.size(); ++i) {
    const int hi = hex_value(hex[2 * i]);
    const int lo = hex_value(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return make_err(KeyError::corrupt());
    key[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return std::optional<DbKey>(key);
}

Result<DbKey, KeyError> KeyStore::create_db_key(const std::string& tag) {
  DbKey key{};
  if (!random_bytes(key.data(), key.size())) return make_err(KeyError::no_random_bytes());
  // Stored through set, so the key takes the same route as any other secret. It is returned only
  // after it has been stored.
  if (auto r = set(db_key_name(tag), util::to_hex(key.data(), key.size())); !r) {
    return make_err(std::move(r).error());
  }
  return key;
}

} // namespace ombrelune::keys
