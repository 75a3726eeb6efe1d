// Parsing the JSON text of a bridge call with a bound on nesting, so hostile input cannot
// exhaust the stack of the code that copies or walks the value afterwards.
#pragma once

#include <string>
#include <string_view>

#include "commands/registry.h"

namespace ombrelune::commands {

inline constexpr int kMaxJsonDepth = 64;

/// The value of `text` iff it is JSON whose arrays and objects nest at most kMaxJsonDepth deep;
/// otherwise the rejection text ("вложенность JSON больше 64 уровней" or `invalid`).
Result<Json, std::string> parse_call_json(std::string_view text, const std::string& invalid);

} // namespace ombrelune::commands
