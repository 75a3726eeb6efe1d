/*
 * Tests for the command registry and for the set of host commands. The helper `call` dispatches a
 * command, then spins the default GLib main context until the reply callback fires, so a reply
 * posted later through the main loop is still caught. The fixture registers the host commands into
 * a fresh registry with fresh host state before each test. The RegistryTest cases build their own
 * registries from main_command and async_command handlers.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "commands/registry.h"
#include "root/host_commands.h"

namespace ombrelune::commands {
namespace {

// dispatch may call the callback later from the main loop. Blocking iteration of the default
// context pumps events until out is set.
Reply call(const Registry& r, std::string_view name, const Json& args) {
  std::optional<Reply> out;
  r.dispatch(name, args, [&out](Reply reply) { out.emplace(std::move(reply)); });
  while (!out)
    g_main_context_iteration(nullptr, TRUE);
  return std::move(*out);
}

class HostCommandsTest : public ::testing::Test {
protected:
  // If registration fails, for example on a duplicate name, setup fails.
  void SetUp() override { ASSERT_TRUE(root::register_host_commands(registry, state)); }
  root::HostState state;
  Registry registry;
};

TEST_F(HostCommandsTest, EveryCommandOfTheSurfaceIsRegistered) {
  const std::vector<std::string> expected = {"account_delete_local",
                                             "data_export_encrypted",
                                             "data_export_open",
                                             "data_import",
                                             "db_backup",
                                             "db_batch",
                                             "db_close",
                                             "db_execute",
                                             "db_open",
                                             "db_query",
                                             "db_start_over",
                                             "device_key_get",
                                             "device_key_set",
                                             "file_save",
                                             "gcal_connect",
                                             "gcal_disconnect",
                                             "gcal_token",
                                             "google_sign_in",
                                             "google_sign_in_cancel",
                                             "session_clear",
                                             "session_get",
                                             "session_set",
                                             "sync_key_delete",
                                             "sync_key_get",
                                             "sync_key_set"};
  // The expected list is alphabetical, so names() must return the names in that order.
  EXPECT_EQ(registry.names(), expected);
}

TEST_F(HostCommandsTest, RejectsUndecodableArgumentsBeforeTheCommandRuns) {
  // Each case breaks one argument rule. The rejection names the command and the argument, and
  // comes back before the handler runs.
  struct Case {
    const char* command;
    Json args;
    const char* expected;
  };
  // The cases cover a wrong type, a missing argument, a malformed array element, a non-boolean, a
  // session object without device_id, arguments that are not an object, and an unknown command.
  const std::vector<Case> cases = {
      {"db_query",
       {{"sql", 1}, {"params", Json::array()}},
       "команда db_query: аргумент «sql» должен быть: строка"},
      {"db_query", {{"params", Json::array()}}, "команда db_query: нет аргумента «sql»"},
      {"db_query",
       {{"sql", "select 1"}, {"params", "x"}},
       "команда db_query: аргумент «params» должен быть: массив"},
      {"db_batch",
       {{"statements", Json::array({{{"sql", 5}}})}},
       "команда db_batch: аргумент «statements» должен быть: массив объектов {sql, params}"},
      {"data_import",
       {{"googleSub", "a"}, {"path", "/x"}, {"password", "p"}, {"allowOtherAccount", "yes"}},
       "команда data_import: аргумент «allowOtherAccount» должен быть: логическое значение"},
      {"session_set",
       {{"session", {{"google_sub", "a"}, {"refresh_token", "r"}}}},
       "команда session_set: аргумент «session» должен быть: объект сессии с google_sub, "
       "refresh_token и device_id"},
      {"db_open", Json::array(), "команда db_open: аргументы должны быть объектом"},
      {"no_such_command", Json::object(), "неизвестная команда: no_such_command"},
  };
  for (const auto& c : cases) {
    Reply r = call(registry, c.command, c.args);
    ASSERT_FALSE(r) << c.command;
    EXPECT_EQ(r.error(), c.expected);
  }
}

TEST_F(HostCommandsTest, DatabaseCommandsRejectWhileNoDatabaseIsOpen) {
  // With no db_open, each database command gets the same not-open rejection, even an empty batch.
  const std::vector<std::pair<const char*, Json>> cases = {
      {"db_query", {{"sql", "select 1"}, {"params", Json::array()}}},
      {"db_execute", {{"sql", "create table t(x)"}, {"params", Json::array()}}},
      {"db_batch", {{"statements", Json::array()}}},
      {"db_backup", {{"reason", "manual"}}},
  };
  for (const auto& [name, args] : cases) {
    Reply r = call(registry, name, args);
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error(), "база данных не открыта") << name;
  }
}

TEST(RegistryTest, DuplicateNameIsAnError) {
  Registry r;
  auto ok = [](const Json&) -> Reply { return Json(nullptr); };
  ASSERT_TRUE(r.add(main_command("x", {}, ok)));
  // A second add under the same name fails and reports the name.
  auto again = r.add(main_command("x", {}, ok));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "команда зарегистрирована дважды: x");
}

TEST(RegistryTest, AsyncCommandsRunOffTheCallingThreadAndReplyOnIt) {
  Registry r;
  const auto caller = std::this_thread::get_id();
  std::thread::id ran_on;
  // The handler records the thread it ran on and doubles n, which is declared as an integer
  // argument.
  ASSERT_TRUE(r.add(async_command("work", {{"n", ArgType::Integer}}, [&](const Json& a) -> Reply {
    ran_on = std::this_thread::get_id();
    return Json(a["n"].get<int>() * 2);
  })));
  std::optional<Reply> out;
  std::thread::id replied_on;
  r.dispatch("work", {{"n", 21}}, [&](Reply reply) {
    replied_on = std::this_thread::get_id();
    out.emplace(std::move(reply));
  });
  // Replies come through the main context, so pumping it here runs the callback on this thread.
  while (!out)
    g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(*out);
  EXPECT_EQ(out->value(), 42);
  // The handler ran on another thread, but the reply callback ran on the caller's.
  EXPECT_NE(ran_on, caller);
  EXPECT_EQ(replied_on, caller);
}

TEST(RegistryTest, AThrowingHandlerBecomesARejection) {
  Registry r;
  // The handler's exception is caught, and its text becomes a rejection with a prefix.
  ASSERT_TRUE(r.add(
      main_command("boom", {}, [](const Json&) -> Reply { throw std::runtime_error("bad"); })));
  Reply reply = call(r, "boom", Json());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "ошибка: bad");
}

TEST(RegistryTest, OptionalArgumentsMayBeMissingOrNull) {
  Registry r;
  ASSERT_TRUE(
      r.add(main_command("opt", {{"title", ArgType::String, true}},
                         [](const Json& a) -> Reply { return Json(a.contains("title")); })));
  // A missing title and a null title both pass validation, and a wrong type is still rejected.
  // These checks test whether the Reply succeeded, not the boolean it carries.
  EXPECT_TRUE(call(r, "opt", Json()));
  EXPECT_TRUE(call(r, "opt", {{"title", nullptr}}));
  EXPECT_FALSE(call(r, "opt", {{"title", 3}}));
}

} // namespace
} // namespace ombrelune::commands
