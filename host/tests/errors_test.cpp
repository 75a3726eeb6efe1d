/*
 * Checks that each error factory of the database, key store, transfer and Google sign-in modules
 * produces the exact Russian text the interface shows. It also checks how a factory's string
 * argument, or a nested error, is spliced into that text.
 */
#include <gtest/gtest.h>

#include "db/db_error.h"
#include "google_auth/google_auth_error.h"
#include "keys/key_error.h"
#include "transfer/transfer_error.h"

namespace ombrelune {
namespace {

// Each expected string is what the user sees, so any change to an error's wording must be made
// both in the factory and here.
TEST(ErrorCatalogueTest, TextsAreTheInterfaceMessages) {
  using db::DbError;
  using google_auth::GoogleAuthError;
  using keys::KeyError;
  using transfer::TransferError;
  // Each pair is the text a factory built and the text expected. A nested DbError passed to
  // TransferError::database keeps its own text after the transfer prefix, so not_open gives
  // "ошибка БД: база данных не открыта".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {DbError::not_open().text(), "база данных не открыта"},
      {DbError::wrong_key().text(), "неверный ключ или файл повреждён"},
      {DbError::migration("x").text(), "ошибка миграции: x"},
      {DbError::read_only_required().text(), "db_query принимает только запросы на чтение"},
      {DbError::unsupported_parameter().text(), "неподдерживаемый тип параметра"},
      {DbError::sqlite("m").text(), "ошибка SQLite: m"},
      {DbError::file_system("m").text(), "ошибка файловой системы: m"},
      {KeyError::corrupt().text(), "ключ в хранилище повреждён"},
      {KeyError::no_random_bytes().text(), "не удалось получить случайные байты"},
      {KeyError::no_home().text(), "системное хранилище недоступно: не найдена домашняя папка"},
      {TransferError::password_too_short().text(), "пароль должен быть не короче 8 символов"},
      {TransferError::not_an_export().text(), "это не файл экспорта Ombrel"},
      {TransferError::bad_password().text(), "неверный пароль или файл повреждён"},
      {TransferError::too_new().text(),
       "файл создан более новой версией приложения — обновите приложение"},
      {TransferError::crypto().text(), "ошибка шифрования"},
      {TransferError::database(DbError::not_open()).text(), "ошибка БД: база данных не открыта"},
      {TransferError::archive("m").text(), "ошибка архива: m"},
      {GoogleAuthError::not_configured().text(), "вход не настроен: нет ID клиента Google"},
      {GoogleAuthError::timed_out().text(), "время ожидания входа истекло"},
      {GoogleAuthError::cancelled().text(), "вход отменён"},
      {GoogleAuthError::failed_check().text(), "ответ Google не прошёл проверку"},
      {GoogleAuthError::network("d").text(), "ошибка сети: d"},
      {GoogleAuthError::google("d").text(), "Google вернул ошибку: d"},
      {GoogleAuthError::revoked().text(), "revoked: доступ к Google отозван"},
      {GoogleAuthError::other("d").text(), "ошибка: d"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every wrong text, not only the
  // first.
  for (const auto& [actual, expected] : cases)
    EXPECT_EQ(actual, expected);
}

} // namespace
} // namespace ombrelune
