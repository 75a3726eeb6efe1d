// Registers every host command (database, keys, transfer, Google) into one registry.
#pragma once

#include "commands/host_state.h"
#include "commands/registry.h"

namespace ombrelune::commands {

/// Fails iff a name is registered twice.
Result<void, std::string> register_host_commands(Registry& registry, HostState& state);

} // namespace ombrelune::commands
