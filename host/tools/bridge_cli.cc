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
using ombrelune::commands::Reply;

Json run_line(const ombrelune::commands::Registry& registry, const std::string& line) {
  const std::string not_a_call = "строка не является вызовом {\"cmd\": …, \"args\": …}";
  auto parsed = ombrelune::commands::parse_call_json(line, not_a_call);
  if (!parsed) return Json{{"err", parsed.error()}};
  Json& call = parsed.value();
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    return Json{{"err", not_a_call}};
  }
  const Json args = call.value("args", Json(nullptr));
  std::optional<Json> out;
  registry.dispatch(call["cmd"].get<std::string>(), args, [&out](Reply reply) {
    out = reply ? Json{{"ok", std::move(reply).value()}} : Json{{"err", reply.error()}};
  });
  // Asynchronous commands answer through the main loop.
  while (!out)
    g_main_context_iteration(nullptr, TRUE);
  return *out;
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
    std::cout << run_line(registry, line).dump(-1, ' ', false, Json::error_handler_t::replace)
              << '\n'
              << std::flush;
  }
  return 0;
}
