// The key-store commands: session_*, device_key_*, sync_key_*.
#pragma once

#include <functional>
#include <vector>

#include "commands/registry.h"
#include "keys/key_store.h"

namespace ombrelune::keys {

/// `close_database` runs before session_clear removes the session. `store` must outlive the
/// commands.
void append_key_commands(std::vector<commands::Command>& out, KeyStore& store,
                         std::function<void()> close_database);

} // namespace ombrelune::keys
