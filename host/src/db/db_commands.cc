/*
 * Registers the database commands against one shared DbState. Commands that use the open
 * connection hold state.mutex for the whole call, either through with_open_db or, for db_query's
 * text reply, directly. The lifecycle commands (open, start over, close, delete) call functions
 * that take the lock themselves. Those functions resolve accounts, and the account source must not
 * be called while the lock is held.
 */
#include "db/db_commands.h"

#include "db/backups.h"
#include "db/lifecycle.h"
#include "db/sql_bridge.h"

namespace ombrelune::db {

using commands::ArgType;
using commands::Json;
using commands::Reply;

namespace {

// Runs `fn` on the open connection while holding the slot's lock for the whole use.
template <class Fn> Reply with_open_db(DbState& state, Fn&& fn) {
  std::lock_guard lock(state.mutex);
  // Having no open database is an error reply, not a status.
  if (!state.open) return make_err(DbError::not_open().text());
  Result<Json, DbError> r = fn(*state.open);
  if (!r) return make_err(r.error().text());
  return std::move(r).value();
}

Reply backup_now(DbState& state, const std::string& reason_arg) {
  // The reason is cleaned before the lock, so only file-safe characters reach the backup name.
  const std::string reason = reduce_reason(reason_arg);
  return with_open_db(state, [&](OpenDb& open) -> Result<Json, DbError> {
    // The checkpoint and the copy run under one hold of the lock, so no other command can commit
    // between them and the copy holds every committed change.
    if (auto r = checkpoint(open.connection.get()); !r) return make_err(std::move(r).error());
    auto copy = backup(open.database, open.backups_dir, reason, kManualBackup, state.now());
    if (!copy) return make_err(std::move(copy).error());
    return Json(nullptr);
  });
}

std::string sub_of(const Json& args) {
  return args.at("googleSub").get<std::string>();
}

} // namespace

void append_db_commands(std::vector<commands::Command>& out, DbState& state) {
  // The lambdas keep a pointer to state, so state must outlive the command list.
  auto* s = &state;
  const commands::ArgSpec sub{"googleSub", ArgType::String};
  out.push_back(commands::main_command(
      "db_open", {sub}, [s](const Json& a) { return open_database(*s, sub_of(a)); }));
  out.push_back(commands::main_command("db_start_over", {sub},
                                       [s](const Json& a) { return start_over(*s, sub_of(a)); }));
  out.push_back(commands::main_command("db_close", {}, [s](const Json&) -> Reply {
    close_database(*s);
    return Json(nullptr);
  }));
  out.push_back(
      commands::main_command("db_backup", {{"reason", ArgType::String}}, [s](const Json& a) {
        return backup_now(*s, a.at("reason").get<std::string>());
      }));
  // Rows go out as JSON text written while stepping: large results skip the value tree.
  out.push_back(commands::main_text_command(
      "db_query", {{"sql", ArgType::String}, {"params", ArgType::Array}},
      [s](const Json& a) -> commands::TextReply {
        // Takes the lock itself because this reply is text, which with_open_db does not return.
        std::lock_guard lock(s->mutex);
        if (!s->open) return make_err(DbError::not_open().text());
        auto r = run_query_text(s->open->connection.get(),
                                a.at("sql").get_ref<const std::string&>(), a.at("params"));
        if (!r) return make_err(r.error().text());
        return std::move(r).value();
      }));
  out.push_back(commands::main_command(
      "db_execute", {{"sql", ArgType::String}, {"params", ArgType::Array}}, [s](const Json& a) {
        return with_open_db(*s, [&](OpenDb& open) {
          return run_execute(open.connection.get(), a.at("sql").get_ref<const std::string&>(),
                             a.at("params"));
        });
      }));
  out.push_back(
      commands::main_command("db_batch", {{"statements", ArgType::Statements}}, [s](const Json& a) {
        return with_open_db(
            *s, [&](OpenDb& open) { return run_batch(open.connection.get(), a.at("statements")); });
      }));
  out.push_back(commands::main_command("account_delete_local", {sub}, [s](const Json& a) {
    return delete_local_account(*s, sub_of(a));
  }));
}

} // namespace ombrelune::db
