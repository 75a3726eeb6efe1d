/*
 * Registers four commands that map JSON arguments onto the export, import and file-save functions.
 * Each handler reads its declared arguments by name and turns the result into a reply: the three
 * commands with nothing to return answer null or the rejection text, while data_import passes
 * import_export's own reply through unchanged.
 */
#include "transfer/transfer_commands.h"

#include "transfer/encrypted_export.h"
#include "transfer/import_export.h"
#include "transfer/open_export.h"
#include "transfer/saved_file.h"

namespace ombrelune::transfer {

using commands::ArgType;
using commands::Json;
using commands::Reply;

namespace {

// An empty success becomes JSON null; a failure becomes the rejection reply with the text as
// given.
Reply null_or(Result<void, std::string> r) {
  if (!r) return make_err(std::move(r).error());
  return Json(nullptr);
}

} // namespace

void append_transfer_commands(std::vector<commands::Command>& out, db::DbState& state) {
  out.push_back(commands::async_command(
      "data_export_encrypted",
      {{"googleSub", ArgType::String}, {"path", ArgType::String}, {"password", ArgType::String}},
      [&state](const Json& a) {
        return null_or(export_encrypted(state, a["googleSub"].get<std::string>(),
                                        a["path"].get<std::string>(),
                                        a["password"].get<std::string>()));
      }));
  out.push_back(commands::async_command(
      "data_export_open", {{"path", ArgType::String}}, [&state](const Json& a) {
        return null_or(export_open(state, a["path"].get<std::string>()));
      }));
  // Captures no state: saving a decoded file touches neither the database nor its mutex.
  out.push_back(commands::async_command(
      "file_save", {{"path", ArgType::String}, {"data", ArgType::String}}, [](const Json& a) {
        return null_or(
            save_base64_file(a["path"].get<std::string>(), a["data"].get<std::string>()));
      }));
  out.push_back(commands::async_command(
      "data_import",
      {{"googleSub", ArgType::String},
       {"path", ArgType::String},
       {"password", ArgType::String},
       {"allowOtherAccount", ArgType::Bool}},
      [&state](const Json& a) {
        // ImportRequest is filled positionally, so this order must match its fields: googleSub,
        // path, password, allowOtherAccount.
        return import_export(state, ImportRequest{a["googleSub"].get<std::string>(),
                                                  a["path"].get<std::string>(),
                                                  a["password"].get<std::string>(),
                                                  a["allowOtherAccount"].get<bool>()});
      }));
}

} // namespace ombrelune::transfer
