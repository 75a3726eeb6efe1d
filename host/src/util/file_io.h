// Whole-file reads and writes with the operating system's message on failure.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "util/result.h"

namespace ombrelune::transfer {

/// The file's bytes; the error is the operating system's message.
Result<std::vector<unsigned char>, std::string> read_whole_file(const std::filesystem::path& path);

/// Reads exactly `out.size()` bytes from the start of `path`; a shorter file is an error.
Result<void, std::string> read_exact(const std::filesystem::path& path,
                                     std::span<unsigned char> out);

/// Creates or truncates `path` and writes `bytes`; the error is the operating system's message.
/// Flushed to disk before returning. A failure part-way may leave a partial file.
Result<void, std::string> write_whole_file(const std::filesystem::path& path,
                                           std::span<const unsigned char> bytes);

} // namespace ombrelune::transfer
