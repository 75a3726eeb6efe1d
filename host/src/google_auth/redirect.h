// What one request on the loopback listener means for the flow. Pure: no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "google_auth/google_auth_error.h"
#include "google_auth/sign_in_page.h"

namespace ombrelune::google_auth {

struct Decision {
  enum class Outcome { KeepWaiting, Code, Failed };
  Page page = Page::Neutral;
  Outcome outcome = Outcome::KeepWaiting;
  std::string code;                     // set iff outcome == Code
  std::optional<GoogleAuthError> error; // set iff outcome == Failed
};

/// Decides on an HTTP request line (without its line end). `state` is checked before any other
/// parameter is looked at; a request without a `state` parameter never ends the flow.
Decision decide(std::string_view request_line, std::string_view state);

/// The first value of `name` in the query of `target` (resolved against the loopback base,
/// percent-decoded, '+' as space); nullopt iff the target does not parse or lacks the name.
std::optional<std::string> query_param(std::string_view target, std::string_view name);

} // namespace ombrelune::google_auth
