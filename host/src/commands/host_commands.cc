/*
 * Gathers the command lists of the database, key, transfer and Google modules into one vector,
 * then adds them to the registry in that order. It stops at the first duplicate name, and the
 * commands added before it stay registered.
 */
#include "commands/host_commands.h"

#include "db/db_commands.h"
#include "google_auth/google_commands.h"
#include "keys/key_commands.h"
#include "transfer/transfer_commands.h"

namespace ombrelune::commands {

Result<void, std::string> register_host_commands(Registry& registry, HostState& state) {
  std::vector<Command> all;
  db::append_db_commands(all, state);
  keys::append_key_commands(all, state);
  transfer::append_transfer_commands(all, state);
  google_auth::append_google_commands(all, state);
  for (auto& c : all) {
    if (auto r = registry.add(std::move(c)); !r) return make_err(r.error());
  }
  return {};
}

} // namespace ombrelune::commands
