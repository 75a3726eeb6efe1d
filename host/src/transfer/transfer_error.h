// Errors of export and import; text() is the exact message the interface receives.
#pragma once

#include <string>

#include "db/db_error.h"

namespace ombrelune::transfer {

// Appears in the PasswordTooShort text, which reads "пароль должен быть не короче 8 символов".
inline constexpr int kMinPasswordLength = 8;

// A kind plus a detail: the first five factories leave detail empty, and the last four carry text
// that text() appends after a fixed prefix.
struct TransferError {
  enum class Kind {
    PasswordTooShort,
    NotAnExport,
    BadPassword,
    TooNew,
    Crypto,
    Database,
    Sqlite,
    FileSystem,
    Archive
  };
  Kind kind;
  std::string detail;

  static TransferError password_too_short() { return {Kind::PasswordTooShort, {}}; }
  static TransferError not_an_export() { return {Kind::NotAnExport, {}}; }
  static TransferError bad_password() { return {Kind::BadPassword, {}}; }
  static TransferError too_new() { return {Kind::TooNew, {}}; }
  static TransferError crypto() { return {Kind::Crypto, {}}; }
  // Stores the DbError's full message, so the result nests it after "ошибка БД: ".
  static TransferError database(const db::DbError& e) { return {Kind::Database, e.text()}; }
  static TransferError sqlite(std::string d) { return {Kind::Sqlite, std::move(d)}; }
  static TransferError file_system(std::string d) { return {Kind::FileSystem, std::move(d)}; }
  static TransferError archive(std::string d) { return {Kind::Archive, std::move(d)}; }

  std::string text() const {
    switch (kind) {
    case Kind::PasswordTooShort:
      return "пароль должен быть не короче " + std::to_string(kMinPasswordLength) + " символов";
    case Kind::NotAnExport: return "это не файл экспорта Ombrel";
    case Kind::BadPassword: return "неверный пароль или файл повреждён";
    case Kind::TooNew: return "файл создан более новой версией приложения — обновите приложение";
    case Kind::Crypto: return "ошибка шифрования";
    case Kind::Database: return "ошибка БД: " + detail;
    case Kind::Sqlite: return "ошибка SQLite: " + detail;
    case Kind::FileSystem: return "ошибка файловой системы: " + detail;
    case Kind::Archive: return "ошибка архива: " + detail;
    }
    // Reached only for a kind value outside the enumerators, where the bare detail is returned.
    return detail;
  }
};

} // namespace ombrelune::transfer
