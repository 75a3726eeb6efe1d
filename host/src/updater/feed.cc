/*
 * Parses semantic-version strings and the update feed's JSON, and decides whether a feed entry
 * offers a newer build. parse_version yields a Version with a numeric core and pre-release
 * identifiers; compare orders two of them with build metadata ignored. parse_feed checks the
 * feed's fields and picks this platform's entry, and offers_newer compares that entry's version
 * with the running one. feed_urls turns a base address and a list of fallbacks into distinct feed
 * URLs.
 */
#include "updater/feed.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ombrelune::updater::update_feed {

namespace {

bool all_digits(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Rejects leading zeros such as "01" and, through from_chars, values beyond the range of uint64.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Always yields at least one piece: "" gives one empty piece and "a..b" gives "a", "", "b", so
// empty identifiers reach the validity checks and fail.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    const auto i = s.find(sep);
    out.push_back(s.substr(0, i));
    if (i == std::string_view::npos) return out;
    s.remove_prefix(i + 1);
  }
}

bool valid_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '-';
  });
}

// Numeric identifiers compare by value, done as length then text, which holds because pre-release
// numbers have no leading zeros: "10" beats "9" on length. A numeric identifier ranks below any
// alphanumeric one.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool na = all_digits(a);
  const bool nb = all_digits(b);
  if (na && nb) {
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

bool is_web_url(std::string_view url) {
  return url.starts_with("https://") || url.starts_with("http://");
}

} // namespace

std::optional<Version> parse_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // Build metadata is cut off before '-' is searched, so a hyphen inside it is not taken for a
  // pre-release; its identifiers are checked, then discarded.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto id : split(text.substr(plus + 1), '.')) {
      if (!valid_identifier(id)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  Version v;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      // Numeric pre-release identifiers may not start with zero: "rc.01" is rejected, while a lone
      // "0" is allowed.
      if (!valid_identifier(id) || (all_digits(id) && id.size() > 1 && id[0] == '0')) {
        return std::nullopt;
      }
      v.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3 || !parse_number(core[0], v.major) || !parse_number(core[1], v.minor) ||
      !parse_number(core[2], v.patch)) {
    return std::nullopt;
  }
  return v;
}

std::strong_ordering compare(const Version& a, const Version& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A release ranks above any pre-release of the same core: 1.0.0-rc.1 < 1.0.0.
  if (a.pre.empty() != b.pre.empty()) {
    return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  for (std::size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i) {
    if (auto c = compare_identifier(a.pre[i], b.pre[i]); c != 0) return c;
  }
  // When all shared identifiers match, the longer list wins: 1.0.0-alpha < 1.0.0-alpha.1.
  return a.pre.size() <=> b.pre.size();
}

Result<Entry, std::string> parse_feed(std::string_view json) {
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return make_err(std::string("не JSON-объект"));
  // A missing or null field reads as an empty string and any other non-string is an error, so a
  // missing version fails parse_version while missing notes or pub_date are accepted as empty.
  auto text = [&](const nlohmann::json& obj, const char* key) -> std::optional<std::string> {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  Entry e;
  auto version = text(doc, "version");
  if (!version || !parse_version(*version)) return make_err(std::string("неверная версия"));
  e.version = *version;
  auto notes = text(doc, "notes");
  auto date = text(doc, "pub_date");
  if (!notes || !date) return make_err(std::string("неверные поля notes или pub_date"));
  e.notes = *notes;
  e.pub_date = *date;
  auto platforms = doc.find("platforms");
  // No platforms object or no entry for kPlatform is not an error: the entry keeps an empty url,
  // which offers_newer treats as no update.
  if (platforms == doc.end() || !platforms->is_object()) return e;
  auto mine = platforms->find(kPlatform);
  if (mine == platforms->end()) return e;
  if (!mine->is_object()) return make_err(std::string("неверная запись платформы"));
  auto url = text(*mine, "url");
  auto signature = text(*mine, "signature");
  if (!url || !signature || url->empty() || signature->empty() || !is_web_url(*url)) {
    return make_err(std::string("неверная запись платформы"));
  }
  e.url = *url;
  e.signature = *signature;
  return e;
}

std::vector<std::string> feed_urls(std::string_view base, std::string_view fallbacks) {
  std::vector<std::string> out;
  auto add = [&](std::string_view address) {
    while (address.ends_with('/'))
      address.remove_suffix(1);
    if (address.empty()) return;
    std::string url = std::string(address) + kFeedPath;
    if (std::find(out.begin(), out.end(), url) == out.end()) out.push_back(std::move(url));
  };
  add(base);
  std::string rest(fallbacks);
  std::replace(rest.begin(), rest.end(), ',', ' ');
  for (auto part : split(rest, ' '))
    add(part);
  return out;
}

bool offers_newer(const Entry& entry, std::string_view current) {
  auto theirs = parse_version(entry.version);
  auto ours = parse_version(current);
  // False when the entry has no download URL or either version fails to parse, so a malformed
  // current version never reports an update.
  return !entry.url.empty() && theirs && ours && compare(*theirs, *ours) > 0;
}

} // namespace ombrelune::updater::update_feed
