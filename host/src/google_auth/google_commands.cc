#include "google_auth/google_commands.h"

namespace ombrelune::google_auth {

using commands::ArgType;
using commands::Json;

void append_google_commands(std::vector<commands::Command>& out, commands::HostState& /*state*/) {
  auto unavailable = [](std::string name) {
    return [name](const Json&) { return commands::not_available(name); };
  };
  const std::vector<commands::ArgSpec> client = {{"clientId", ArgType::String},
                                                 {"clientSecret", ArgType::String}};
  auto with_sub = client;
  with_sub.insert(with_sub.begin(), {"googleSub", ArgType::String});
  out.push_back(commands::async_command("google_sign_in", client, unavailable("google_sign_in")));
  out.push_back(commands::async_command("gcal_connect", with_sub, unavailable("gcal_connect")));
  out.push_back(commands::async_command("gcal_token", with_sub, unavailable("gcal_token")));
  out.push_back(commands::main_command("gcal_disconnect", {{"googleSub", ArgType::String}},
                                       unavailable("gcal_disconnect")));
}

} // namespace ombrelune::google_auth
