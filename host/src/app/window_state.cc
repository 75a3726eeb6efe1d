/*
 * Saves the main window's size, position and flags as a small JSON object and restores them at
 * startup. track_window_state applies the saved state, then hangs a Tracker on the window. The
 * Tracker's configure and window-state handlers keep its copy current, and delete-event or
 * save_tracked_window_state write it out. Size and position are recorded only while the window is
 * neither maximized nor full-screen, so a restore returns to the normal geometry beneath those
 * modes.
 */
#include "app/window_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "util/file_io.h"
#include "util/paths.h"

namespace ombrelune::app {

namespace {

using Json = nlohmann::json;

constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 680;
constexpr const char* kTrackerKey = "ombrelune-window-state";

// Owned by the window through object data and freed by its destroy notify. The signal handlers
// receive this same pointer.
struct Tracker {
  std::filesystem::path file;
  WindowState state; // the last normal (not maximized, not full-screen) geometry + flags
};

Tracker* tracker_of(GtkWindow* window) {
  return static_cast<Tracker*>(g_object_get_data(G_OBJECT(window), kTrackerKey));
}

// Skipped while maximized or full-screen, so the recorded size stays the one to restore to.
// Returns FALSE so GTK's default handling of the event still runs.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure* /*event*/, gpointer data) {
  auto* t = static_cast<Tracker*>(data);
  if (!t->state.maximized && !t->state.fullscreen) {
    int w = 0;
    int h = 0;
    int x = 0;
    int y = 0;
    gtk_window_get_size(GTK_WINDOW(widget), &w, &h);
    gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
    t->state.width = w;
    t->state.height = h;
    t->state.x = x;
    t->state.y = y;
  }
  return FALSE;
}

// Only the two mode flags come from this event. Visibility and decorations are read from the
// window when it is saved.
gboolean on_window_state(GtkWidget* /*widget*/, GdkEventWindowState* event, gpointer data) {
  auto* t = static_cast<Tracker*>(data);
  t->state.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  t->state.fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

gboolean on_delete(GtkWidget* widget, GdkEvent* /*event*/, gpointer /*data*/) {
  save_tracked_window_state(GTK_WINDOW(widget));
  return FALSE;
}

} // namespace

std::filesystem::path window_state_path() {
  return paths::app_config_dir() / ".window-state.json";
}

std::optional<WindowState> load_window_state(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  // Parsed without exceptions: malformed text gives a discarded value, and the function returns
  // nullopt instead of throwing.
  Json j = Json::parse(buffer.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  WindowState s;
  auto int_at = [&j](const char* key) -> std::optional<int> {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
  };
  auto bool_at = [&j](const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
  };
  auto w = int_at("width");
  auto h = int_at("height");
  // Width and height must both be present, integral and positive, so {"width": 800, "height": 0}
  // yields nullopt. The position keys may each be missing on their own, and a flag of the wrong
  // type falls back to its default.
  if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
  s.width = *w;
  s.height = *h;
  s.x = int_at("x");
  s.y = int_at("y");
  s.maximized = bool_at("maximized", false);
  s.visible = bool_at("visible", true);
  s.decorations = bool_at("decorations", true);
  s.fullscreen = bool_at("fullscreen", false);
  return s;
}

bool save_window_state(const std::filesystem::path& file, const WindowState& s) {
  Json j = {{"width", s.width},     {"height", s.height},           {"maximized", s.maximized},
            {"visible", s.visible}, {"decorations", s.decorations}, {"fullscreen", s.fullscreen}};
  // An unset coordinate is left out rather than written as null, so load reads it back as unset.
  if (s.x) j["x"] = *s.x;
  if (s.y) j["y"] = *s.y;
  if (!ensure_private_dir(file.parent_path())) return false;
  // The text is written to the file's name plus ".tmp" and handed to replace_file together with
  // the target, with mode 0600.
  auto tmp = file;
  tmp += ".tmp";
  const std::string text = j.dump();
  return replace_file(
             file, tmp,
             {reinterpret_cast<const unsigned char*>(text.data()), // NOLINT(*-reinterpret-cast)
              text.size()},
             0600)
      .ok();
}

void track_window_state(GtkWindow* window, const std::filesystem::path& file) {
  auto* t = new Tracker{file, WindowState{}};
  if (auto saved = load_window_state(file)) {
    t->state = *saved;
    // A saved size below the minimum is raised to it, so 800x600 becomes 1024x680.
    t->state.width = std::max(saved->width, kMinWidth);
    t->state.height = std::max(saved->height, kMinHeight);
    gtk_window_set_default_size(window, t->state.width, t->state.height);
    // The position is applied only when both coordinates were saved.
    if (saved->x && saved->y) gtk_window_move(window, *saved->x, *saved->y);
    gtk_window_set_decorated(window, saved->decorations ? TRUE : FALSE);
    if (saved->maximized) gtk_window_maximize(window);
    if (saved->fullscreen) gtk_window_fullscreen(window);
    // A window saved while hidden still opens visible: a program with no window is unusable.
    t->state.visible = true;
  }
  g_object_set_data_full(G_OBJECT(window), kTrackerKey, t,
                         [](gpointer p) { delete static_cast<Tracker*>(p); });
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), t);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), t);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), nullptr);
}

void save_tracked_window_state(GtkWindow* window) {
  Tracker* t = tracker_of(window);
  if (t == nullptr) return;
  // No signal tracks visibility or decorations, so both are read from the window at save time.
  t->state.visible = gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE;
  t->state.decorations = gtk_window_get_decorated(window) != FALSE;
  save_window_state(t->file, t->state);
}

} // namespace ombrelune::app
