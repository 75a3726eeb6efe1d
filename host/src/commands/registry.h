// The one table of named commands and the dispatcher in front of it.
//
// The dispatcher alone decodes arguments: a call whose arguments do not match the declared
// types is rejected before the handler runs. Replies are delivered through a Respond callback,
// which is always invoked exactly once and always on the thread running the default GLib main
// context (the UI thread in the app, the main thread in bridge-cli).
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace ombrelune::commands {

using Json = nlohmann::json;
using Reply = Result<Json, std::string>;
using Respond = std::function<void(Reply)>;
/// A reply as JSON text, or the rejection text.
using TextReply = Result<std::string, std::string>;
using RespondText = std::function<void(TextReply)>;

enum class ArgType { String, Bool, Integer, Array, Object, Statements, Session, StringOrNull };

struct ArgSpec {
  std::string name;
  ArgType type;
  bool optional = false;
};

enum class RunsOn {
  Main,     // run() on the main thread, reply at once
  Async,    // run() on a worker thread, reply through the main loop
  Deferred, // start() on the main thread; it answers later through Respond (dialogs)
};

struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  RunsOn runs_on = RunsOn::Main;
  std::function<Reply(const Json& args)> run;
  std::function<void(const Json& args, Respond respond)> start;
  /// Set instead of `run` by a Main or Async command that writes its reply's JSON text itself,
  /// so a large reply never becomes a value tree on the way to a transport.
  std::function<TextReply(const Json& args)> run_text;
};

/// Returns the bridge's own rejection text iff `args` does not decode into `specs`.
std::string check_args(std::string_view command, const std::vector<ArgSpec>& specs,
                       const Json& args);

class Registry {
public:
  /// Fails iff a command of that name is already registered.
  Result<void, std::string> add(Command command);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

  /// Decodes and runs a call. `args` may be null (no arguments). Never throws.
  void dispatch(std::string_view name, const Json& args, Respond respond) const;
  /// dispatch() for a transport: the reply arrives as the JSON text of the value dispatch()
  /// would give.
  void dispatch_text(std::string_view name, const Json& args, RespondText respond) const;

private:
  struct Sink;
  void run(std::string_view name, const Json& args, Sink sink) const;

  std::map<std::string, std::shared_ptr<const Command>, std::less<>> commands_;
};

/// Runs `fn` on the default main context (from any thread).
void post_to_main(std::function<void()> fn);

} // namespace ombrelune::commands

namespace ombrelune::commands {

inline Command main_command(std::string name, std::vector<ArgSpec> args,
                            std::function<Reply(const Json&)> run) {
  return Command{std::move(name), std::move(args), RunsOn::Main, std::move(run), {}, {}};
}

inline Command async_command(std::string name, std::vector<ArgSpec> args,
                             std::function<Reply(const Json&)> run) {
  return Command{std::move(name), std::move(args), RunsOn::Async, std::move(run), {}, {}};
}

inline Command main_text_command(std::string name, std::vector<ArgSpec> args,
                                 std::function<TextReply(const Json&)> run_text) {
  Command c{std::move(name), std::move(args), RunsOn::Main, {}, {}, {}};
  c.run_text = std::move(run_text);
  return c;
}

inline Command deferred_command(std::string name, std::vector<ArgSpec> args,
                                std::function<void(const Json&, Respond)> start) {
  return Command{std::move(name), std::move(args), RunsOn::Deferred, {}, std::move(start), {}};
}

/// The rejection of a command whose feature has not been built into this version.
inline Reply not_available(std::string_view name) {
  return make_err("команда пока недоступна в этой версии: " + std::string(name));
}

} // namespace ombrelune::commands
