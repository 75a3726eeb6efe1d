/*
 * Removes the two program flags, --automation and --exit-after-first-paint, from argv. Every other
 * argument, argv[0] included, goes to run_application in a new null-terminated array.
 */
#include <cstring>
#include <vector>

#include "app/application.h"

int main(int argc, char** argv) {
  ombrelune::app::Options options;
  std::vector<char*> rest;
  rest.reserve(static_cast<size_t>(argc) + 1);
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--automation") == 0) {
      options.automation = true;
    } else if (i > 0 && std::strcmp(argv[i], "--exit-after-first-paint") == 0) {
      options.exit_after_first_paint = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  rest.push_back(nullptr);
  return ombrelune::app::run_application(options, static_cast<int>(rest.size()) - 1, rest.data());
}
