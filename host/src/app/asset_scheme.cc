/*
 * Serves the embedded interface from the GResource bundle on the app scheme. resolve_asset maps a
 * request path to a key under /com/ombrelune/app/ui and refuses dot segments, backslashes and
 * NULs. It returns the bytes with a MIME type picked by extension, or a plain-text 404. Every
 * answer, 404 included, carries the policy that content_security_policy builds from the build
 * configuration. serve turns that result into a WebKit scheme response with explicit headers, and
 * register_asset_scheme installs serve on a context.
 */
#include "app/asset_scheme.h"

#include <array>
#include <utility>
#include <vector>

#include "build_config.h"

namespace ombrelune::app {

namespace {

constexpr const char* kResourceRoot = "/com/ombrelune/app/ui";

// Suffixes are matched in table order and are case-sensitive. "/x.mjs" also ends in ".js" and gets
// the same type; "/x.JS" matches nothing and falls back to application/octet-stream.
std::string_view mime_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain"},
  }};
  for (const auto& [ext, type] : kTypes) {
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return type;
  }
  return "application/octet-stream";
}

// A path may not climb out of the bundle or name it indirectly.
bool is_clean(std::string_view path) {
  // Splits the path on '/' and rejects any "." or ".." segment. The `<=` also visits a trailing
  // empty segment. For example "/a/../b" yields "", "a", "..", so it is rejected; "//a" yields
  // only empty segments and "a", so it passes.
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    auto segment = path.substr(start, end - start);
    if (segment == ".." || segment == ".") return false;
    start = end + 1;
  }
  // std::string_view may hold embedded NULs, which would cut the C string key passed to the
  // lookup.
  return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

void add_origin(std::vector<std::string>& list, std::string origin) {
  while (!origin.empty() && origin.back() == '/')
    origin.pop_back();
  if (origin.empty()) return;
  for (const auto& o : list) {
    if (o == origin) return;
  }
  list.push_back(std::move(origin));
}

} // namespace

std::string content_security_policy() {
  std::vector<std::string> connect = {"'self'", "ipc:"};
  add_origin(connect, "http://127.0.0.1:8787");
  add_origin(connect, build_config::apiBaseUrl);
  std::string fallbacks = build_config::apiFallbackUrls;
  size_t pos = 0;
  while (pos <= fallbacks.size()) {
    size_t comma = fallbacks.find(',', pos);
    if (comma == std::string::npos) comma = fallbacks.size();
    std::string item = fallbacks.substr(pos, comma - pos);
    item.erase(0, item.find_first_not_of(" \t"));
    item.erase(item.find_last_not_of(" \t") + 1);
    add_origin(connect, item);
    pos = comma + 1;
  }
  add_origin(connect, build_config::googleApisOrigin);
  std::string connect_src;
  for (const auto& o : connect)
    connect_src += " " + o;
  // Scripts load only from the page's own origin, plus WebAssembly compilation. Inline styles are
  // allowed. Images may come from the own origin, data: and asset:. Each connect origin is
  // appended after a space.
  return "default-src 'self'; base-uri 'none'; form-action 'none'; script-src 'self' "
         "'wasm-unsafe-eval'; img-src 'self' data: asset:; "
         "style-src 'self' 'unsafe-inline'; connect-src" +
         connect_src;
}

AssetResponse resolve_asset(std::string_view path) {
  AssetResponse out;
  // The policy is rebuilt on every request, including 404s.
  out.content_security_policy = content_security_policy();
  // An empty path or "/" means the index page. A missing leading slash is added, so "main.js" and
  // "/main.js" name the same resource.
  std::string p(path.empty() || path == "/" ? "/index.html" : path);
  if (p.front() != '/') p.insert(p.begin(), '/');
  GBytes* bytes = nullptr;
  if (is_clean(p)) {
    const std::string key = kResourceRoot + p;
    // Lookup errors are discarded. A path that fails is_clean skips the lookup, so it gets the
    // same 404 as a missing file.
    bytes = g_resources_lookup_data(key.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  }
  if (bytes == nullptr) {
    out.status = 404;
    out.content_type = "text/plain; charset=utf-8";
    // Static bytes need no copy because the literal lives for the whole program; 9 is the length
    // of "not found".
    out.body.reset(g_bytes_new_static("not found", 9));
    return out;
  }
  out.body.reset(bytes);
  out.content_type = mime_for(p);
  return out;
}

namespace {

void serve(WebKitURISchemeRequest* request, gpointer /*data*/) {
  AssetResponse asset = resolve_asset(webkit_uri_scheme_request_get_path(request));
  // The stream and the response are held by GObjectPtr; the stream reads the asset's bytes.
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(asset.body.get()));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(
      stream.get(), static_cast<gint64>(g_bytes_get_size(asset.body.get()))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(asset.status),
                                        asset.status == 200 ? "OK" : "Not Found");
  webkit_uri_scheme_response_set_content_type(response.get(), asset.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The header set replaces the response's own, so the content type must be in it too: without
  // it the web view refuses linked stylesheets.
  soup_message_headers_append(headers, "Content-Type", asset.content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              asset.content_security_policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers); // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

} // namespace

void register_asset_scheme(WebKitWebContext* context) {
  // No user data and no destroy notify are passed, because serve keeps no state.
  webkit_web_context_register_uri_scheme(context, kScheme, serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

} // namespace ombrelune::app
