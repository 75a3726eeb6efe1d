// Per-user locations of the host's files. Pure functions of the environment passed in,
// so tests can point them anywhere.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ombrelune::paths {

/// Where the application keeps its data; nullopt iff there is no usable home.
using AppDirFn = std::function<std::optional<std::filesystem::path>()>;

/// The per-user data directory: $XDG_DATA_HOME if set and absolute, else $HOME/.local/share;
/// nullopt iff neither is usable.
std::optional<std::filesystem::path> user_data_dir();

/// The application data directory: user_data_dir() / "com.ombrelune.app".
std::optional<std::filesystem::path> app_data_dir();

/// The shell's per-user configuration directory for this application (GLib's user config
/// dir / "com.ombrelune.app"); always has a value.
std::filesystem::path app_config_dir();

} // namespace ombrelune::paths
