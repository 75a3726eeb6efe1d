// Where an account's files live under the application data directory.
#pragma once

#include <filesystem>
#include <string>

namespace ombrelune::db {

struct AccountFiles {
  std::filesystem::path data_dir;    // <app>/data
  std::filesystem::path backups_dir; // <app>/backups
  std::filesystem::path database;    // <app>/data/ombrel_<tag>.db
  std::string stem;                  // "ombrel_<tag>"
};

/// The files of the account whose tag is `tag` (see util::account_tag).
inline AccountFiles account_files(const std::filesystem::path& app_dir, const std::string& tag) {
  AccountFiles f;
  f.data_dir = app_dir / "data";
  f.backups_dir = app_dir / "backups";
  f.stem = "ombrel_" + tag;
  f.database = f.data_dir / (f.stem + ".db");
  return f;
}

} // namespace ombrelune::db
