/*
 * Sends one form-encoded POST to a token endpoint with libsoup and turns the reply into a
 * TokenResponse or a GoogleAuthError. parse_token_response checks the type of each known field;
 * absent or null fields stay empty. request_token builds the message, sends it on a fresh session
 * while a Watchdog holds the cancellable and limit, and then sorts the outcome into timeout,
 * transport failure, unreadable body, error field or success, in that order.
 */
#include "google_auth/token_client.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

#include "util/glib_handles.h"
#include "util/watchdog.h"

namespace ombrelune::google_auth {

namespace {

using Json = nlohmann::json;

// An absent or null key returns true and leaves out unchanged. Any other non-string value returns
// false, and the caller then rejects the whole body.
bool read_text(const Json& obj, const char* key, std::optional<std::string>& out) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

std::string seconds_text(std::chrono::milliseconds limit) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
  // Whole seconds are truncated, so 20000 ms gives "20 с" and 1500 ms gives "1 с". 500 ms has zero
  // seconds and gives "500 мс".
  return s >= 1 ? std::to_string(s) + " с" : std::to_string(limit.count()) + " мс";
}

} // namespace

std::optional<TokenResponse> parse_token_response(const std::string& body) {
  // With exceptions off, malformed JSON yields a discarded value that is not an object, so it ends
  // in nullopt.
  const Json v = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!v.is_object()) return std::nullopt;
  TokenResponse r;
  if (!read_text(v, "access_token", r.access_token) ||
      !read_text(v, "refresh_token", r.refresh_token) || !read_text(v, "scope", r.scope) ||
      !read_text(v, "id_token", r.id_token) || !read_text(v, "error", r.error) ||
      !read_text(v, "error_description", r.error_description)) {
    return std::nullopt;
  }
  if (auto it = v.find("expires_in"); it != v.end() && !it->is_null()) {
    // 3600 is accepted; 3600.0 or "3600" rejects the whole body.
    if (!it->is_number_integer()) return std::nullopt;
    r.expires_in = it->get<int64_t>();
  }
  return r;
}

Result<TokenResponse, GoogleAuthError> request_token(const std::string& endpoint,
                                                     const FormFields& fields,
                                                     std::chrono::milliseconds limit) {
  GObjectPtr<SoupMessage> msg(soup_message_new("POST", endpoint.c_str()));
  if (!msg) return make_err(GoogleAuthError::network("неверный адрес сервера токенов"));
  const std::string form = form_encode(fields);
  GBytesPtr body(g_bytes_new(form.data(), form.size()));
  soup_message_set_request_body_from_bytes(msg.get(), "application/x-www-form-urlencoded",
                                           body.get());
  soup_message_headers_replace(soup_message_get_request_headers(msg.get()), "Accept",
                               "application/json");

  GObjectPtr<SoupSession> session(soup_session_new());
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  GErrorSlot error;
  GBytesPtr reply;
  bool timed_out = false;
  {
    Watchdog watchdog(cancellable.get(), limit);
    reply.reset(
        soup_session_send_and_read(session.get(), msg.get(), cancellable.get(), error.out()));
    // fired() is read while the watchdog still exists. It is checked before the reply, so a
    // timeout is reported with the limit rather than with the transport error.
    timed_out = watchdog.fired();
  }
  if (timed_out) {
    return make_err(GoogleAuthError::network("сервер не ответил за " + seconds_text(limit)));
  }
  if (!reply) return make_err(GoogleAuthError::network(error.message()));

  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(reply.get(), &size));
  // g_bytes_get_data may return null for an empty reply, so "" stands in as a valid pointer.
  auto parsed = parse_token_response(std::string(data != nullptr ? data : "", size));
  if (!parsed) {
    // The HTTP status appears only in this message. A non-2xx reply whose body parses is handled
    // by the error checks below.
    return make_err(GoogleAuthError::network("ответ сервера не является ответом с токеном (HTTP " +
                                             std::to_string(soup_message_get_status(msg.get())) +
                                             ")"));
  }
  if (parsed->error) {
    if (*parsed->error == "invalid_grant") return make_err(GoogleAuthError::revoked());
    // error_description is preferred; without it the bare error code is used.
    return make_err(GoogleAuthError::google(parsed->error_description.value_or(*parsed->error)));
  }
  return std::move(*parsed);
}

} // namespace ombrelune::google_auth
