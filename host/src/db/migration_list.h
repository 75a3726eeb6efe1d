// The schema migrations compiled into the executable, in version order.
#pragma once

#include <span>
#include <string_view>

namespace ombrelune::db {

struct Migration {
  int version;
  std::string_view name; // e.g. "0014_sync"
  std::string_view sql;
};

/// Every host/migrations/NNNN_*.sql, ascending by version.
std::span<const Migration> compiled_migrations();

} // namespace ombrelune::db
