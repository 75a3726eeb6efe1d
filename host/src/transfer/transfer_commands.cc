#include "transfer/transfer_commands.h"

namespace ombrelune::transfer {

using commands::ArgType;
using commands::Json;

void append_transfer_commands(std::vector<commands::Command>& out, commands::HostState& /*state*/) {
  auto unavailable = [](std::string name) {
    return [name](const Json&) { return commands::not_available(name); };
  };
  out.push_back(commands::async_command(
      "data_export_encrypted",
      {{"googleSub", ArgType::String}, {"path", ArgType::String}, {"password", ArgType::String}},
      unavailable("data_export_encrypted")));
  out.push_back(commands::async_command("data_export_open", {{"path", ArgType::String}},
                                        unavailable("data_export_open")));
  out.push_back(commands::async_command("data_import",
                                        {{"googleSub", ArgType::String},
                                         {"path", ArgType::String},
                                         {"password", ArgType::String},
                                         {"allowOtherAccount", ArgType::Bool}},
                                        unavailable("data_import")));
}

} // namespace ombrelune::transfer
