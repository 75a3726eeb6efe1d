// Errors of the updater; text() is the exact message the interface receives.
#pragma once

#include <string>

namespace ombrelune::updater {

namespace updater_text {
// Each prefix ending in ": " is followed directly by the detail in text(); the texts without one
// are whole messages.
inline constexpr const char* kCheckFailed = "не удалось проверить обновления: ";
inline constexpr const char* kNoKey = "проверка обновлений не настроена в этой сборке";
inline constexpr const char* kNothingToInstall = "нет доступного обновления";
inline constexpr const char* kDownloadFailed = "не удалось скачать обновление: ";
inline constexpr const char* kBadSignature =
    "подпись обновления не прошла проверку — обновление не установлено";
// Ends in a space because text() appends the folder and then the package-manager sentence, e.g.
// "/usr/bin" lands between the two.
inline constexpr const char* kNotWritable = "нет прав на запись в папку программы ";
inline constexpr const char* kUsePackageManager =
    ". Обновите Ombrelune через системный менеджер пакетов.";
inline constexpr const char* kWriteFailed = "не удалось установить обновление: ";
} // namespace updater_text

// Carries a kind and one detail string; the static makers fill the detail only for the kinds whose
// message needs it.
struct UpdaterError {
  enum class Kind {
    NoKey,
    CheckFailed,
    NothingToInstall,
    DownloadFailed,
    BadSignature,
    NotWritable,
    WriteFailed
  };
  Kind kind;
  std::string detail; // the reason, or for NotWritable the folder

  static UpdaterError no_key() { return {Kind::NoKey, {}}; }
  static UpdaterError check_failed(std::string d) { return {Kind::CheckFailed, std::move(d)}; }
  static UpdaterError nothing_to_install() { return {Kind::NothingToInstall, {}}; }
  static UpdaterError download_failed(std::string d) {
    return {Kind::DownloadFailed, std::move(d)};
  }
  static UpdaterError bad_signature() { return {Kind::BadSignature, {}}; }
  static UpdaterError not_writable(std::string dir) { return {Kind::NotWritable, std::move(dir)}; }
  static UpdaterError write_failed(std::string d) { return {Kind::WriteFailed, std::move(d)}; }

  // Builds the message by joining a fixed text with detail; NoKey, NothingToInstall and
  // BadSignature ignore detail entirely.
  std::string text() const {
    using namespace updater_text;
    switch (kind) {
    case Kind::NoKey: return kNoKey;
    case Kind::CheckFailed: return kCheckFailed + detail;
    case Kind::NothingToInstall: return kNothingToInstall;
    case Kind::DownloadFailed: return kDownloadFailed + detail;
    case Kind::BadSignature: return kBadSignature;
    case Kind::NotWritable: return kNotWritable + detail + kUsePackageManager;
    case Kind::WriteFailed: return kWriteFailed + detail;
    }
    // Reached only for a kind value outside the enumerators, and then the detail alone is
    // returned.
    return detail;
  }
};

} // namespace ombrelune::updater
