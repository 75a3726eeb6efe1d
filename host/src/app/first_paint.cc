/*
 * Quits the application once a loaded page has shown a frame. quit_after_first_paint connects a
 * load-changed handler. On load finished, that handler runs a script that awaits two animation
 * frames, and the application quits when the call completes.
 */
#include "app/first_paint.h"

namespace ombrelune::app {

namespace {

constexpr const char* kTwoFrames =
    "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return 1;";

// Quits whether the script succeeded or failed; the result is never read.
void on_frames(GObject* /*view*/, GAsyncResult* /*result*/, gpointer application) {
  g_application_quit(G_APPLICATION(application));
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer application) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  webkit_web_view_call_async_javascript_function(view, kTwoFrames, -1, nullptr, nullptr, nullptr,
                                                 nullptr, on_frames, application);
}

} // namespace

void quit_after_first_paint(WebKitWebView* view, GApplication* application) {
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), application);
}

} // namespace ombrelune::app
