// Benchmark support: ends the program once the page has painted its first frame after load.
#pragma once

#include <webkit2/webkit2.h>

namespace ombrelune::app {

/// When `view` finishes loading, waits for two animation frames in the page (the first frame
/// with content is then on screen) and quits `application`.
void quit_after_first_paint(WebKitWebView* view, GApplication* application);

} // namespace ombrelune::app
