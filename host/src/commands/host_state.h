// Everything the host commands share. Lives for the whole process.
#pragma once

#include "db/db_state.h"

namespace ombrelune::commands {

struct HostState {
  db::DbState db;
};

} // namespace ombrelune::commands
