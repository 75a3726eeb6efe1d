/*
 * Keeps one process-wide hook in an atomic function pointer, so installing it and reaching steps
 * need no lock between threads.
 */
#include "transfer/step_hook.h"

#include <atomic>

namespace ombrelune::transfer {

namespace {

std::atomic<StepHook>& installed() {
  static std::atomic<StepHook> hook{nullptr};
  return hook;
}

} // namespace

void set_step_hook(StepHook hook) {
  installed().store(hook);
}

void reach_step(std::string_view step) {
  if (StepHook hook = installed().load(); hook != nullptr) hook(step);
}

} // namespace ombrelune::transfer
