/*
 * Builds and runs the GTK application that shows the embedded interface in a WebKit view.
 * run_application keeps one static App and fills its registry with the host commands and the shell
 * commands before the loop starts. On startup the shared web context, asset scheme and content
 * manager with the bridge are created. On activate the main window is created, or raised on a
 * second launch, or under automation the driver is left to ask for a view. Every view refuses
 * navigation outside the interface, and closing it saves the window state and quits; after the
 * loop a restart request re-executes the program.
 */
#include "app/application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <iostream>
#include <stdexcept>

#include "app/asset_scheme.h"
#include "app/first_paint.h"
#include "app/shell_services.h"
#include "app/web_bridge.h"
#include "app/window_state.h"
#include "root/host_commands.h"
#include "util/identity.h"

// Registers the resource bundle that resolve_asset reads with g_resources_lookup_data; it has to
// run before the first page load.
extern "C" void ombrelune_ui_register_resource(void);

namespace ombrelune::app {

namespace {

// The minimum size is enforced through geometry hints in create_main_window; the default size of
// 1280×800 is above it.
constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 680;
constexpr const char* kMainLabel = "main";
// GObject data key that holds a window's label. window_by_label finds the main window through this
// key, not through a stored pointer, so nothing goes stale when the window is destroyed.
constexpr const char* kLabelKey = "ombrelune-label";

// All of the application's state is in this one object. Its address is the user data of every
// signal handler here, so it has to outlive the event loop.
struct App {
  Options options;
  GtkApplication* gtk = nullptr;
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  root::HostState host;
  commands::Registry registry;
  ShellContext shell;
};

// Scans the application's windows in order and returns the first whose label equals `label`, or
// null when no such window is open.
GtkWindow* window_by_label(GtkApplication* gtk, const char* label) {
  for (GList* l = gtk_application_get_windows(gtk); l != nullptr; l = l->next) {
    auto* w = static_cast<const char*>(g_object_get_data(G_OBJECT(l->data), kLabelKey));
    if (w != nullptr && g_strcmp0(w, label) == 0) return GTK_WINDOW(l->data);
  }
  return nullptr;
}

// The only targets the view may navigate to itself: anything on the app scheme, plus about:blank.
bool is_app_uri(const char* uri) {
  return g_str_has_prefix(uri, "app://") || g_strcmp0(uri, "about:blank") == 0;
}

// Only the embedded interface is ever shown; anything else goes to the system browser.
gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer /*data*/) {
  // Other decisions, such as responses, keep WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_uri(uri)) return FALSE;
  // An outside link is handed to the desktop only when the user clicked it, and open_uri still
  // refuses schemes outside its list. Script-driven navigations are dropped without a trace.
  if (webkit_navigation_action_is_user_gesture(action)) open_uri(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Handles a close that the page asked for: the geometry is saved before the window is destroyed,
// then the whole application quits, not just the window.
void on_view_close(WebKitWebView* view, gpointer data) {
  auto* app = static_cast<App*>(data);
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(window)) {
    save_tracked_window_state(GTK_WINDOW(window));
    gtk_widget_destroy(window);
  }
  g_application_quit(G_APPLICATION(app->gtk));
}

// `automation` flags the view as controlled by automation, which views handed to a WebDriver
// session carry; the policy and close handlers are the same either way.
WebKitWebView* new_view(App* app, bool automation) {
  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", app->context, "user-content-manager", app->content,
      "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Developer extras are turned off, and script may not open windows on its own.
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), app);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), app);
  return view;
}

GtkWindow* create_main_window(App* app, WebKitWebView* view) {
  GtkWidget* window = gtk_application_window_new(app->gtk);
  // The label string is freed together with the window through g_free.
  g_object_set_data_full(G_OBJECT(window), kLabelKey, g_strdup(kMainLabel), g_free);
  auto* w = GTK_WINDOW(window);
  gtk_window_set_title(w, identity::kProductName);
  gtk_window_set_default_size(w, 1280, 800);
  GdkGeometry hints{};
  hints.min_width = kMinWidth;
  hints.min_height = kMinHeight;
  gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(w, TRUE);
  gtk_window_set_decorated(w, TRUE);
  // The state is saved again in on_view_close and on_shutdown.
  track_window_state(w, window_state_path());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // The first-paint hook has to be connected before the load starts, or the load-finished event
  // could pass unseen.
  if (app->options.exit_after_first_paint) quit_after_first_paint(view, G_APPLICATION(app->gtk));
  webkit_web_view_load_uri(view, kStartUri);
  gtk_widget_show_all(window);
  gtk_window_present(w);
  return w;
}

// Called when the WebDriver session needs a browsing context. It builds an automation view and
// gives it a full main window, which also starts loading the interface.
WebKitWebView* on_automation_create_view(WebKitAutomationSession* /*session*/, gpointer data) {
  auto* app = static_cast<App*>(data);
  WebKitWebView* view = new_view(app, true);
  create_main_window(app, view);
  return view;
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer data) {
  // Identity reported to the driver; this function releases its own reference once the info has
  // been handed to the session.
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, identity::kProductName);
  webkit_application_info_set_version(info, 0, 22, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), data);
}

