// Blocking HTTP GET for the updater. Call from a worker thread: each call makes its own
// libsoup session and waits for the whole body.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/result.h"

namespace ombrelune::updater::updater_http {

/// The body of a 2xx reply to GET `url`, read within `limit` in total and at most `max_bytes`
/// long; otherwise a short reason ("HTTP 404", "время ожидания истекло", the library's text).
Result<std::vector<std::uint8_t>, std::string>
get(const std::string& url, std::chrono::milliseconds limit, std::size_t max_bytes);

} // namespace ombrelune::updater::updater_http
