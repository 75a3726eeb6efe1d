// Errors of the Google sign-in; text() is the exact message the interface receives.
#pragma once

#include <string>

namespace ombrelune::google_auth {

// Pairs a kind with a detail. Only Network, Google and Other carry a detail, which text() appends
// after their fixed prefix, and the factories without an argument leave detail empty.
struct GoogleAuthError {
  enum class Kind {
    NotConfigured,
    TimedOut,
    Cancelled,
    FailedCheck,
    Network,
    Google,
    Revoked,
    Other
  };
  Kind kind;
  std::string detail;

  static GoogleAuthError not_configured() { return {Kind::NotConfigured, {}}; }
  static GoogleAuthError timed_out() { return {Kind::TimedOut, {}}; }
  static GoogleAuthError cancelled() { return {Kind::Cancelled, {}}; }
  static GoogleAuthError failed_check() { return {Kind::FailedCheck, {}}; }
  static GoogleAuthError network(std::string d) { return {Kind::Network, std::move(d)}; }
  static GoogleAuthError google(std::string d) { return {Kind::Google, std::move(d)}; }
  static GoogleAuthError revoked() { return {Kind::Revoked, {}}; }
  static GoogleAuthError other(std::string d) { return {Kind::Other, std::move(d)}; }

  // For example, network("timeout").text() gives "ошибка сети: timeout", and kinds without a
  // detail ignore that field. The Revoked text begins with "revoked:".
  [[nodiscard]] std::string text() const {
    switch (kind) {
    case Kind::NotConfigured: return "вход не настроен: нет ID клиента Google";
    case Kind::TimedOut: return "время ожидания входа истекло";
    case Kind::Cancelled: return "вход отменён";
    case Kind::FailedCheck: return "ответ Google не прошёл проверку";
    case Kind::Network: return "ошибка сети: " + detail;
    case Kind::Google: return "Google вернул ошибку: " + detail;
    case Kind::Revoked: return "revoked: доступ к Google отозван";
    case Kind::Other: return "ошибка: " + detail;
    }
    // This line is reached only if kind holds a value outside the enumerators, because the switch
    // covers all eight.
    return detail;
  }
};

} // namespace ombrelune::google_auth
