/*
 * Wraps Argon2id and libsodium's XChaCha20-Poly1305 for export files. derive_key turns a password
 * and salt into a 32-byte key, seal_in_place and open_in_place encrypt and decrypt a buffer with a
 * detached tag, and random_bytes and wipe cover randomness and clearing secrets. The libsodium
 * calls first pass through sodium_ready, which runs sodium_init once per process.
 */
#include "transfer/export_crypto.h"

#include <argon2.h>
#include <sodium.h>

#include <cstdlib>
#include <string>

namespace ombrelune::transfer {

namespace {

bool sodium_ready() {
  // The function-local static runs sodium_init once, under C++ thread-safe initialization, and
  // caches whether it succeeded.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

} // namespace

Result<SecretKey, TransferError> derive_key(std::string_view password,
                                            std::span<const unsigned char, kSaltSize> salt,
                                            const KdfParams& params) {
  SecretKey key{};
  // argon2_context wants mutable pointers but only reads password and salt.
  std::string pwd(password);
  std::array<unsigned char, kSaltSize> salt_copy{};
  std::copy(salt.begin(), salt.end(), salt_copy.begin());

  argon2_context ctx{};
  ctx.out = key.data();
  ctx.outlen = static_cast<uint32_t>(key.size());
  ctx.pwd = reinterpret_cast<uint8_t*>(pwd.data()); // NOLINT(*-reinterpret-cast): byte view
  ctx.pwdlen = static_cast<uint32_t>(pwd.size());
  ctx.salt = salt_copy.data();
  ctx.saltlen = static_cast<uint32_t>(salt_copy.size());
  ctx.t_cost = params.passes;
  ctx.m_cost = params.memory_kib;
  ctx.lanes = params.lanes;
  // One thread per lane.
  ctx.threads = params.lanes;
  ctx.version = ARGON2_VERSION_13;
  ctx.flags = ARGON2_DEFAULT_FLAGS;
  const int rc = argon2_ctx(&ctx, Argon2_id);
  // The password copy is wiped whether or not derivation succeeded.
  wipe({reinterpret_cast<unsigned char*>(pwd.data()), pwd.size()}); // NOLINT(*-reinterpret-cast)
  if (rc != ARGON2_OK) {
    // On failure the partial output is cleared and only the crypto error is returned.
    wipe(key);
    return make_err(TransferError::crypto());
  }
  return key;
}

void random_bytes(std::span<unsigned char> out) {
  // With no working random source there is no safe fallback for salts, nonces or keys, so the
  // process stops.
  if (!sodium_ready()) std::abort(); // libsodium cannot run without a random source
  randombytes_buf(out.data(), out.size());
}

Result<void, TransferError> seal_in_place(std::span<unsigned char> text,
                                          std::span<unsigned char, kTagSize> tag,
                                          std::span<const unsigned char> ad,
                                          std::span<const unsigned char, kNonceSize> nonce,
                                          const SecretKey& key) {
  // An uninitialized libsodium reports a crypto error rather than encrypting.
  if (!sodium_ready()) return make_err(TransferError::crypto());
  // The detached form encrypts first and authenticates the ciphertext, so in-place is safe.
  if (crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
          text.data(), tag.data(), nullptr, text.data(), text.size(), ad.data(), ad.size(), nullptr,
          nonce.data(), key.data()) != 0) {
    return make_err(TransferError::crypto());
  }
  return {};
}

bool open_in_place(std::span<unsigned char> text, std::span<const unsigned char, kTagSize> tag,
                   std::span<const unsigned char> ad,
                   std::span<const unsigned char, kNonceSize> nonce, const SecretKey& key) {
  if (!sodium_ready()) return false;
  // libsodium returns 0 only when the tag verifies, and it writes the plaintext only in that case.
  return crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
             text.data(), nullptr, text.data(), text.size(), tag.data(), ad.data(), ad.size(),
             nonce.data(), key.data()) == 0;
}

void wipe(std::span<unsigned char> secret) {
  // sodium_memzero is used because the compiler may not remove its store.
  sodium_memzero(secret.data(), secret.size());
}

} // namespace ombrelune::transfer
