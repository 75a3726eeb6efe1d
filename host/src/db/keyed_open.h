// Opening an account database with its raw 32-byte key.
#pragma once

#include <array>
#include <filesystem>

#include "db/connection.h"

namespace ombrelune::db {

using RawKey = std::array<unsigned char, 32>;

/// The largest string, BLOB or row a connection accepts. The largest legitimate value is a
/// 7 MB medical file as 10 MB of Base64; the rest is headroom.
inline constexpr int kMaxValueBytes = 32 * 1024 * 1024;

/// Creates missing parent folders, opens (or creates) `path`, applies the raw key, probes it,
/// then sets foreign_keys=ON, journal_mode=WAL, a 5000 ms busy timeout, kMaxValueBytes and the
/// bridge's authorizer.
/// Fails with DbError::wrong_key() iff the probe fails (wrong key, damaged or foreign file);
/// in that case nothing has been written to the file. Other failures: FileSystem or Sqlite.
Result<Connection, DbError> open_keyed(const std::filesystem::path& path, const RawKey& key);

} // namespace ombrelune::db
