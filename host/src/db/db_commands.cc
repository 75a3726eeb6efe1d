#include "db/db_commands.h"

#include "db/db_error.h"

namespace ombrelune::db {

using commands::ArgType;
using commands::Json;
using commands::Reply;

namespace {

// Until the store lands every connection command answers as with no database open.
Reply with_open_db(commands::HostState& state, std::string_view name) {
  std::lock_guard lock(state.db.mutex);
  if (!state.db.open) return make_err(DbError::not_open().text());
  return commands::not_available(name);
}

}  // namespace

void append_db_commands(std::vector<commands::Command>& out, commands::HostState& state) {
  auto* s = &state;
  auto needs_db = [s](std::string name) {
    return [s, name](const Json&) { return with_open_db(*s, name); };
  };
  auto unavailable = [](std::string name) {
    return [name](const Json&) { return commands::not_available(name); };
  };
  out.push_back(commands::main_command("db_open", {{"googleSub", ArgType::String}}, unavailable("db_open")));
  out.push_back(commands::main_command("db_start_over", {{"googleSub", ArgType::String}}, unavailable("db_start_over")));
  out.push_back(commands::main_command("db_close", {}, [](const Json&) -> Reply { return Json(nullptr); }));
  out.push_back(commands::main_command("db_backup", {{"reason", ArgType::String}}, needs_db("db_backup")));
  out.push_back(commands::main_command("db_query", {{"sql", ArgType::String}, {"params", ArgType::Array, true}}, needs_db("db_query")));
  out.push_back(commands::main_command("db_execute", {{"sql", ArgType::String}, {"params", ArgType::Array, true}}, needs_db("db_execute")));
  out.push_back(commands::main_command("db_batch", {{"statements", ArgType::Statements}}, needs_db("db_batch")));
  out.push_back(commands::main_command("account_delete_local", {{"googleSub", ArgType::String}}, unavailable("account_delete_local")));
}

}  // namespace ombrelune::db
