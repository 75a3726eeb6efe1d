/*
 * Interprets one HTTP request line from the loopback listener during sign-in. decide takes the
 * request target from the line, parses its query with GLib's URI parser against a fixed loopback
 * base, and compares state before it reads anything else. It then turns error or code into a
 * Decision that carries the page to send back. raw_state is a plain-text fallback used when the
 * query cannot be decoded, so a broken reply that still carries our own state ends the flow.
 * query_param uses the same parsing to look up one name.
 */
#include "google_auth/redirect.h"

#include <glib.h>

#include <map>

#include "util/glib_handles.h"

namespace ombrelune::google_auth {

namespace {

// Lets GUriPtr release the parsed URI with g_uri_unref.
struct GUriDeleter {
  void operator()(GUri* u) const noexcept { g_uri_unref(u); }
};
using GUriPtr = std::unique_ptr<GUri, GUriDeleter>;

/// The second whitespace-separated token of the line, if any.
std::optional<std::string> request_target(std::string_view line) {
  // '\n' is not listed because the request line arrives without its line end.
  auto is_space = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  };
  size_t i = 0;
  // Token 0 is the method and token 1 the target, so "GET /?code=x HTTP/1.1" gives "/?code=x". An
  // empty line, or a line with only one token, gives nullopt.
  for (int token = 0; token < 2; ++token) {
    while (i < line.size() && is_space(line[i]))
      ++i;
    const size_t start = i;
    while (i < line.size() && !is_space(line[i]))
      ++i;
    if (start == i) return std::nullopt;
    if (token == 1) return std::string(line.substr(start, i - start));
  }
  return std::nullopt;
}

/// First occurrence of each name, or nullopt iff the target does not parse.
std::optional<std::map<std::string, std::string>> query_of(std::string_view target) {
  static GUri* const base = g_uri_parse("http://127.0.0.1/", G_URI_FLAGS_NONE, nullptr);
  const std::string t(target);
  // ENCODED_QUERY leaves the query percent-encoded, so the WWW_FORM iterator below decodes it
  // exactly once and turns '+' into a space.
  GUriPtr uri(g_uri_parse_relative(base, t.c_str(), G_URI_FLAGS_ENCODED_QUERY, nullptr));
  if (!uri) return std::nullopt;
  std::map<std::string, std::string> out;
  const char* query = g_uri_get_query(uri.get());
  // A target with no query parses as an empty map, not nullopt.
  if (query == nullptr) return out;
  GUriParamsIter iter;
  g_uri_params_iter_init(&iter, query, -1, "&", G_URI_PARAMS_WWW_FORM);
  while (true) {
    gchar* raw_name = nullptr;
    gchar* raw_value = nullptr;
    GErrorSlot error;
    const gboolean more = g_uri_params_iter_next(&iter, &raw_name, &raw_value, error.out());
    // Both strings are taken into ownership before the checks, so they are freed on every path.
    GCharPtr name(raw_name);
    GCharPtr value(raw_value);
    if (error) return std::nullopt;
    if (!more) break;
    // try_emplace keeps the first value: "state=a&state=b" gives "a".
    out.try_emplace(name.get(), value.get());
  }
  return out;
}

/// The raw (undecoded) value of the first `state` in the query of `target`, if any.
std::optional<std::string_view> raw_state(std::string_view target) {
  // No decoding is done, so the value compares byte for byte: "/?x=%zz&state=abc#f" gives "abc".
  // The fragment is cut off first.
  const size_t q = target.find('?');
  if (q == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(q + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    if (piece.starts_with("state=")) return piece.substr(6);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

Decision fail(Page page, GoogleAuthError e) {
  return {page, Decision::Outcome::Failed, {}, std::move(e)};
}

} // namespace

std::optional<std::string> query_param(std::string_view target, std::string_view name) {
  auto q = query_of(target);
  if (!q) return std::nullopt;
  auto it = q->find(std::string(name));
  if (it == q->end()) return std::nullopt;
  return it->second;
}

Decision decide(std::string_view request_line, std::string_view state) {
  const auto target = request_target(request_line);
  if (!target) return {};
  const auto q = query_of(*target);
  if (!q) {
    // Our own state with parameters that cannot be decoded is Google's answer, and a broken
    // one: the flow ends now instead of at its time limit.
    if (raw_state(*target) == state) return fail(Page::Failed, GoogleAuthError::failed_check());
    return {};
  }
  auto get = [&q](const char* name) -> const std::string* {
    auto it = q->find(name);
    return it == q->end() ? nullptr : &it->second;
  };
  const std::string* got_state = get("state");
  // A request without state, such as an icon request, keeps the listener waiting.
  if (got_state == nullptr) return {};
  if (*got_state != state) return fail(Page::Failed, GoogleAuthError::failed_check());
  if (const std::string* error = get("error")) {
    // Both error cases show the Cancelled page; only access_denied is reported as a cancellation.
    if (*error == "access_denied") return fail(Page::Cancelled, GoogleAuthError::cancelled());
    return fail(Page::Cancelled, GoogleAuthError::google(*error));
  }
  const std::string* code = get("code");
  // A matching state with neither error nor code ends the flow as failed.
  if (code == nullptr) return fail(Page::Failed, GoogleAuthError::google("нет code"));
  return {Page::Done, Decision::Outcome::Code, *code, std::nullopt};
}

} // namespace ombrelune::google_auth
