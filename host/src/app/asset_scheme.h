// Serves the embedded interface on the app:// scheme, every response carrying the
// Content-Security-Policy.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

#include "util/glib_handles.h"

namespace ombrelune::app {

inline constexpr const char* kScheme = "app";
inline constexpr const char* kStartUri = "app://main/index.html";

struct AssetResponse {
  int status = 200; // 200, or 404 for anything outside the bundle
  std::string content_type;
  std::string content_security_policy;
  GBytesPtr body;
};

/// The policy of the web view, built from the build configuration.
std::string content_security_policy();

/// Looks a request path ("/index.html", "/assets/x.js") up in the embedded bundle.
AssetResponse resolve_asset(std::string_view path);

/// Registers the scheme on `context` as secure and CORS-enabled.
void register_asset_scheme(WebKitWebContext* context);

} // namespace ombrelune::app
