// bridge-cli as the interface's tests use it: one JSON call per line in, one answer per line out.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "commands/call_json.h"
#include "temp_dir.h"

namespace ombrelune::commands {
namespace {

// Wraps the literal 1 in `depth` objects, so depth counts object levels; nested(2) gives
// {"a":{"a":1}}.
std::string nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "{\"a\":";
  text += "1";
  text.append(static_cast<size_t>(depth), '}');
  return text;
}

TEST(CallJsonTest, NestingIsBoundedAndStringsDoNotCount) {
  const std::string too_deep = "вложенность JSON больше 64 уровней";
  struct Case {
    std::string text;
    bool ok;
  };
  // Exactly kMaxJsonDepth levels pass and one more fails, for objects and arrays alike. The last
  // case puts a thousand braces, an escaped quote and a thousand brackets inside one string, and
  // none of them may count toward depth.
  const Case cases[] = {
      {nested(kMaxJsonDepth), true},
      {nested(kMaxJsonDepth + 1), false},
      {std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), true},
      {std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'), false},
      {"{\"s\":\"" + std::string(1000, '{') + "\\\"" + std::string(1000, '[') + "\"}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    auto r = parse_call_json(c.text, "invalid");
    EXPECT_EQ(r.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(r.error(), too_deep);
    }
  }
  // A syntax error comes back as the caller's fallback text, not the depth message.
  EXPECT_EQ(parse_call_json("{", "invalid").error(), "invalid");
}

TEST(BridgeCliTest, DeepJsonIsRefusedAndTheLoopGoesOn) {
  testing_support::TempDir dir;
  const auto input = dir.path() / "calls.jsonl";
  {
    std::ofstream out(input);
    // Three input lines: a 100000-deep object under args, an unclosed 100000-deep array, then a
    // valid call. The first two must get the depth error and the loop must still answer the third.
    out << "{\"cmd\":\"x\",\"args\":" << nested(100000) << "}\n";
    out << std::string(100000, '[') << "\n";
    out << "{\"cmd\":\"db_close\",\"args\":{}}\n";
  }
  // HOME and XDG_DATA_HOME point into the temporary folder and the session bus is unset, so every
  // file the CLI creates stays there.
  const std::string command = "env -u DBUS_SESSION_BUS_ADDRESS HOME=" + dir.path().string() +
                              " XDG_DATA_HOME=" + dir.path().string() + "/data " +
                              OMBRELUNE_BRIDGE_CLI + " < " + input.string() + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  std::string line;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  const int status = ::pclose(pipe);
  // A zero status shows that the very deep input did not end the process.
  EXPECT_EQ(status, 0) << "the process ends normally";
  const std::vector<std::string> expected = {
      R"({"err":"вложенность JSON больше 64 уровней"})",
      R"({"err":"вложенность JSON больше 64 уровней"})",
      R"({"ok":null})",
  };
  EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace ombrelune::commands
