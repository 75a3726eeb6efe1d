#include "google_auth/loopback.h"

#include <glib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <thread>

#include "google_auth/redirect.h"

namespace ombrelune::google_auth {

namespace {

using Clock = std::chrono::steady_clock;

// A request line longer than this is not a redirect we sent anyone to.
constexpr size_t kMaxLine = size_t{64} * 1024;

GoogleAuthError system_error(const char* what) {
  return GoogleAuthError::other(std::string(what) + ": " + std::strerror(errno));
}

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

/// Waits until `fd` is readable or the deadline passes; false on timeout or error.
bool wait_readable(int fd, Clock::time_point deadline) {
  while (true) {
    pollfd p{fd, POLLIN, 0};
    const int n = poll(&p, 1, remaining_ms(deadline));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

/// Bytes up to the first line feed (or the end of the stream), without the line end; nullopt
/// iff nothing arrives in time, the read fails or the line runs past kMaxLine.
std::optional<std::string> read_request_line(int fd, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::string line;
  char buf[1024];
  while (true) {
    if (!wait_readable(fd, deadline)) return std::nullopt;
    // Peek first so nothing past the line end is consumed; the rest is drained on close.
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_PEEK);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    const auto* lf = static_cast<const char*>(std::memchr(buf, '\n', static_cast<size_t>(n)));
    const size_t take = lf != nullptr ? static_cast<size_t>(lf - buf) + 1 : static_cast<size_t>(n);
    if (recv(fd, buf, take, 0) != static_cast<ssize_t>(take)) return std::nullopt;
    line.append(buf, lf != nullptr ? take - 1 : take);
    if (lf != nullptr) break;
    if (line.size() > kMaxLine) return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void send_all(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

/// Closes a served connection without a reset: closing with unread request headers would make
/// the kernel send RST, and a browser may then drop the page it has just been sent.
void finish_connection(int fd) {
  shutdown(fd, SHUT_WR);
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  char buf[4096];
  size_t drained = 0;
  while (drained < kMaxLine && wait_readable(fd, deadline)) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    drained += static_cast<size_t>(n);
  }
  close(fd);
}

} // namespace

Result<LoopbackListener, GoogleAuthError> LoopbackListener::open() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return make_err(system_error("сокет"));
  LoopbackListener listener(fd, 0);
  const int yes = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0) {
    return make_err(system_error("сокет"));
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = 0;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API's own cast
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
    return make_err(system_error("порт"));
  }
  socklen_t len = sizeof addr;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API's own cast
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return make_err(system_error("порт"));
  }
  listener.port_ = ntohs(addr.sin_port);
  return listener;
}

LoopbackListener::LoopbackListener(LoopbackListener&& other) noexcept
    : fd_(other.fd_), port_(other.port_) {
  other.fd_ = -1;
}

LoopbackListener& LoopbackListener::operator=(LoopbackListener&& other) noexcept {
  if (this != &other) {
    close_socket();
    fd_ = other.fd_;
    port_ = other.port_;
    other.fd_ = -1;
  }
  return *this;
}

LoopbackListener::~LoopbackListener() {
  close_socket();
}

void LoopbackListener::close_socket() noexcept {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string LoopbackListener::redirect_uri() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

Result<std::string, GoogleAuthError> LoopbackListener::wait(const std::string& state,
                                                            const WaitLimits& limits,
                                                            const CancelSignal* cancel,
                                                            uint64_t since) {
  struct CloseOnReturn {
    LoopbackListener* self;
    ~CloseOnReturn() { self->close_socket(); }
  } closer{this};
  if (fd_ < 0) return make_err(GoogleAuthError::other("порт уже закрыт"));
  const auto deadline = Clock::now() + limits.flow;
  while (true) {
    if (cancel != nullptr && cancel->cancelled_since(since)) {
      return make_err(GoogleAuthError::cancelled());
    }
    if (Clock::now() >= deadline) return make_err(GoogleAuthError::timed_out());
    const int conn = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      return make_err(system_error("приём соединения"));
    }
    // The page is small; the limit only keeps a peer that never reads from holding the flow.
    const timeval send_limit{5, 0};
    setsockopt(conn, SOL_SOCKET, SO_SNDTIMEO, &send_limit, sizeof send_limit);
    const auto line = read_request_line(conn, limits.request_line);
    if (!line || !g_utf8_validate(line->data(), static_cast<gssize>(line->size()), nullptr)) {
      close(conn);
      continue;
    }
    Decision d = decide(*line, state);
    send_all(conn, sign_in_response(d.page));
    finish_connection(conn);
    switch (d.outcome) {
    case Decision::Outcome::KeepWaiting: continue;
    case Decision::Outcome::Code: return std::move(d.code);
    case Decision::Outcome::Failed: return make_err(std::move(*d.error));
    }
  }
}

} // namespace ombrelune::google_auth
