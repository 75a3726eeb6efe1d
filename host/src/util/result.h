// Result<T, E>: a value or an error, for code paths that must not throw across C callbacks.
#pragma once

#include <utility>
#include <variant>

namespace ombrelune {

template <class E> struct Err { E error; };

template <class E> Err<std::decay_t<E>> make_err(E&& e) {
  return Err<std::decay_t<E>>{std::forward<E>(e)};
}

template <class T, class E> class [[nodiscard]] Result {
public:
  Result(T value)
      : v_(std::in_place_index<0>, std::move(value)) {
  } // NOLINT(google-explicit-constructor): returned by value like std::expected
  Result(Err<E> e)
      : v_(std::in_place_index<1>, std::move(e.error)) {} // NOLINT(google-explicit-constructor)

  bool ok() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

private:
  std::variant<T, E> v_;
};

template <class E> class [[nodiscard]] Result<void, E> {
public:
  Result() = default;
  Result(Err<E> e) : err_(std::move(e.error)), ok_(false) {} // NOLINT(google-explicit-constructor)

  bool ok() const noexcept { return ok_; }
  explicit operator bool() const noexcept { return ok_; }
  const E& error() const& { return err_; }
  E&& error() && { return std::move(err_); }

private:
  E err_{};
  bool ok_ = true;
};

} // namespace ombrelune
