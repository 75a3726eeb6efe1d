// The key-store commands: session_*, device_key_*, sync_key_*.
#pragma once

#include <vector>

#include "commands/host_state.h"
#include "commands/registry.h"

namespace ombrelune::keys {

void append_key_commands(std::vector<commands::Command>& out, commands::HostState& state);

} // namespace ombrelune::keys
