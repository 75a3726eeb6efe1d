// The desktop application: single instance, the main window with its web view, the bridge
// and the shell services.
#pragma once

#include <string>

namespace ombrelune::app {

struct Options {
  bool automation = false;             // let WebKitWebDriver drive the window
  bool exit_after_first_paint = false; // benchmark: quit once the page has painted
};

/// Runs the application until it quits. Returns the process exit code; a failure to build or
/// run the application is reported on stderr as "ошибка запуска приложения" with the cause.
int run_application(const Options& options, int argc, char** argv);

} // namespace ombrelune::app
