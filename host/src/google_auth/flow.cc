/*
 * Runs Google's authorization-code flow with PKCE and builds sign-in, calendar connection and
 * calendar token refresh on it. authorize opens a loopback listener, draws the flow secrets, and
 * opens the consent page through options.open_url. It then waits for the redirect that carries
 * this flow's state and exchanges the code with the verifier at the token endpoint. sign_in keeps
 * only the ID token. calendar_connect checks the granted scope and stores the refresh token under
 * a name derived from the account, and calendar_token exchanges that stored token for a fresh
 * access token.
 */
#include "google_auth/flow.h"

#include <gio/gio.h>

#include "build_config.h"
#include "google_auth/auth_url.h"
#include "google_auth/pkce.h"
#include "google_auth/token_client.h"
#include "util/account_tag.h"
#include "util/glib_handles.h"

namespace ombrelune::google_auth {

namespace {

// True for an empty string or one of whitespace only, so a client ID of "  " counts as not
// configured.
bool blank(const std::string& s) {
  return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// The secret is optional: an empty one leaves the field out rather than sending an empty value.
void add_secret(FormFields& fields, const std::string& client_secret) {
  if (!client_secret.empty()) fields.emplace_back("client_secret", client_secret);
}

/// Prepare, open the consent page, wait for the redirect and exchange the code.
Result<TokenResponse, GoogleAuthError> authorize(const GoogleOptions& options,
                                                 const std::string& client_id,
                                                 const std::string& client_secret,
                                                 const std::string& scope, Variant variant) {
  if (blank(client_id)) return make_err(GoogleAuthError::not_configured());
  // Only a cancel given after this flow began ends it.
  const uint64_t since = options.cancel ? options.cancel->mark() : 0;
  auto listener = LoopbackListener::open();
  if (!listener) return make_err(listener.error());
  // The redirect URI must be identical in the consent request and in the code exchange below, so
  // it is taken once here.
  const std::string redirect_uri = listener.value().redirect_uri();
  auto secrets = draw_flow_secrets();
  if (!secrets) return make_err(secrets.error());
  const std::string url = with_query(
      options.auth_endpoint, auth_query(client_id, redirect_uri, scope, secrets.value(), variant));

  if (auto opened = options.open_url(url); !opened) {
    return make_err(GoogleAuthError::other(opened.error()));
  }
  // Blocks for up to options.wait.flow and returns a code only from a redirect that carried this
  // flow's state.
  auto code =
      listener.value().wait(secrets.value().state, options.wait, options.cancel.get(), since);
  if (!code) return make_err(code.error());

  // The verifier proves to the token endpoint that this is the client whose SHA-256 challenge was
  // sent on the consent page.
  FormFields fields = {{"grant_type", "authorization_code"},
                       {"code", code.value()},
                       {"redirect_uri", redirect_uri},
                       {"client_id", client_id},
                       {"code_verifier", secrets.value().verifier}};
  add_secret(fields, client_secret);
  return request_token(options.token_endpoint, fields, options.token_limit);
}

GoogleToken token_of(const TokenResponse& r) {
  // Missing fields fall back to an empty token or scope and a lifetime of 3600 seconds.
  return {r.access_token.value_or(""), r.expires_in.value_or(3600), r.scope.value_or("")};
}

std::string calendar_secret_name(const std::string& google_sub) {
  return keys::google_calendar_name(util::account_tag(google_sub));
}

} // namespace

Result<void, std::string> open_in_browser(const std::string& url) {
  GErrorSlot error;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, error.out())) {
    return make_err(error ? error.message() : std::string("не удалось открыть браузер"));
  }
  return {};
}

GoogleOptions default_google_options() {
  GoogleOptions o;
  o.auth_endpoint = build_config::googleAuthEndpoint;
  o.token_endpoint = build_config::googleTokenEndpoint;
  o.open_url = open_in_browser;
  return o;
}

Result<std::string, GoogleAuthError> sign_in(const GoogleOptions& options,
                                             const std::string& client_id,
                                             const std::string& client_secret) {
  auto reply = authorize(options, client_id, client_secret, kSignInScope, Variant::SignIn);
  if (!reply) return make_err(reply.error());
  if (!reply.value().id_token) return make_err(GoogleAuthError::google("нет id_token"));
  return std::move(*reply.value().id_token);
}

Result<GoogleToken, GoogleAuthError>
calendar_connect(const GoogleOptions& options, keys::KeyStore& keys, const std::string& google_sub,
                 const std::string& client_id, const std::string& client_secret) {
  auto reply = authorize(options, client_id, client_secret, kCalendarScope, Variant::Offline);
  if (!reply) return make_err(reply.error());
  const TokenResponse& r = reply.value();
  if (!r.access_token) return make_err(GoogleAuthError::google("нет access_token"));
  // Google can grant fewer scopes than were asked for, so a reply whose scope lacks
  // "calendar.events" fails before anything is stored.
  if (r.scope.value_or("").find("calendar.events") == std::string::npos) {
    return make_err(GoogleAuthError::google(
        "доступ к календарю не выдан — отметьте галочку «Календарь» на странице Google"));
  }
  // Without a refresh token nothing could renew access later, so the connection fails instead.
  if (!r.refresh_token) {
    return make_err(GoogleAuthError::google("Google не выдал постоянный доступ (refresh)"));
  }
  if (auto stored = keys.set(calendar_secret_name(google_sub), *r.refresh_token); !stored) {
    return make_err(GoogleAuthError::other(stored.error().text()));
  }
  return token_of(r);
}

Result<std::optional<GoogleToken>, GoogleAuthError>
calendar_token(const GoogleOptions& options, keys::KeyStore& keys, const std::string& google_sub,
               const std::string& client_id, const std::string& client_secret) {
  const std::string name = calendar_secret_name(google_sub);
  auto stored = keys.get(name);
  if (!stored) return make_err(GoogleAuthError::other(stored.error().text()));
  // A missing stored token is not an error: the account has no calendar connected, and the caller
  // gets nullopt.
  if (!stored.value()) return std::optional<GoogleToken>();

  FormFields fields = {{"grant_type", "refresh_token"},
                       {"refresh_token", *stored.value()},
                       {"client_id", client_id}};
  add_secret(fields, client_secret);
  auto reply = request_token(options.token_endpoint, fields, options.token_limit);
  if (!reply) {
    if (reply.error().kind == GoogleAuthError::Kind::Revoked) {
      // The grant is gone at Google; keeping the token would only fail again.
      (void)keys.remove(name);
    }
    return make_err(reply.error());
  }
  if (!reply.value().access_token) return make_err(GoogleAuthError::google("нет access_token"));
  return std::optional<GoogleToken>(token_of(reply.value()));
}

} // namespace ombrelune::google_auth
