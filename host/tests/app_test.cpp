/*
 * Tests the shell layer. The asset scheme serves bundled files under one content security policy
 * and refuses paths that step outside the bundle. A start-up failure of the real binary prints the
 * event-loop error. Window state survives a save and load and rejects a corrupt file. Only the
 * listed URI schemes may be opened outside the app.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/asset_scheme.h"
#include "app/shell_services.h"
#include "app/window_state.h"
#include "temp_dir.h"

extern "C" void ombrelune_ui_register_resource(void);

namespace ombrelune::app {
namespace {

class AssetTest : public ::testing::Test {
protected:
  // Registers the compiled-in resource bundle once for the whole suite, before any test resolves
  // an asset.
  static void SetUpTestSuite() { ombrelune_ui_register_resource(); }
};

TEST_F(AssetTest, EveryResponseCarriesThePolicy) {
  // Served and refused paths are mixed, so the policy must be attached even to answers for missing
  // or escaping paths.
  for (const char* path : {"/", "/index.html", "/missing.js", "/../secrets.json"}) {
    AssetResponse r = resolve_asset(path);
    EXPECT_EQ(r.content_security_policy, content_security_policy()) << path;
  }
  const std::string csp = content_security_policy();
  EXPECT_NE(csp.find("default-src 'self'"), std::string::npos);
  EXPECT_NE(csp.find("base-uri 'none'"), std::string::npos);
  EXPECT_NE(csp.find("form-action 'none'"), std::string::npos);
  EXPECT_NE(csp.find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos);
  EXPECT_NE(csp.find("img-src 'self' data: asset:"), std::string::npos);
  EXPECT_NE(csp.find("style-src 'self' 'unsafe-inline'"), std::string::npos);
  EXPECT_NE(csp.find("connect-src 'self' ipc: http://127.0.0.1:8787"), std::string::npos);
}

TEST_F(AssetTest, ServesTheStartPageAndRefusesAnythingOutsideTheBundle) {
  AssetResponse index = resolve_asset("/index.html");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.content_type, "text/html");
  EXPECT_GT(g_bytes_get_size(index.body.get()), 0U);
  EXPECT_EQ(resolve_asset("/").status, 200);
  // Paths holding "." or ".." segments are refused, not normalised, even when they would resolve
  // to a file that exists.
  for (const char* path :
       {"/nope.html", "/../index.html", "/assets/../../etc/passwd", "/./index.html"}) {
    EXPECT_EQ(resolve_asset(path).status, 404) << path;
  }
}

// The window's event loop ending in failure is reported like any other start-up failure.
TEST(AppExitTest, AFailedEventLoopEndsWithTheStartUpError) {
  testing_support::TempDir home;
  // The app binary is looked for in the same build folder as bridge-cli.
  const auto app = std::filesystem::path(OMBRELUNE_BRIDGE_CLI).parent_path() / "ombrelune";
  const std::string command =
      "env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME=" + home.path().string() + " " +
      app.string() + " --no-such-option 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe))
    output += static_cast<char>(c);
  const int status = ::pclose(pipe);
  // Only a nonzero exit status is required; the exact code is not checked.
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("ошибка запуска приложения: цикл событий GTK завершился с кодом"),
            std::string::npos)
      << output;
}

TEST(WindowStateTest, RoundTripsThroughTheFile) {
  auto dir = std::filesystem::temp_directory_path() / ("ws-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / ".window-state.json";
  WindowState s;
  s.width = 900;
  s.height = 700;
  s.x = 40;
  s.y = 55;
  s.maximized = false;
  s.decorations = true;
  ASSERT_TRUE(save_window_state(file, s));
  auto loaded = load_window_state(file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, s);
  // Overwriting the file with malformed JSON must make loading fail instead of returning defaults.
  std::ofstream(file) << "{not json";
  EXPECT_FALSE(load_window_state(file));
  std::filesystem::remove_all(dir);
}

TEST(OpenerTest, OnlyWebMailPhoneAndTelegramLinksLeaveTheApp) {
  for (const char* ok :
       {"https://example.org", "http://x", "mailto:a@b", "tel:+123", "tg://resolve?domain=x"}) {
    EXPECT_TRUE(is_openable_uri(ok)) << ok;
  }
  // A relative path and the empty string are refused along with the unlisted schemes.
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "relative/path", ""}) {
    EXPECT_FALSE(is_openable_uri(bad)) << bad;
  }
}

} // namespace
} // namespace ombrelune::app
