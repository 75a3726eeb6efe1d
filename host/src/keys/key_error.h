// Errors of the key store; text() is the exact message the interface receives.
#pragma once

#include <string>

namespace ombrelune::keys {

struct KeyError {
  enum class Kind { Corrupt, NoRandomBytes, StoreUnavailable };
  Kind kind;
  std::string detail;

  // Corrupt and NoRandomBytes carry an empty detail, which text() ignores.
  static KeyError corrupt() { return {Kind::Corrupt, {}}; }
  static KeyError no_random_bytes() { return {Kind::NoRandomBytes, {}}; }
  static KeyError store_unavailable(std::string d) {
    return {Kind::StoreUnavailable, std::move(d)};
  }
  // Comes out through the StoreUnavailable prefix, followed by its fixed detail.
  static KeyError no_home() { return store_unavailable("не найдена домашняя папка"); }

  std::string text() const {
    switch (kind) {
    case Kind::Corrupt: return "ключ в хранилище повреждён";
    case Kind::NoRandomBytes: return "не удалось получить случайные байты";
    case Kind::StoreUnavailable: return "системное хранилище недоступно: " + detail;
    }
    // Reached only for a kind outside the enumerators; it returns the detail with no prefix.
    return detail;
  }
};

} // namespace ombrelune::keys
