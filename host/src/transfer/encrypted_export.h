// data_export_encrypted: the open database, copied under a fresh key and sealed with a
// password into one ".ombrel" file.
//
// Runs on a worker thread. Holds DbState::mutex from the open check until the file is sealed
// (including the key derivation), then writes `path` without it. Never calls the key store.
// The temporary copy lives in the data directory and is removed on every path.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "db/db_state.h"
#include "transfer/export_crypto.h"

namespace ombrelune::transfer {

/// Unicode code points of UTF-8 text.
size_t code_points(std::string_view utf8);

/// Returns the rejection text on failure ("база данных не открыта", a DbError text for a failed
/// checkpoint, or a TransferError text). `kdf` is for tests and benchmarks only.
Result<void, std::string> export_encrypted(db::DbState& state, const std::string& google_sub,
                                           const std::filesystem::path& path,
                                           std::string_view password,
                                           const KdfParams& kdf = kWriteKdf);

} // namespace ombrelune::transfer
