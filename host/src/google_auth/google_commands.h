#pragma once

#include <vector>

#include "commands/host_state.h"
#include "commands/registry.h"

namespace ombrelune::google_auth {

void append_google_commands(std::vector<commands::Command>& out, commands::HostState& state);

} // namespace ombrelune::google_auth
