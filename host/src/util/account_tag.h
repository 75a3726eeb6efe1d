// The account tag: names an account's database file, backups and secrets.
#pragma once

#include <string>
#include <string_view>

namespace ombrelune::util {

/// First 16 lower-case hex characters of SHA-256 over the UTF-8 bytes of `google_sub`.
std::string account_tag(std::string_view google_sub);

} // namespace ombrelune::util