// Runs before any activate in the primary instance. Everything the views share is made here, so
// every view created later uses the same context, scheme and bridge.
void on_startup(GApplication* /*gapp*/, gpointer data) {
  auto* app = static_cast<App*>(data);
  ombrelune_ui_register_resource();
  app->context = webkit_web_context_new();
  register_asset_scheme(app->context);
  app->content = webkit_user_content_manager_new();
  // The bridge sees the registry that run_application has already filled, because startup only
  // runs inside g_application_run.
  install_bridge(app->content, app->registry);
  if (app->options.automation) {
    webkit_web_context_set_automation_allowed(app->context, TRUE);
    g_signal_connect(app->context, "automation-started", G_CALLBACK(on_automation_started), app);
  }
}

void on_activate(GApplication* /*gapp*/, gpointer data) {
  auto* app = static_cast<App*>(data);
  // A second launch reaches this point in the running process while the main window exists,
  // because the application has an identifier and default flags.
  if (GtkWindow* main = window_by_label(app->gtk, kMainLabel)) {
    // A second launch: bring the running window forward.
    gtk_window_deiconify(main);
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(main));
    const bool hidden = !gtk_widget_get_visible(GTK_WIDGET(main));
    const bool minimized =
        gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    // The window is presented only when it is visible and not reported as minimized; otherwise the
    // deiconify above is all that is done.
    if (!hidden && !minimized) gtk_window_present(main);
    return;
  }
  // Under automation the driver asks for the window itself.
  if (app->options.automation) {
    // The hold keeps the application alive without a window until the driver calls
    // create-web-view. Nothing in this file releases it.
    g_application_hold(G_APPLICATION(app->gtk));
    return;
  }
  create_main_window(app, new_view(app, false));
}

// Saves the window state on every path that ends the loop, signals and process_exit included, if
// the main window still exists.
void on_shutdown(GApplication* /*gapp*/, gpointer data) {
  auto* app = static_cast<App*>(data);
  if (GtkWindow* main = window_by_label(app->gtk, kMainLabel)) save_tracked_window_state(main);
}

} // namespace

int run_application(const Options& options, int argc, char** argv) {
  try {
    // The state is shared with detached worker threads; it lives until the process ends.
    static App app;
    app.options = options;
    // Host commands are registered first, then the shell commands. Any failed registration aborts
    // start-up before a window exists, and the message goes to stderr.
    if (auto r = root::register_host_commands(app.registry, app.host); !r) {
      throw std::runtime_error(r.error());
    }
    // With an identifier and default flags, GApplication makes later launches hand their
    // activation to the running instance.
    app.gtk = gtk_application_new(identity::kIdentifier, G_APPLICATION_DEFAULT_FLAGS);
    app.shell.application = app.gtk;
    // The window is looked up on each call, not stored, because it is created later and may
    // already be gone.
    app.shell.main_window = [] { return window_by_label(app.gtk, kMainLabel); };
    std::vector<commands::Command> shell;
    append_shell_commands(shell, app.shell);
    for (auto& c : shell) {
      if (auto r = app.registry.add(std::move(c)); !r) throw std::runtime_error(r.error());
    }
    g_set_prgname(identity::kIdentifier);
    g_set_application_name(identity::kProductName);
    g_signal_connect(app.gtk, "startup", G_CALLBACK(on_startup), &app);
    g_signal_connect(app.gtk, "activate", G_CALLBACK(on_activate), &app);
    g_signal_connect(app.gtk, "shutdown", G_CALLBACK(on_shutdown), &app);
    // A polite stop from the session or a terminal still saves the window state.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      // The source stays installed, so a repeated signal quits again the same way. Quitting runs
      // on_shutdown, which saves the window state.
      g_unix_signal_add(
          sig,
          [](gpointer gapp) -> gboolean {
            g_application_quit(G_APPLICATION(gapp));
            return G_SOURCE_CONTINUE;
          },
          app.gtk);
    }
    const int status = g_application_run(G_APPLICATION(app.gtk), argc, argv);
    g_object_unref(app.gtk);
    // A non-zero loop status is turned into an exception, so it gets the same stderr report and
    // exit code 1.
    if (status != 0) {
      throw std::runtime_error("цикл событий GTK завершился с кодом " + std::to_string(status));
    }
    // process_restart only set the flag and quit; the restart itself happens here, with the argv
    // that main passed in.
    if (app.shell.restart_requested) {
      // After an update /proc/self/exe still names the old, replaced file.
      auto next = app.shell.updater ? app.shell.updater->installed() : std::nullopt;
      // The updater's installed path is used when it reports one; otherwise /proc/self/exe is
      // used.
      execv(next ? next->c_str() : "/proc/self/exe", argv);
      // execv only returns when it fails, with errno set.
      throw std::runtime_error(std::string("перезапуск не удался: ") + g_strerror(errno));
    }
    // The exit code set by process_exit; otherwise ShellContext's default.
    return app.shell.exit_code;
  } catch (const std::exception& e) {
    std::cerr << "ошибка запуска приложения: " << e.what() << '\n';
    return 1;
  }
}

} // namespace ombrelune::app
