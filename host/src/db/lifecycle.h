// The database lifecycle commands: db_open, db_start_over, db_close, account_delete_local.
//
// Open-and-migrate runs without DbState::mutex; the lock is taken only to swap the slot, so a
// failed open leaves the previous connection in place. The account source (and so the key
// store) is called only while the lock is not held. Main thread (any single thread) only.
#pragma once

#include <string>

#include "commands/registry.h"
#include "db/db_state.h"

namespace ombrelune::db {

/// Reply: {"status":"ok","created":bool} | {"status":"key_missing"} | {"status":"wrong_key"} |
/// {"status":"migration_failed","message":…}; rejects with a KeyError or DbError text.
commands::Reply open_database(DbState& state, const std::string& google_sub);
/// Closes whatever is open, sets the account's files aside, creates a new key and database.
commands::Reply start_over(DbState& state, const std::string& google_sub);
/// Closes, removes the account's files and backups, then its secrets and the session.
commands::Reply delete_local_account(DbState& state, const std::string& google_sub);
/// Empties the slot; closing an empty slot is not an error.
void close_database(DbState& state);

} // namespace ombrelune::db
