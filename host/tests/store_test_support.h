// Helpers shared by the key-store, lifecycle, bridge and crash tests: temp folders, a host with
// its own application data directory, and calls through the real dispatcher.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "root/host_commands.h"
#include "temp_dir.h"

namespace ombrelune::testing_support {

namespace fs = std::filesystem;
using commands::Json;
using commands::Reply;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_file(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
}

/// True iff the process has a session bus to talk to.
inline bool has_session_bus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); // NOLINT(concurrency-mt-unsafe)
  return address != nullptr && *address != '\0';
}

/// A Secret Service name nobody owns: every call fails at once (the store-missing path).
inline std::string missing_store_name() {
  return "com.ombrelune.test.NoSecrets";
}

/// Runs one command through the dispatcher, pumping the main loop until it answers.
inline Reply call(const commands::Registry& registry, std::string_view name,
                  const Json& args = Json::object()) {
  std::optional<Reply> out;
  registry.dispatch(name, args, [&out](Reply r) { out.emplace(std::move(r)); });
  while (!out)
    g_main_context_iteration(nullptr, TRUE);
  return std::move(*out);
}

/// A host whose application data directory is a temp folder.
struct TestHost {
  explicit TestHost(root::HostOptions options = with_missing_store()) {
    if (!options.app_dir) options.app_dir = [p = dir.path()] { return std::optional(p); };
    state = std::make_unique<root::HostState>(std::move(options));
    EXPECT_TRUE(root::register_host_commands(registry, *state));
  }
  static root::HostOptions with_missing_store() {
    root::HostOptions o;
    o.app_dir = nullptr;
    o.secret_bus_name = missing_store_name();
    o.secret_limit = std::chrono::seconds(10);
    return o;
  }

  Reply operator()(std::string_view name, const Json& args = Json::object()) const {
    return call(registry, name, args);
  }
  /// The reply value; fails the test on a rejection.
  Json ok(std::string_view name, const Json& args = Json::object()) const {
    Reply r = call(registry, name, args);
    EXPECT_TRUE(r.ok()) << name << ": " << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r).value() : Json();
  }
  /// The rejection text; fails the test on success.
  std::string err(std::string_view name, const Json& args = Json::object()) const {
    Reply r = call(registry, name, args);
    EXPECT_FALSE(r.ok()) << name << " replied " << (r.ok() ? r.value().dump() : "");
    return r.ok() ? std::string() : r.error();
  }

  fs::path app() const { return dir.path(); }
  fs::path data() const { return dir.path() / "data"; }
  fs::path backups() const { return dir.path() / "backups"; }
  fs::path secrets() const { return dir.path() / "secrets.json"; }

  TempDir dir;
  std::unique_ptr<root::HostState> state;
  commands::Registry registry;
};

} // namespace ombrelune::testing_support
