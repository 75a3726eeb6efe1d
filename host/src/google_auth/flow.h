// The authorization-code flow with PKCE and the three uses the interface makes of it.
//
// Every function here blocks for up to the flow's limits: call them from worker threads. Two
// flows at once use two listeners and share nothing; the key store is thread-safe.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "google_auth/cancel.h"
#include "google_auth/google_auth_error.h"
#include "google_auth/loopback.h"
#include "keys/key_store.h"
#include "util/result.h"

namespace ombrelune::google_auth {

/// Opens `url` in the user's browser; fails with the system's message.
using UrlOpener = std::function<Result<void, std::string>(const std::string& url)>;

/// Opens the URL with the desktop's default handler (GIO).
Result<void, std::string> open_in_browser(const std::string& url);

struct GoogleOptions {
  std::string auth_endpoint;  // default: the build configuration's
  std::string token_endpoint; // default: the build configuration's
  UrlOpener open_url;         // default: open_in_browser
  WaitLimits wait;            // 300 s for the flow, 5 s per request line
  std::chrono::milliseconds token_limit{std::chrono::seconds(30)};
  /// The user's cancel of waiting consents; none = flows wait until the redirect or the limit.
  std::shared_ptr<CancelSignal> cancel;
};

/// The product's settings: endpoints of the build profile, the system browser, full limits.
GoogleOptions default_google_options();

struct GoogleToken {
  std::string access_token;
  int64_t expires_in = 3600;
  std::string scope;
};

inline constexpr const char* kSignInScope = "openid email profile";
inline constexpr const char* kCalendarScope =
    "https://www.googleapis.com/auth/calendar.events "
    "https://www.googleapis.com/auth/calendar.calendarlist.readonly";

/// The ID token of the account the user picks.
Result<std::string, GoogleAuthError> sign_in(const GoogleOptions& options,
                                             const std::string& client_id,
                                             const std::string& client_secret);

/// Asks for the calendar grant; stores the refresh token as "google-calendar-<tag>" iff the
/// calendar scope was granted and a refresh token came back.
Result<GoogleToken, GoogleAuthError>
calendar_connect(const GoogleOptions& options, keys::KeyStore& keys, const std::string& google_sub,
                 const std::string& client_id, const std::string& client_secret);

/// A fresh access token from the stored refresh token; nullopt iff none is stored. A revoked
/// grant deletes the stored token before failing with "revoked: …".
Result<std::optional<GoogleToken>, GoogleAuthError>
calendar_token(const GoogleOptions& options, keys::KeyStore& keys, const std::string& google_sub,
               const std::string& client_id, const std::string& client_secret);

} // namespace ombrelune::google_auth
