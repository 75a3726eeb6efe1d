// The system secret store (freedesktop Secret Service), one item per secret (attributes
// service="Ombrel", user=name).
//
// Every call runs on a short-lived thread of its own; the caller waits until an absolute
// deadline `limit` after the start (monotonic clock). A thread that misses the deadline is
// abandoned: it finishes on its own and its late result is discarded. Safe to call from any
// thread; the object may be destroyed while abandoned calls are still running.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ombrelune::keys {

class SystemStore {
public:
  enum class Outcome { Ok, NotFound, Failed };
  struct Lookup {
    Outcome outcome = Outcome::Failed;
    std::string value; // set iff outcome == Ok
  };

  /// `bus_name`: the D-Bus name of the store; nullopt means the standard one. Tests point it at
  /// a name nobody owns or at a store that never answers.
  explicit SystemStore(std::optional<std::string> bus_name, std::chrono::milliseconds limit);

  /// Ok with the value, NotFound iff the store has no such item, Failed on error or timeout.
  Lookup lookup(const std::string& name) const;
  /// Ok or Failed (error or timeout).
  Outcome store(const std::string& name, const std::string& value) const;
  /// Ok (also when there was no such item) or Failed (error or timeout).
  Outcome clear(const std::string& name) const;

private:
  std::optional<std::string> bus_name_;
  std::chrono::milliseconds limit_;
};

} // namespace ombrelune::keys
