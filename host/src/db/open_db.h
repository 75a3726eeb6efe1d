// An open account database. Owned by DbState; used only while DbState::mutex is held.
#pragma once

#include <string>

namespace ombrelune::db {

struct OpenDb {
  std::string google_sub;  // the account the connection belongs to
};

}  // namespace ombrelune::db
