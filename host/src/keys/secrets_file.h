// The fallback secrets file: one JSON object of name -> value, sorted keys, compact, mode 0600.
//
// These functions do no locking; KeyStore serialises every read-modify-write with its own lock.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "keys/key_error.h"
#include "util/result.h"

namespace ombrelune::keys {

using SecretMap = std::map<std::string, std::string>;

/// The map stored at `path`; empty iff the file does not exist. Fails as store unavailable with
/// the OS message on a read failure, as corrupt iff the content is not a JSON object of strings.
Result<SecretMap, KeyError> load_secrets_file(const std::filesystem::path& path);

/// Replaces `path` atomically: parents created, "<name>.tmp" written with mode 0600, fsynced,
/// chmod 0600, renamed over `path`. Fails as store unavailable with the OS message.
Result<void, KeyError> write_secrets_file(const std::filesystem::path& path, const SecretMap& map);

} // namespace ombrelune::keys
