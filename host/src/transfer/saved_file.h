// file_save: writes content the interface holds in Base64 (a stored document being downloaded)
// to a path the user chose in the save dialog. The interface never touches files itself.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "util/result.h"

namespace ombrelune::transfer {

/// Decodes `base64` (standard alphabet, padding and line breaks allowed) and writes the bytes
/// atomically in place of `path`; returns the rejection text on failure and writes nothing
/// unless the content decoded.
Result<void, std::string> save_base64_file(const std::filesystem::path& path,
                                           std::string_view base64);

} // namespace ombrelune::transfer
