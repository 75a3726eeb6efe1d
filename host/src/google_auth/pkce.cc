/*
 * Draws the PKCE verifier, state and nonce from getrandom as base64url text without padding. The
 * challenge is derived as the base64url SHA-256 of the verifier string.
 */
#include "google_auth/pkce.h"

#include <openssl/sha.h>
#include <sodium.h>
#include <sys/random.h>

#include <cerrno>
#include <vector>

namespace ombrelune::google_auth {

std::string base64url(const unsigned char* data, size_t size) {
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_ENCODED_LEN(size, kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, kVariant);
  // ENCODED_LEN counts the NUL that sodium_bin2base64 writes. For example, 32 digest bytes give 43
  // characters plus the NUL, so 44 shrinks to 43.
  out.resize(out.size() - 1); // the terminating NUL
  return out;
}

Result<std::string, GoogleAuthError> random_token(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  size_t filled = 0;
  while (filled < bytes) {
    const ssize_t n = getrandom(buf.data() + filled, bytes - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    // A result of zero, or any failure other than EINTR, ends the loop with an error, so a
    // partially filled buffer is never encoded.
    if (n <= 0) return make_err(GoogleAuthError::other("нет случайных байтов"));
    filled += static_cast<size_t>(n);
  }
  return base64url(buf.data(), buf.size());
}

std::string code_challenge(std::string_view verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base64url(digest, sizeof digest);
}

Result<FlowSecrets, GoogleAuthError> draw_flow_secrets() {
  // 48 bytes give a 64-character verifier, within the 43 to 128 characters PKCE allows, and 24
  // bytes give 32 characters each.
  auto verifier = random_token(48);
  if (!verifier) return make_err(verifier.error());
  auto state = random_token(24);
  if (!state) return make_err(state.error());
  auto nonce = random_token(24);
  if (!nonce) return make_err(nonce.error());
  FlowSecrets out;
  out.challenge = code_challenge(verifier.value());
  out.verifier = std::move(verifier).value();
  out.state = std::move(state).value();
  out.nonce = std::move(nonce).value();
  return out;
}

} // namespace ombrelune::google_auth
