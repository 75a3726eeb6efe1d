// An open account database. Owned by DbState; used only while DbState::mutex is held.
#pragma once

#include <filesystem>
#include <string>

#include "db/connection.h"

namespace ombrelune::db {

struct OpenDb {
  std::string google_sub;            // the account the connection belongs to
  std::filesystem::path database;    // data_dir / "ombrel_<tag>.db"
  std::filesystem::path data_dir;    // application data directory / "data"
  std::filesystem::path backups_dir; // application data directory / "backups"
  Connection connection;
};

} // namespace ombrelune::db
