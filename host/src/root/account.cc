/*
 * Resolves an account from its Google subject: it derives the account tag, locates the account's
 * files in the data folder and, as `need` asks, reads or creates the database key through the key
 * store. forget_account removes the key-store entries tied to that account, along with the device
 * key and the session.
 */
#include "root/account.h"

#include <system_error>

#include "util/account_tag.h"
#include "util/file_io.h"

namespace ombrelune::root {

namespace {
constexpr const char* kNoDataFolder = "не найдена папка данных приложения: нет домашней папки";
} // namespace

Result<db::Account, std::string> resolve_account(const paths::AppDirFn& app_dir,
                                                 keys::KeyStore& store,
                                                 const std::string& google_sub, db::KeyNeed need) {
  auto app = app_dir();
  if (!app) return make_err(std::string(kNoDataFolder));
  const std::string tag = util::account_tag(google_sub);
  // The result of ensure_private_dir is ignored, so a folder it cannot prepare does not stop
  // resolution.
  if (need != db::KeyNeed::None) (void)ensure_private_dir(*app); // folders of older installs
  db::Account account;
  account.files = db::account_files(*app, tag);
  std::error_code ec;
  account.database_existed = std::filesystem::exists(account.files.database, ec);
  // With KeyNeed::None the key store is never called and the account has no key.
  if (need == db::KeyNeed::None) return account;

  // KeyNeed::New skips the read and always creates a key below.
  if (need != db::KeyNeed::New) {
    auto stored = store.read_db_key(tag);
    if (!stored) return make_err(stored.error().text());
    if (stored.value()) {
      account.key = *stored.value();
      return account;
    }
    // Existing with a database file but no stored key returns the account without a key instead of
    // creating one.
    if (need == db::KeyNeed::Existing && account.database_existed) return account;
  }
  auto made = store.create_db_key(tag);
  if (!made) return make_err(made.error().text());
  account.key = made.value();
  return account;
}

Result<void, std::string> forget_account(keys::KeyStore& store, const std::string& google_sub) {
  const std::string tag = util::account_tag(google_sub);
  // Removal stops at the first failure, and names already removed stay removed.
  for (const std::string& name :
       {keys::db_key_name(tag), keys::google_calendar_name(tag), keys::sync_key_name(tag),
        std::string(keys::kDeviceKeyName), std::string(keys::kSessionName)}) {
    if (auto r = store.remove(name); !r) return make_err(r.error().text());
  }
  return {};
}

} // namespace ombrelune::root
