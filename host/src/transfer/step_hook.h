// Named points between the steps of an export or import that touch files. Crash tests install
// a hook that kills the process at one of them; the application never installs one.
#pragma once

#include <string_view>

namespace ombrelune::transfer {

using StepHook = void (*)(std::string_view step);

/// Installs `hook` process-wide (nullptr removes it).
void set_step_hook(StepHook hook);

/// Calls the installed hook, if any, with `step`.
void reach_step(std::string_view step);

} // namespace ombrelune::transfer
