#pragma once

#include <vector>

#include "commands/host_state.h"
#include "commands/registry.h"

namespace ombrelune::transfer {

void append_transfer_commands(std::vector<commands::Command>& out, commands::HostState& state);

} // namespace ombrelune::transfer
