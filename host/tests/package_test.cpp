// The Debian package made by scripts/package-deb from the built executable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace ombrelune {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// status is what pclose returned, or -1 if the pipe never opened. out holds stdout and stderr
// together.
struct Outcome {
  int status = -1;
  std::string out;
};

// Appending 2>&1 puts stderr into the captured text, so failure messages show the script's own
// errors. fgets reads into a 4096-byte buffer; a longer line arrives in several pieces, which are
// appended in order.
Outcome run(const std::string& command) {
  Outcome r;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), pipe) != nullptr)
    r.out += buf.data();
  r.status = ::pclose(pipe);
  return r;
}

// Wraps the path in single quotes so spaces survive the shell.
std::string shell_quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

// The folder that holds the bridge CLI is taken as this test build's output folder.
const fs::path kTestBuild = fs::path(OMBRELUNE_BRIDGE_CLI).parent_path();

// Builds the command that runs the packaging script with a build folder and an output folder.
std::string package_deb(const fs::path& build, const fs::path& out) {
  return shell_quoted(fs::path(OMBRELUNE_SOURCE_DIR) / "scripts/package-deb") + " " +
         shell_quoted(build) + " " + shell_quoted(out);
}

// The loopback service address (scheme, host and port) an executable holds, if any.
std::string loopback_service_in(const fs::path& executable) {
  // grep -a reads the binary as text and -o prints only the match. The pattern takes http or https
  // with 127.x, localhost or [::1] and a port. head -n1 keeps the first hit, and empty output
  // means none.
  const Outcome r = run("grep -aoE 'https?://(127\\.[0-9.]+|localhost|\\[::1\\]):[0-9]+' " +
                        shell_quoted(executable) + " | head -n1");
  // Cutting at the newline makes an absent address compare equal to "".
  return r.out.substr(0, r.out.find('\n'));
}

// A build of the release profile: this one, or the folder make package builds.
fs::path release_build() {
  // Checks this build first, then build-release. A folder qualifies only if its executable exists
  // and holds no loopback address.
  for (const fs::path& build : {kTestBuild, fs::path(OMBRELUNE_SOURCE_DIR) / "build-release"}) {
    if (fs::exists(build / "ombrelune") && loopback_service_in(build / "ombrelune").empty()) {
      return build;
    }
  }
  return {};
}

class PackageTest : public ::testing::Test {
protected:
  // Packages once for the whole suite into a pid-named temporary folder. If no release build is
  // found, out_ stays empty, and SetUp reads that as a skip.
  static void SetUpTestSuite() {
    const fs::path build = release_build();
    if (build.empty()) return;
    out_ = fs::temp_directory_path() / ("package-" + std::to_string(::getpid()));
    fs::create_directories(out_);
    made_ = run(package_deb(build, out_));
  }
  static void TearDownTestSuite() {
    if (!out_.empty()) fs::remove_all(out_);
  }
  void SetUp() override {
    if (out_.empty()) {
      GTEST_SKIP() << "no release build (make package builds one in build-release)";
    }
    ASSERT_EQ(made_.status, 0) << made_.out;
    // The script's first line of output is the path of the written .deb.
    deb_ = made_.out.substr(0, made_.out.find('\n'));
  }

  static inline fs::path out_;
  static inline Outcome made_;
  std::string deb_;
};

