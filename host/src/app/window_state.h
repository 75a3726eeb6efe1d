// Remembers the main window's size, position and flags in ".window-state.json".
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>

namespace ombrelune::app {

struct WindowState {
  int width = 1280;
  int height = 800;
  std::optional<int> x;
  std::optional<int> y;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

/// The file in the per-user configuration directory.
std::filesystem::path window_state_path();

/// nullopt iff the file is missing or unreadable as a window state.
std::optional<WindowState> load_window_state(const std::filesystem::path& file);

/// Writes atomically (temporary file, rename); false iff the write failed.
bool save_window_state(const std::filesystem::path& file, const WindowState& state);

/// Applies a saved state to a window not yet shown (size, position, decorations, and
/// maximized/full-screen), then keeps track of it and saves it when the window is deleted or
/// destroyed. The window must outlive nothing: the tracker is owned by the window.
void track_window_state(GtkWindow* window, const std::filesystem::path& file);

/// Saves the current state of a tracked window now (at program exit).
void save_tracked_window_state(GtkWindow* window);

} // namespace ombrelune::app
