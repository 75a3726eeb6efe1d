// bridge-cli: the host's command dispatcher without a window. Reads one JSON object per line
// ({"cmd": "...", "args": {...}}) and writes one line per call, in order: {"ok": reply} or
// {"err": "text"}. Used by interface integration tests and scripts to run real SQL on real files.
#include <glib.h>

#include <iostream>
#include <optional>
#include <string>

#include "commands/call_json.h"
#include "root/host_commands.h"

namespace {

using ombrelune::commands::Json;
using ombrelune::commands::TextReply;

// The output of one call, without the newline: {"ok": reply} or {"err": text}.
std::string run_line(const ombrelune::commands::Registry& registry, const std::string& line) {
  const auto dump = [](const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
  };
  const std::string not_a_call = "строка не является вызовом {\"cmd\": …, \"args\": …}";
  auto parsed = ombrelune::commands::parse_call_json(line, not_a_call);
  if (!parsed) return dump(Json{{"err", parsed.error()}});
  Json& call = parsed.value();
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    return dump(Json{{"err", not_a_call}});
  }
  auto args = call.find("args");
  const Json no_args;
  std::optional<std::string> out;
  registry.dispatch_text(call["cmd"].get_ref<const std::string&>(),
                         args == call.end() ? no_args : *args, [&](TextReply reply) {
                           if (!reply) {
                             out = dump(Json{{"err", reply.error()}});
                             return;
                           }
                           // The reply's text goes out as it is, wrapped without re-parsing.
                           std::string& text = out.emplace();
                           text.reserve(reply.value().size() + 8);
                           text.append("{\"ok\":").append(reply.value()).push_back('}');
                         });
  // Asynchronous commands answer through the main loop.
  while (!out)
    g_main_context_iteration(nullptr, TRUE);
  return std::move(*out);
}

} // namespace

int main() {
  std::ios::sync_with_stdio(false);
  static ombrelune::root::HostState state; // outlives detached workers at exit
  ombrelune::commands::Registry registry;
  if (auto r = ombrelune::root::register_host_commands(registry, state); !r) {
    std::cerr << "ошибка запуска приложения: " << r.error() << '\n';
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string out = run_line(registry, line);
    out.push_back('\n');
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size())).flush();
  }
  return 0;
}
