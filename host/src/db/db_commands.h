// The database commands: lifecycle, backups and the SQL bridge.
#pragma once

#include <vector>

#include "commands/host_state.h"
#include "commands/registry.h"

namespace ombrelune::db {

void append_db_commands(std::vector<commands::Command>& out, commands::HostState& state);

} // namespace ombrelune::db
