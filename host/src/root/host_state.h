// The composition root's state: the key store and the database slot, wired together. Shared
// by the window and bridge-cli; lives for the whole process.
//
// Lock order: the key store is never called while db.mutex is held.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include "db/db_state.h"
#include "keys/key_store.h"
#include "root/account.h"
#include "util/paths.h"

namespace ombrelune::root {

struct HostOptions {
  paths::AppDirFn app_dir = paths::app_data_dir; // where data/, backups/ and secrets.json live
  std::optional<std::string> secret_bus_name;    // tests only: another Secret Service name
  std::chrono::milliseconds secret_limit = std::chrono::seconds(20);
  std::span<const db::Migration> migrations = db::compiled_migrations();
  db::Clock now = [] { return std::chrono::system_clock::now(); };
};

struct HostState {
  HostState() : HostState(HostOptions{}) {}
  explicit HostState(HostOptions options)
      : app_dir(options.app_dir ? options.app_dir : paths::app_data_dir),
        keys(keys::KeyStoreOptions{options.app_dir, std::move(options.secret_bus_name),
                                   options.secret_limit}) {
    db.migrations = options.migrations;
    db.now = std::move(options.now);
    db.accounts.resolve = [this](const std::string& sub, db::KeyNeed need) {
      return resolve_account(app_dir, keys, sub, need);
    };
    db.accounts.forget = [this](const std::string& sub) { return forget_account(keys, sub); };
  }
  HostState(const HostState&) = delete;
  HostState& operator=(const HostState&) = delete;

  paths::AppDirFn app_dir;
  keys::KeyStore keys;
  db::DbState db;
};

} // namespace ombrelune::root
