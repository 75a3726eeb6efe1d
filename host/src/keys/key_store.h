// The key store: named secrets in the system secret store, with "secrets.json" in the
// application data directory as the second home.
//
// Where a secret goes: once the file holds anything, every set goes to the file; otherwise to
// the system store, until a call to it fails or times out. That sets the sticky
// store-unavailable flag for the life of the object, after which the file alone is used.
// get() prefers the file's value. Nothing is cached: every call reads the file again.
//
// Thread rules: every method may be called from any thread. One internal lock serialises each
// read-modify-write of the file; it is never held while the system store is asked. Must never
// be called while DbState::mutex is held.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "keys/key_error.h"
#include "keys/secrets_file.h"
#include "keys/system_store.h"
#include "util/paths.h"
#include "util/result.h"

namespace ombrelune::keys {

using DbKey = std::array<unsigned char, 32>;
using AppDirFn = paths::AppDirFn;

struct KeyStoreOptions {
  AppDirFn app_dir;                    // default: paths::app_data_dir
  std::optional<std::string> bus_name; // default: the standard Secret Service
  std::chrono::milliseconds limit = std::chrono::seconds(20); // per system-store call
};

class KeyStore {
public:
  explicit KeyStore(KeyStoreOptions options = {});
  KeyStore(const KeyStore&) = delete;
  KeyStore& operator=(const KeyStore&) = delete;

  /// The value, or nullopt when neither home holds it.
  Result<std::optional<std::string>, KeyError> get(const std::string& name);
  Result<void, KeyError> set(const std::string& name, const std::string& value);
  /// Removes the name from both homes; a missing name is not an error.
  Result<void, KeyError> remove(const std::string& name);

  /// The key stored as "db-key-<tag>"; corrupt unless it is exactly 32 bytes of hex.
  Result<std::optional<DbKey>, KeyError> read_db_key(const std::string& tag);
  /// 32 fresh random bytes, stored as "db-key-<tag>" (replacing any old value) before returning.
  Result<DbKey, KeyError> create_db_key(const std::string& tag);

  /// True once a call to the system store has failed or timed out.
  bool store_unavailable() const { return unavailable_.load(); }
  /// "secrets.json" in the application data directory, or nullopt without a home directory.
  std::optional<std::filesystem::path> secrets_path() const;

private:
  Result<SecretMap, KeyError> load_locked_read();
  Result<void, KeyError> write_to_file(const std::string& name, const std::string& value);

  AppDirFn app_dir_;
  SystemStore system_;
  std::atomic<bool> unavailable_{false};
  std::mutex file_mutex_;
};

/// Secret names.
std::string db_key_name(const std::string& tag);
std::string sync_key_name(const std::string& tag);
std::string google_calendar_name(const std::string& tag);
inline constexpr const char* kDeviceKeyName = "device-key";
inline constexpr const char* kSessionName = "session";

} // namespace ombrelune::keys
