/*
 * Works out per-user file locations from the environment. app_data_dir builds on user_data_dir and
 * returns nullopt whenever that does, while app_config_dir always appends the same identifier to
 * GLib's config directory.
 */
#include "util/paths.h"

#include <glib.h>

#include <cstdlib>

#include "util/identity.h"

namespace ombrelune::paths {

namespace {
std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name); // NOLINT(concurrency-mt-unsafe): read-only after start
  // An unset or empty variable counts as absent, so HOME set to an empty string gives nullopt
  // rather than a relative path.
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}
} // namespace

std::optional<std::filesystem::path> user_data_dir() {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg);
  }
  if (auto home = env("HOME")) return std::filesystem::path(*home) / ".local" / "share";
  return std::nullopt;
}

std::optional<std::filesystem::path> app_data_dir() {
  auto base = user_data_dir();
  if (!base) return std::nullopt;
  return *base / identity::kIdentifier;
}

std::filesystem::path app_config_dir() {
  return std::filesystem::path(g_get_user_config_dir()) / identity::kIdentifier;
}

} // namespace ombrelune::paths
