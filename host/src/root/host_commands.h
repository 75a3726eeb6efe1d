// Registers every host command (database, keys, transfer, Google) into one registry.
#pragma once

#include "commands/registry.h"
#include "root/host_state.h"

namespace ombrelune::root {

/// Fails iff a name is registered twice. `state` must outlive the registry.
Result<void, std::string> register_host_commands(commands::Registry& registry, HostState& state);

} // namespace ombrelune::root
