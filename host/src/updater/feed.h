// The update feed: version order, the feed document and the feed addresses. Pure functions.
//
// Feed document (JSON): {"version", "notes", "pub_date",
//                        "platforms": {"linux-x86_64": {"url", "signature"}}}
// where `signature` is the minisign signature text of the package at `url`.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace ombrelune::updater::update_feed {

inline constexpr const char* kPlatform = "linux-x86_64";
inline constexpr const char* kFeedPath = "/updates/latest.json";

/// A semantic version: MAJOR.MINOR.PATCH with optional pre-release; build metadata is ignored.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre; // dot-separated pre-release identifiers
};

/// nullopt iff `text` is not a semantic version (an optional leading "v" is accepted).
std::optional<Version> parse_version(std::string_view text);

/// Precedence order of semantic versioning: a pre-release sorts before its release.
std::strong_ordering compare(const Version& a, const Version& b);

struct Entry {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;       // empty iff the feed has no package for this platform
  std::string signature; // minisign text
};

/// Parses a feed document; fails with a short reason iff it is not one.
Result<Entry, std::string> parse_feed(std::string_view json);

/// The feed addresses in order: the base address, then each fallback (comma or space
/// separated), each joined with the feed path; empty entries are skipped.
std::vector<std::string> feed_urls(std::string_view base, std::string_view fallbacks);

/// True iff the feed offers a package for this platform newer than `current`.
bool offers_newer(const Entry& entry, std::string_view current);

} // namespace ombrelune::updater::update_feed
