// The host's modules depend downwards only: a module includes its own headers and those of the
// layers beneath it, never a sibling's or one above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace ombrelune {
namespace {

namespace fs = std::filesystem;

// What each folder may include besides itself.
const std::map<std::string, std::set<std::string>>& allowed() {
  // The keys are the top-level folders under host/src plus "tools". A folder may always include
  // its own headers, and any target not listed fails; for example, "keys" including a "db/..."
  // header fails.
  static const std::map<std::string, std::set<std::string>> table = {
      {"util", {}},
      {"commands", {"util"}},
      {"keys", {"util", "commands"}},
      {"db", {"util", "commands"}},
      {"updater", {"util", "commands", "build_config"}},
      {"transfer", {"util", "commands", "db"}},
      {"google_auth", {"util", "commands", "keys", "build_config"}},
      {"root", {"util", "commands", "db", "keys", "transfer", "google_auth"}},
      {"app", {"util", "commands", "updater", "root", "build_config"}},
      {"tools", {"util", "commands", "root"}},
  };
  return table;
}

// "keys/key_store.h" maps to "keys", while a bare "build_config.h" maps to "build_config" through
// its stem, which is why build_config appears as a target.
std::string module_of_include(const std::string& target) {
  const auto slash = target.find('/');
  if (slash == std::string::npos) return fs::path(target).stem().string(); // generated headers
  return target.substr(0, slash);
}

TEST(LayeringTest, ModulesIncludeOnlyTheLayersBeneathThem) {
  const fs::path root = fs::path(OMBRELUNE_SOURCE_DIR) / "host";
  // Only quoted includes match, so angle-bracket headers are never checked.
  const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)")re");
  size_t files = 0;
  for (const fs::path& base : {root / "src", root / "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
      const auto ext = entry.path().extension();
      // Only .h and .cc files are scanned.
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc")) continue;
      // Every file under tools belongs to "tools". Otherwise the module is the first path part
      // below src, so src/db/x.cc belongs to "db".
      const std::string module = base.filename() == "tools"
                                     ? std::string("tools")
                                     : fs::relative(entry.path(), base).begin()->string();
      // Asserting here stops the test before allowed().at is called with a folder that is not in
      // the table.
      ASSERT_TRUE(allowed().contains(module)) << "a folder without a layer: " << module;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (!std::regex_search(line, m, include_line)) continue;
        const std::string target = module_of_include(m[1].str());
        if (target == module) continue;
        EXPECT_TRUE(allowed().at(module).contains(target))
            << entry.path().lexically_relative(root).string() << " includes " << m[1].str();
      }
    }
  }
  // The count keeps a wrong or empty source folder from letting the test pass with nothing
  // checked.
  EXPECT_GT(files, 50U);
}

} // namespace
} // namespace ombrelune
