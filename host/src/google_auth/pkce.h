// The random values of one sign-in flow: the PKCE verifier and its S256 challenge, the state
// and the nonce, all in URL-safe Base64 without padding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "google_auth/google_auth_error.h"
#include "util/result.h"

namespace ombrelune::google_auth {

struct FlowSecrets {
  std::string verifier;  // 48 random bytes, 64 characters
  std::string challenge; // SHA-256 of the verifier's text, 43 characters
  std::string state;     // 24 random bytes, 32 characters
  std::string nonce;     // 24 random bytes, 32 characters
};

/// URL-safe Base64 without padding.
std::string base64url(const unsigned char* data, size_t size);

/// `bytes` from the system's random source, encoded with base64url; fails iff the source
/// fails ("ошибка: нет случайных байтов").
Result<std::string, GoogleAuthError> random_token(size_t bytes);

/// The S256 code challenge of `verifier`.
std::string code_challenge(std::string_view verifier);

Result<FlowSecrets, GoogleAuthError> draw_flow_secrets();

} // namespace ombrelune::google_auth
