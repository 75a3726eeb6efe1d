/*
 * Hashes the bytes with OpenSSL's one-shot SHA-256 and hex-encodes only the first 8 of the 32
 * digest bytes.
 */
#include "util/account_tag.h"

#include <openssl/evp.h>

#include <array>

#include "util/hex.h"

namespace ombrelune::util {

std::string account_tag(std::string_view google_sub) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(google_sub.data(), google_sub.size(), digest.data(), &size, EVP_sha256(), nullptr);
  return to_hex(digest.data(), 8);
}

} // namespace ombrelune::util
