/*
 * Turns bytes into lower-case hex by splitting each byte into its high and low four bits and
 * looking each up in a digit table.
 */
#include "util/hex.h"

namespace ombrelune::util {

std::string to_hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 0x0f];
  }
  return out;
}

} // namespace ombrelune::util
