/*
 * Declares the function that appends the transfer commands, bound to one DbState.
 */
#pragma once

#include <vector>

#include "commands/registry.h"
#include "db/db_state.h"

namespace ombrelune::transfer {

void append_transfer_commands(std::vector<commands::Command>& out, db::DbState& state);

} // namespace ombrelune::transfer
