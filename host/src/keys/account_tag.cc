/*
 * Derives an account tag: the SHA-256 of the subject text, then its first 8 bytes as 16 lowercase
 * hex characters.
 */
#include "keys/account_tag.h"

#include <openssl/evp.h>

#include <array>

namespace ombrelune::keys {

std::string to_hex(const unsigned char* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    // The high nibble comes first, so byte 0xa3 becomes "a3".
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 0x0f];
  }
  return out;
}

std::string account_tag(std::string_view google_sub) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(google_sub.data(), google_sub.size(), digest.data(), &size, EVP_sha256(), nullptr);
  return to_hex(digest.data(), 8);
}

} // namespace ombrelune::keys
