#include "commands/call_json.h"

namespace ombrelune::commands {

namespace {

// The deepest nesting of arrays and objects in `text`, counting brackets outside strings; stops
// counting once `limit` is passed.
int nesting_depth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

} // namespace

Result<Json, std::string> parse_call_json(std::string_view text, const std::string& invalid) {
  if (nesting_depth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    return make_err("вложенность JSON больше " + std::to_string(kMaxJsonDepth) + " уровней");
  }
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return make_err(invalid);
  return value;
}

} // namespace ombrelune::commands
