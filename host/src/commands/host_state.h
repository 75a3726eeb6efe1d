// Everything the host commands share. Lives for the whole process.
//
// Lock order: the key store is never called while db.mutex is held.
#pragma once

#include "db/db_state.h"
#include "db/migrate.h"
#include "keys/key_store.h"
#include "util/paths.h"

namespace ombrelune::commands {

struct HostOptions {
  keys::AppDirFn app_dir = paths::app_data_dir; // where data/, backups/ and secrets.json live
  std::optional<std::string> secret_bus_name;   // tests only: another Secret Service name
  std::chrono::milliseconds secret_limit = std::chrono::seconds(20);
  std::span<const db::Migration> migrations = db::compiled_migrations();
  db::Clock now = [] { return std::chrono::system_clock::now(); };
};

struct HostState {
  HostState() : HostState(HostOptions{}) {}
  explicit HostState(HostOptions options)
      : app_dir(options.app_dir), migrations(options.migrations), now(std::move(options.now)),
        keys(keys::KeyStoreOptions{options.app_dir, std::move(options.secret_bus_name),
                                   options.secret_limit}) {}

  keys::AppDirFn app_dir;
  std::span<const db::Migration> migrations; // the schema steps db_open applies
  db::Clock now;                             // backup stamps and the daily backup's local date
  keys::KeyStore keys;
  db::DbState db;
};

} // namespace ombrelune::commands
