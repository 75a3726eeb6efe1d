// The managed open-database slot shared by every database command.
//
// Invariant: whoever touches `open` holds `mutex` for the whole use of the connection, so
// statements of different commands never interleave. The key store is never called while
// `mutex` is held.
#pragma once

#include <memory>
#include <mutex>

#include "db/open_db.h"

namespace ombrelune::db {

struct DbState {
  std::mutex mutex;
  std::unique_ptr<OpenDb> open; // empty until db_open succeeds
};

} // namespace ombrelune::db
