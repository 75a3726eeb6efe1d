/*
 * Performs one blocking GET with a fresh libsoup session, a product user agent and a cancellable
 * that a watchdog holds for the whole limit, then reads the body in 64 KiB chunks until end of
 * stream. Failures come back as the library's message, or as the timeout reason once the watchdog
 * has fired; a non-2xx status becomes "HTTP <code>".
 */
#include "updater/http.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <array>

#include "util/glib_handles.h"
#include "util/identity.h"
#include "util/watchdog.h"

namespace ombrelune::updater::updater_http {

namespace {

const std::string kTimedOut = "время ожидания истекло";

} // namespace

Result<std::vector<std::uint8_t>, std::string>
get(const std::string& url, std::chrono::milliseconds limit, std::size_t max_bytes) {
  // The session timeout is the limit rounded up to whole seconds plus one, e.g. 2500 ms gives 4 s,
  // so it lies beyond the watchdog's exact limit.
  const auto seconds =
      static_cast<guint>(std::chrono::ceil<std::chrono::seconds>(limit).count() + 1);
  const std::string agent = std::string(identity::kProductName) + "/" + identity::kVersion;
  GObjectPtr<SoupSession> session(
      soup_session_new_with_options("timeout", seconds, "user-agent", agent.c_str(), nullptr));
  GObjectPtr<SoupMessage> message(soup_message_new("GET", url.c_str()));
  if (!message) return make_err(std::string("неверный адрес"));
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  Watchdog watchdog(cancellable.get(), limit);

  GErrorSlot error;
  GObjectPtr<GInputStream> in(
      soup_session_send(session.get(), message.get(), cancellable.get(), error.out()));
  if (!in) return make_err(watchdog.fired() ? kTimedOut : error.message());
  const guint status = soup_message_get_status(message.get());
  if (status < 200 || status >= 300) return make_err("HTTP " + std::to_string(status));

  std::vector<std::uint8_t> body;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  for (;;) {
    GErrorSlot read_error;
    const gssize n = g_input_stream_read(in.get(), chunk.data(), chunk.size(), cancellable.get(),
                                         read_error.out());
    if (n < 0) return make_err(watchdog.fired() ? kTimedOut : read_error.message());
    if (n == 0) break;
    // Checked before appending, so a body of exactly max_bytes is accepted and one byte more is
    // refused.
    if (body.size() + static_cast<std::size_t>(n) > max_bytes) {
      return make_err(std::string("ответ слишком велик"));
    }
    body.insert(body.end(), chunk.begin(), chunk.begin() + n);
  }
  g_input_stream_close(in.get(), nullptr, nullptr);
  return body;
}

} // namespace ombrelune::updater::updater_http
