/*
 * Downloads a URL into memory with libsoup under a limit on the whole transfer and a cap on the
 * body size. A Watchdog thread cancels the shared GCancellable once the limit passes, which makes
 * the blocking send or read fail. get then asks the watchdog whether it fired, so it can report a
 * timeout instead of the cancellation error. The watchdog is declared after the cancellable, so on
 * every return path it is joined before the cancellable is released.
 */
#include "app/updater_http.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/identity.h"
#include "util/glib_handles.h"

namespace ombrelune::app::updater_http {

namespace {

// Cancels the transfer when the time limit runs out (libsoup's own timeout is per read).
class Watchdog {
public:
  // The thread waits until the destructor sets done_ or the limit elapses. The predicate form
  // ignores spurious wake-ups, so only a real timeout sets fired_ and cancels.
  Watchdog(GCancellable* cancellable, std::chrono::milliseconds limit)
      : thread_([this, cancellable, limit] {
          std::unique_lock lock(mutex_);
          if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
            fired_ = true;
            g_cancellable_cancel(cancellable);
          }
        }) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool fired() {
    std::lock_guard lock(mutex_);
    return fired_;
  }

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_; // last: starts once the members above exist
};

const std::string kTimedOut = "время ожидания истекло";

} // namespace

Result<std::vector<std::uint8_t>, std::string>
get(const std::string& url, std::chrono::milliseconds limit, std::size_t max_bytes) {
  // One second above the rounded-up limit, so libsoup's own timeout is always longer than the
  // watchdog's. For 1500 ms it is ceil(1.5) + 1 = 3 seconds.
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
    // A body of exactly max_bytes is accepted. With a cap of 100, 90 bytes already read and a
    // chunk of 20, the total is 110, which is over the cap, so the download stops.
    if (body.size() + static_cast<std::size_t>(n) > max_bytes) {
      return make_err(std::string("ответ слишком велик"));
    }
    body.insert(body.end(), chunk.begin(), chunk.begin() + n);
  }
  g_input_stream_close(in.get(), nullptr, nullptr);
  return body;
}

} // namespace ombrelune::app::updater_http
