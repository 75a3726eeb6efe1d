// Account resolution, the one place that joins the data folder, the account tag, the account's
// files and its database key.
#pragma once

#include <string>

#include "db/account.h"
#include "keys/key_store.h"
#include "util/paths.h"

namespace ombrelune::root {

/// Folder → tag → files → key, as `need` asks. Calls the key store: never while
/// DbState::mutex is held.
Result<db::Account, std::string> resolve_account(const paths::AppDirFn& app_dir,
                                                 keys::KeyStore& store,
                                                 const std::string& google_sub, db::KeyNeed need);

/// Removes the account's database key, calendar grant and sync key, the device key and the
/// session.
Result<void, std::string> forget_account(keys::KeyStore& store, const std::string& google_sub);

} // namespace ombrelune::root
