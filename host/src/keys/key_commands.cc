#include "keys/key_commands.h"

namespace ombrelune::keys {

using commands::ArgType;
using commands::Json;

void append_key_commands(std::vector<commands::Command>& out, commands::HostState& /*state*/) {
  auto unavailable = [](std::string name) {
    return [name](const Json&) { return commands::not_available(name); };
  };
  out.push_back(commands::main_command("session_get", {}, unavailable("session_get")));
  out.push_back(commands::main_command("session_set", {{"session", ArgType::Session}}, unavailable("session_set")));
  out.push_back(commands::main_command("session_clear", {}, unavailable("session_clear")));
  out.push_back(commands::main_command("device_key_get", {}, unavailable("device_key_get")));
  out.push_back(commands::main_command("device_key_set", {{"value", ArgType::String}}, unavailable("device_key_set")));
  out.push_back(commands::main_command("sync_key_get", {{"googleSub", ArgType::String}}, unavailable("sync_key_get")));
  out.push_back(commands::main_command("sync_key_set", {{"googleSub", ArgType::String}, {"key", ArgType::String}}, unavailable("sync_key_set")));
  out.push_back(commands::main_command("sync_key_delete", {{"googleSub", ArgType::String}}, unavailable("sync_key_delete")));
}

}  // namespace ombrelune::keys
