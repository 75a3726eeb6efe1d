/*
 * Keeps the command table and runs every call through one path: look up the name, check the
 * arguments against the declared types, then run the handler on the main thread, on a detached
 * worker or through a deferred start. A Sink holds the caller's callback and converts between
 * value and JSON-text replies, whichever form the command produced and the caller wanted. Handler
 * exceptions become error replies. Worker replies come back to the default main context through
 * post_to_main.
 */
#include "commands/registry.h"

#include <glib.h>

#include <exception>
#include <thread>

namespace ombrelune::commands {

namespace {

const char* type_name(ArgType t) {
  switch (t) {
  case ArgType::String: return "строка";
  case ArgType::Bool: return "логическое значение";
  case ArgType::Integer: return "целое число";
  case ArgType::Array: return "массив";
  case ArgType::Object: return "объект";
  case ArgType::Statements: return "массив объектов {sql, params}";
  case ArgType::Session: return "объект сессии с google_sub, refresh_token и device_id";
  case ArgType::StringOrNull: return "строка или null";
  }
  return "";
}

bool is_optional_text(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() || it->is_string();
}

// Statements needs every element to be an object with a string sql and an array params; an empty
// array passes. Session needs three string keys, while email and name may be absent, null or a
// string.
bool matches(ArgType t, const Json& v) {
  switch (t) {
  case ArgType::String: return v.is_string();
  case ArgType::Bool: return v.is_boolean();
  case ArgType::Integer: return v.is_number_integer();
  case ArgType::Array: return v.is_array();
  case ArgType::Object: return v.is_object();
  case ArgType::StringOrNull: return v.is_string() || v.is_null();
  case ArgType::Statements:
    if (!v.is_array()) return false;
    for (const auto& s : v) {
      if (!s.is_object()) return false;
      auto sql = s.find("sql");
      if (sql == s.end() || !sql->is_string()) return false;
      auto params = s.find("params");
      if (params == s.end() || !params->is_array()) return false;
    }
    return true;
  case ArgType::Session:
    if (!v.is_object()) return false;
    for (const char* key : {"google_sub", "refresh_token", "device_id"}) {
      auto it = v.find(key);
      if (it == v.end() || !it->is_string()) return false;
    }
    return is_optional_text(v, "email") && is_optional_text(v, "name");
  }
  return false;
}

// Turns anything a handler throws into an error reply. It uses the exception's text for a
// std::exception and the command's name otherwise.
template <class R, class Fn> R guarded(const Command& c, Fn&& fn) {
  try {
    return fn();
  } catch (const std::exception& e) {
    return make_err(std::string("ошибка: ") + e.what());
  } catch (...) {
    return make_err(std::string("ошибка: непредвиденный сбой команды ") + c.name);
  }
}

TextReply to_text(const Reply& r) {
  if (!r) return make_err(r.error());
  // Compact output that keeps non-ASCII as UTF-8. Invalid UTF-8 in a string is replaced instead of
  // making dump throw.
  return r.value().dump(-1, ' ', false, Json::error_handler_t::replace);
}

Reply to_value(TextReply r) {
  if (!r) return make_err(std::move(r).error());
  // A text reply that is not JSON becomes an error reply for a caller that wants a value.
  Json value = Json::parse(r.value(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return make_err(std::string("ошибка: ответ команды не является JSON"));
  return value;
}

} // namespace

std::string check_args(std::string_view command, const std::vector<ArgSpec>& specs,
                       const Json& args) {
  // Null arguments count as an empty object, so only required specs can fail.
  if (!args.is_null() && !args.is_object()) {
    return "команда " + std::string(command) + ": аргументы должны быть объектом";
  }
  for (const auto& spec : specs) {
    const bool present = args.is_object() && args.contains(spec.name);
    if (!present) {
      if (spec.optional) continue;
      return "команда " + std::string(command) + ": нет аргумента «" + spec.name + "»";
    }
    const Json& v = args.at(spec.name);
    // An optional argument given as null counts as absent. A required one given as null must still
    // match its type.
    if (spec.optional && v.is_null()) continue;
    if (!matches(spec.type, v)) {
      return "команда " + std::string(command) + ": аргумент «" + spec.name +
             "» должен быть: " + type_name(spec.type);
    }
  }
  return {};
}

Result<void, std::string> Registry::add(Command command) {
  if (commands_.contains(command.name)) {
    return make_err("команда зарегистрирована дважды: " + command.name);
  }
  auto name = command.name;
  // Stored through shared_ptr so that a running call keeps its own reference to the command.
  commands_.emplace(std::move(name), std::make_shared<const Command>(std::move(command)));
  return {};
}

const Command* Registry::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second.get();
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  out.reserve(commands_.size());
  for (const auto& [name, _] : commands_)
    out.push_back(name);
  return out;
}

// Where a call's answer goes: a value callback or a text callback (exactly one is set), fed
// with whichever form the command produced.
struct Registry::Sink {
  Respond value;
  RespondText text;

