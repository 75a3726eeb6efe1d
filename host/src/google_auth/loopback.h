// The one-shot loopback listener that receives Google's redirect.
//
// Binds 127.0.0.1 only, on a port the system picks. Owns its socket: the port is free again
// once the object is destroyed. wait() blocks its thread (it polls a non-blocking socket every
// 100 ms), so call it from a worker thread. Not shared between threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "google_auth/cancel.h"
#include "google_auth/google_auth_error.h"
#include "util/result.h"

namespace ombrelune::google_auth {

struct WaitLimits {
  std::chrono::milliseconds flow{std::chrono::seconds(300)};       // the whole wait
  std::chrono::milliseconds request_line{std::chrono::seconds(5)}; // reading one request line
};

class LoopbackListener {
public:
  /// Fails with "ошибка: " + the system's message iff the socket cannot be set up.
  static Result<LoopbackListener, GoogleAuthError> open();

  LoopbackListener(LoopbackListener&& other) noexcept;
  LoopbackListener& operator=(LoopbackListener&& other) noexcept;
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  ~LoopbackListener();

  [[nodiscard]] uint16_t port() const { return port_; }
  /// "http://127.0.0.1:<port>": nothing after the port.
  [[nodiscard]] std::string redirect_uri() const;

  /// Serves requests until one carries the flow's outcome; answers each with the sign-in page.
  /// Returns the code iff the redirect carried `state` and a code; fails as cancelled once
  /// `cancel` (when given) was signalled after `since`. The listener is closed on return either
  /// way.
  Result<std::string, GoogleAuthError> wait(const std::string& state, const WaitLimits& limits,
                                            const CancelSignal* cancel = nullptr,
                                            uint64_t since = 0);

private:
  LoopbackListener(int fd, uint16_t port) : fd_(fd), port_(port) {}
  void close_socket() noexcept;

  int fd_ = -1;
  uint16_t port_ = 0;
};

} // namespace ombrelune::google_auth
