// Lower-case hexadecimal text of bytes.
#pragma once

#include <cstddef>
#include <string>

namespace ombrelune::util {

/// Lower-case hexadecimal, two digits per byte.
std::string to_hex(const unsigned char* data, std::size_t size);

} // namespace ombrelune::util
