/*
 * Registers the bridge's Google commands: three async ones that run the blocking flows, and two
 * main-thread ones for cancel and disconnect. All closures share one immutable GoogleOptions, and
 * with it one CancelSignal, through a shared pointer. They hold the key store by raw pointer, so
 * the store must outlive them. Failures become the error's text(), and calendar_token's nullopt
 * becomes JSON null.
 */
#include "google_auth/google_commands.h"

#include <memory>

#include "util/account_tag.h"

namespace ombrelune::google_auth {

using commands::ArgType;
using commands::Json;
using commands::Reply;

namespace {

Json token_json(const GoogleToken& t) {
  return Json{{"access_token", t.access_token}, {"expires_in", t.expires_in}, {"scope", t.scope}};
}

std::string text(const Json& args, const char* key) {
  // Reads a string argument by name; the specs below declare every key read this way as a string.
  return args.at(key).get<std::string>();
}

} // namespace

void append_google_commands(std::vector<commands::Command>& out, keys::KeyStore& key_store) {
  append_google_commands(out, key_store, default_google_options());
}

void append_google_commands(std::vector<commands::Command>& out, keys::KeyStore& key_store,
                            GoogleOptions options) {
  // A cancel signal is created when none is given, so google_sign_in_cancel always has one to
  // fire, and every flow built from these options shares it.
  if (!options.cancel) options.cancel = std::make_shared<CancelSignal>();
  auto opts = std::make_shared<const GoogleOptions>(std::move(options));
  keys::KeyStore* store = &key_store;
  const std::vector<commands::ArgSpec> client = {{"clientId", ArgType::String},
                                                 {"clientSecret", ArgType::String}};
  auto with_sub = client;
  // The calendar commands take googleSub first, then the client pair: {googleSub, clientId,
  // clientSecret}.
  with_sub.insert(with_sub.begin(), {"googleSub", ArgType::String});

  out.push_back(commands::async_command("google_sign_in", client, [opts](const Json& a) -> Reply {
    auto r = sign_in(*opts, text(a, "clientId"), text(a, "clientSecret"));
    if (!r) return make_err(r.error().text());
    return Json(r.value());
  }));
  out.push_back(
      commands::async_command("gcal_connect", with_sub, [opts, store](const Json& a) -> Reply {
        auto r = calendar_connect(*opts, *store, text(a, "googleSub"), text(a, "clientId"),
                                  text(a, "clientSecret"));
        if (!r) return make_err(r.error().text());
        return token_json(r.value());
      }));
  out.push_back(
      commands::async_command("gcal_token", with_sub, [opts, store](const Json& a) -> Reply {
        auto r = calendar_token(*opts, *store, text(a, "googleSub"), text(a, "clientId"),
                                text(a, "clientSecret"));
        if (!r) return make_err(r.error().text());
        return r.value() ? token_json(*r.value()) : Json(nullptr);
      }));
  // Ends the consents still waiting (sign-in and calendar alike): their listeners close and
  // their commands fail with "вход отменён".
  out.push_back(commands::main_command("google_sign_in_cancel", {}, [opts](const Json&) -> Reply {
    opts->cancel->cancel();
    return Json(nullptr);
  }));
  out.push_back(commands::main_command(
      "gcal_disconnect", {{"googleSub", ArgType::String}}, [store](const Json& a) -> Reply {
        // Only the stored refresh token is removed here; nothing is sent to Google.
        auto r = store->remove(keys::google_calendar_name(util::account_tag(text(a, "googleSub"))));
        if (!r) return make_err(r.error().text());
        return Json(nullptr);
      }));
}

} // namespace ombrelune::google_auth
