/*
 * Collects the command lists of the database, key, transfer and Google modules into one vector,
 * then moves each command into the registry. It stops at the first add that fails.
 */
#include "root/host_commands.h"

#include "db/db_commands.h"
#include "db/lifecycle.h"
#include "google_auth/google_commands.h"
#include "keys/key_commands.h"
#include "transfer/transfer_commands.h"

namespace ombrelune::root {

Result<void, std::string> register_host_commands(commands::Registry& registry, HostState& state) {
  std::vector<commands::Command> all;
  db::append_db_commands(all, state.db);
  // The close callback holds a pointer to state.db, which is why `state` must outlive the
  // registry.
  keys::append_key_commands(all, state.keys, [db = &state.db] { db::close_database(*db); });
  transfer::append_transfer_commands(all, state.db);
  google_auth::append_google_commands(all, state.keys);
  for (auto& c : all) {
    // Commands added before a failure stay registered.
    if (auto r = registry.add(std::move(c)); !r) return make_err(r.error());
  }
  return {};
}

} // namespace ombrelune::root