  // A value reply to a text caller is serialized with to_text, and a text reply to a value caller
  // is parsed with to_value.
  void operator()(Reply r) const {
    if (value) {
      value(std::move(r));
    } else {
      text(to_text(r));
    }
  }
  void operator()(TextReply r) const {
    if (text) {
      text(std::move(r));
    } else {
      value(to_value(std::move(r)));
    }
  }
};

void Registry::dispatch(std::string_view name, const Json& args, Respond respond) const {
  run(name, args, Sink{std::move(respond), {}});
}

void Registry::dispatch_text(std::string_view name, const Json& args, RespondText respond) const {
  run(name, args, Sink{{}, std::move(respond)});
}

void Registry::run(std::string_view name, const Json& args, Sink sink) const {
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    sink(Reply(make_err("неизвестная команда: " + std::string(name))));
    return;
  }
  std::shared_ptr<const Command> command = it->second;
  if (auto problem = check_args(name, command->args, args); !problem.empty()) {
    sink(Reply(make_err(std::move(problem))));
    return;
  }
  // A call with null arguments hands the handler an empty object.
  static const Json kNoArgs = Json::object();
  const Json& normalized = args.is_null() ? kNoArgs : args;
  // Runs the command on the calling thread; the answer is handed to `deliver`.
  auto execute = [command](const Json& a, auto&& deliver) {
    if (command->run_text) {
      deliver(guarded<TextReply>(*command, [&] { return command->run_text(a); }));
    } else {
      deliver(guarded<Reply>(*command, [&] { return command->run(a); }));
    }
  };
  switch (command->runs_on) {
  case RunsOn::Main: execute(normalized, [&sink](auto r) { sink(std::move(r)); }); return;
  case RunsOn::Async:
    // The worker gets its own copy of the arguments, because the caller's reference may not
    // outlive the call. The detached thread holds the command through execute's shared_ptr.
    std::thread([execute, a = Json(normalized), sink = std::move(sink)]() mutable {
      execute(a, [&sink](auto r) {
        // The reply is boxed so that copies of the posted closure share it. The sink runs later on
        // the main context.
        auto reply = std::make_shared<decltype(r)>(std::move(r));
        post_to_main([reply, sink = std::move(sink)]() { sink(std::move(*reply)); });
      });
    }).detach();
    return;
  // start gets a Respond that forwards to the sink, so a deferred command answers in value form
  // whichever transport made the call.
  case RunsOn::Deferred: try { command->start(normalized, [sink](Reply r) { sink(std::move(r)); });
    } catch (const std::exception& e) {
      // The command owns answering from here.
      g_warning("command %s failed to start: %s", command->name.c_str(), e.what());
    }
    return;
  }
}

void post_to_main(std::function<void()> fn) {
  // Always through a source on the default context: g_main_context_invoke() would run the
  // callback right here on the worker whenever the main thread is not iterating at that moment.
  auto* boxed = new std::function<void()>(std::move(fn));
  // The idle source runs the callback once, at default priority, on a later main-loop iteration,
  // and is then removed. The destroy notify frees the boxed function.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto* f = static_cast<std::function<void()>*>(data);
        // Exceptions stop here because GLib's C code is the caller.
        try {
          (*f)();
        } catch (...) {
          g_warning("a reply callback threw");
        }
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

} // namespace ombrelune::commands
