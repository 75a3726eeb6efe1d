// The user's "cancel" for Google consents still waiting for the browser.
//
// Each flow notes the generation when it starts; cancel() moves the generation on, and every
// flow that started before it ends as cancelled at its next poll of the listener (within about
// 100 ms). Thread-safe: flows wait on worker threads, the cancel comes from the main thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace ombrelune::google_auth {

class CancelSignal {
public:
  /// The mark a flow keeps from its start.
  [[nodiscard]] uint64_t mark() const { return generation_.load(std::memory_order_acquire); }
  /// Ends every flow started so far.
  void cancel() { generation_.fetch_add(1, std::memory_order_acq_rel); }
  /// True iff cancel() ran after `since` was taken.
  [[nodiscard]] bool cancelled_since(uint64_t since) const { return mark() != since; }

private:
  std::atomic<uint64_t> generation_{0};
};

} // namespace ombrelune::google_auth