// One test: under ctest every test is its own process and would build the package again.
TEST_F(PackageTest, ControlContentsAndInstalledFilesAreRight) {
  const Outcome info = run("dpkg-deb --info " + shell_quoted(deb_));
  ASSERT_EQ(info.status, 0) << info.out;
  // Control fields and dependency entries are matched as text in the dpkg-deb --info output.
  EXPECT_THAT(info.out, HasSubstr("Package: ombrelune\n"));
  EXPECT_THAT(info.out, HasSubstr("Version: 0.22.0\n"));
  for (const char* lib : {"libsqlcipher1 (>= 4", "libwebkit2gtk-4.1-0", "libgtk-3-0",
                          "libsoup-3.0-0", "libsodium23", "libsecret-1-0", "libzip4"}) {
    EXPECT_THAT(info.out, HasSubstr(lib)) << lib;
  }

  const Outcome contents = run("dpkg-deb --contents " + shell_quoted(deb_));
  ASSERT_EQ(contents.status, 0) << contents.out;
  // At least one entry must be executable and owned by root.
  EXPECT_THAT(contents.out, HasSubstr("-rwxr-xr-x root/root"));
  for (const std::string path :
       {"./usr/bin/ombrelune", "./usr/share/applications/com.ombrelune.app.desktop",
        "./usr/share/metainfo/com.ombrelune.app.metainfo.xml",
        "./usr/share/icons/hicolor/scalable/apps/com.ombrelune.app.svg",
        "./usr/share/icons/hicolor/16x16/apps/com.ombrelune.app.png",
        "./usr/share/icons/hicolor/48x48/apps/com.ombrelune.app.png",
        "./usr/share/icons/hicolor/256x256/apps/com.ombrelune.app.png",
        "./usr/share/icons/hicolor/512x512/apps/com.ombrelune.app.png",
        "./usr/share/doc/ombrelune/copyright"}) {
    // Requiring the newline right after the path stops a longer path with the same start from
    // matching.
    EXPECT_THAT(contents.out, HasSubstr(path + "\n")) << path;
  }

  const fs::path tree = out_ / "tree";
  // The package is unpacked so the installed executable, desktop file and metainfo can be checked
  // as files.
  const Outcome x = run("dpkg-deb -x " + shell_quoted(deb_) + " " + shell_quoted(tree));
  ASSERT_EQ(x.status, 0) << x.out;
  EXPECT_EQ(loopback_service_in(tree / "usr/bin/ombrelune"), "")
      << "the packaged program talks to the real service, not the local stand-in";
  const Outcome desktop =
      run("desktop-file-validate " +
          shell_quoted(tree / "usr/share/applications/com.ombrelune.app.desktop"));
  EXPECT_EQ(desktop.status, 0) << desktop.out;
  const Outcome meta =
      run("appstreamcli validate --no-net " +
          shell_quoted(tree / "usr/share/metainfo/com.ombrelune.app.metainfo.xml"));
  EXPECT_EQ(meta.status, 0) << meta.out;
  // This loop checks more icon sizes than the contents listing does.
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dim = std::to_string(size);
    std::ifstream png(
        tree / ("usr/share/icons/hicolor/" + dim + "x" + dim + "/apps/" + "com.ombrelune.app.png"),
        std::ios::binary);
    // The first 26 bytes reach the PNG header fields: width at offset 16, height at 20, colour
    // type at 25.
    std::array<unsigned char, 26> head{};
    png.read(reinterpret_cast<char*>(head.data()), head.size());
    ASSERT_TRUE(png) << size;
    // Byte 1 of the PNG signature is 'P'.
    EXPECT_EQ(head[1], 'P') << size;
    auto be32 = [&](int at) {
      return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), size);
    EXPECT_EQ(be32(20), size);
    // PNG colour type 6 means RGBA.
    EXPECT_EQ(head[25], 6) << "RGBA at " << size;
  }
}

// A development build (the local stand-in over plain HTTP, its OAuth secret) is never packaged.
TEST(PackageRefusalTest, ADevelopmentBuildIsNotPackaged) {
  // Runs only when this build's executable holds a loopback address.
  if (!fs::exists(kTestBuild / "ombrelune") ||
      loopback_service_in(kTestBuild / "ombrelune").empty()) {
    GTEST_SKIP() << "this build is not a development build";
  }
  const fs::path out = fs::temp_directory_path() / ("package-dev-" + std::to_string(::getpid()));
  fs::create_directories(out);
  const Outcome made = run(package_deb(kTestBuild, out));
  // The script must fail, say why, and leave the output folder empty.
  EXPECT_NE(made.status, 0);
  EXPECT_THAT(made.out, HasSubstr("a development build"));
  EXPECT_TRUE(fs::is_empty(out)) << "no package was written";
  fs::remove_all(out);
}

} // namespace
} // namespace ombrelune
