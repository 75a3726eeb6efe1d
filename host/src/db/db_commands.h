// The database commands: lifecycle, backups and the SQL bridge.
#pragma once

#include <vector>

#include "commands/registry.h"
#include "db/db_state.h"

namespace ombrelune::db {

void append_db_commands(std::vector<commands::Command>& out, DbState& state);

} // namespace ombrelune::db
