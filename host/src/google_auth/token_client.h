// The request to Google's token endpoint.
//
// Blocking: call it from a worker thread. Each call builds its own HTTP session, so calls on
// different threads share nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "google_auth/auth_url.h"
#include "google_auth/google_auth_error.h"
#include "util/result.h"

namespace ombrelune::google_auth {

struct TokenResponse {
  std::optional<std::string> access_token;
  std::optional<int64_t> expires_in;
  std::optional<std::string> refresh_token;
  std::optional<std::string> scope;
  std::optional<std::string> id_token;
  std::optional<std::string> error;
  std::optional<std::string> error_description;
};

/// Reads a token reply; nullopt iff `body` is not a JSON object whose known fields have their
/// documented types.
std::optional<TokenResponse> parse_token_response(const std::string& body);

/// POSTs `fields` form-encoded to `endpoint` and reads the reply, whatever its HTTP status.
/// Fails with "ошибка сети: …" on a transport failure, no complete reply within `limit`, or a
/// body that is not a token reply; with "revoked: …" on invalid_grant; with "Google вернул
/// ошибку: …" on any other `error`.
Result<TokenResponse, GoogleAuthError> request_token(const std::string& endpoint,
                                                     const FormFields& fields,
                                                     std::chrono::milliseconds limit);

} // namespace ombrelune::google_auth
