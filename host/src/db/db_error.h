// Errors of the database module; text() is the exact message the interface receives.
#pragma once

#include <string>

namespace ombrelune::db {

// One error shape for the whole module. kind picks the message, and detail carries the underlying
// text for the kinds that embed it (Migration, Sqlite, FileSystem); the other kinds ignore detail.
struct DbError {
  enum class Kind {
    NotOpen,
    WrongKey,
    Migration,
    ReadOnlyRequired,
    UnsupportedParameter,
    Sqlite,
    FileSystem
  };
  Kind kind;
  std::string detail;

  static DbError not_open() { return {Kind::NotOpen, {}}; }
  static DbError wrong_key() { return {Kind::WrongKey, {}}; }
  static DbError migration(std::string d) { return {Kind::Migration, std::move(d)}; }
  static DbError read_only_required() { return {Kind::ReadOnlyRequired, {}}; }
  static DbError unsupported_parameter() { return {Kind::UnsupportedParameter, {}}; }
  static DbError sqlite(std::string d) { return {Kind::Sqlite, std::move(d)}; }
  static DbError file_system(std::string d) { return {Kind::FileSystem, std::move(d)}; }

  std::string text() const {
    switch (kind) {
    case Kind::NotOpen: return "база данных не открыта";
    case Kind::WrongKey: return "неверный ключ или файл повреждён";
    case Kind::Migration: return "ошибка миграции: " + detail;
    case Kind::ReadOnlyRequired: return "db_query принимает только запросы на чтение";
    case Kind::UnsupportedParameter: return "неподдерживаемый тип параметра";
    case Kind::Sqlite: return "ошибка SQLite: " + detail;
    case Kind::FileSystem: return "ошибка файловой системы: " + detail;
    }
    // Reached only for a kind value outside the listed enumerators, and then it returns the bare
    // detail.
    return detail;
  }
};

} // namespace ombrelune::db
