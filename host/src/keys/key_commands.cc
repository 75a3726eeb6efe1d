/*
 * Registers the key-store commands. Each one is a lambda over a KeyStore pointer that turns the
 * store's Result into a Reply: a failure becomes the KeyError text, and a success becomes JSON
 * null or a string. The session is checked when read (parse_session) and rewritten in a fixed form
 * when stored (session_text). Sync keys are stored under a name built from the account tag of
 * googleSub.
 */
#include "keys/key_commands.h"

#include "util/account_tag.h"

namespace ombrelune::keys {

using commands::ArgType;
using commands::Json;
using commands::Reply;

namespace {

// A success carries no value, so it replies JSON null.
Reply done(const Result<void, KeyError>& r) {
  if (!r) return make_err(r.error().text());
  return Json(nullptr);
}

Reply text_or_null(const Result<std::optional<std::string>, KeyError>& r) {
  if (!r) return make_err(r.error().text());
  // A missing key replies null rather than an error.
  return r.value() ? Json(*r.value()) : Json(nullptr);
}

// Accepts a key that is missing, null or a string.
bool text_or_null_field(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() || it->is_string();
}

/// The stored session in its wire shape, or nullopt iff the text is not a Session.
std::optional<Json> parse_session(const std::string& text) {
  const Json v = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!v.is_object()) return std::nullopt;
  // google_sub, refresh_token and device_id must each be strings, or the text is not a Session.
  for (const char* key : {"google_sub", "refresh_token", "device_id"}) {
    auto it = v.find(key);
    if (it == v.end() || !it->is_string()) return std::nullopt;
  }
  if (!text_or_null_field(v, "email") || !text_or_null_field(v, "name")) return std::nullopt;
  // A missing email or name becomes an explicit null, and any key not named here is dropped.
  return Json{{"google_sub", v["google_sub"]},
              {"email", v.value("email", Json(nullptr))},
              {"name", v.value("name", Json(nullptr))},
              {"refresh_token", v["refresh_token"]},
              {"device_id", v["device_id"]}};
}

/// Compact JSON with the fields in their documented order.
std::string session_text(const Json& s) {
  nlohmann::ordered_json out;
  out["google_sub"] = s.at("google_sub");
  out["email"] = s.value("email", Json(nullptr));
  out["name"] = s.value("name", Json(nullptr));
  out["refresh_token"] = s.at("refresh_token");
  out["device_id"] = s.at("device_id");
  // The replace handler swaps invalid UTF-8 for a replacement character instead of throwing.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

void append_key_commands(std::vector<commands::Command>& out, KeyStore& store,
                         std::function<void()> close_database) {
  KeyStore* s = &store;
  auto sync_name = [](const Json& a) {
    // For example, googleSub "s" is stored as "device-sync-" followed by the 16-hex tag of "s".
    return sync_key_name(util::account_tag(a.at("googleSub").get<std::string>()));
  };
  out.push_back(commands::main_command("session_get", {}, [s](const Json&) -> Reply {
    auto r = s->get(kSessionName);
    if (!r) return make_err(r.error().text());
    if (!r.value()) return Json(nullptr);
    auto session = parse_session(*r.value());
    // Stored text that is present but not a Session is reported as corrupt rather than as null.
    if (!session) return make_err(KeyError::corrupt().text());
    return std::move(*session);
  }));
  out.push_back(
      commands::main_command("session_set", {{"session", ArgType::Session}}, [s](const Json& a) {
        return done(s->set(kSessionName, session_text(a.at("session"))));
      }));
  out.push_back(commands::main_command("session_clear", {}, [s, close_database](const Json&) {
    // The database is closed even if the removal below then fails.
    close_database();
    return done(s->remove(kSessionName));
  }));
  out.push_back(commands::main_command(
      "device_key_get", {}, [s](const Json&) { return text_or_null(s->get(kDeviceKeyName)); }));
  out.push_back(
      commands::main_command("device_key_set", {{"value", ArgType::String}}, [s](const Json& a) {
        return done(s->set(kDeviceKeyName, a.at("value").get<std::string>()));
      }));
  out.push_back(commands::main_command(
      "sync_key_get", {{"googleSub", ArgType::String}},
      [s, sync_name](const Json& a) { return text_or_null(s->get(sync_name(a))); }));
  out.push_back(commands::main_command(
      "sync_key_set", {{"googleSub", ArgType::String}, {"key", ArgType::String}},
      [s, sync_name](const Json& a) {
        return done(s->set(sync_name(a), a.at("key").get<std::string>()));
      }));
  out.push_back(commands::main_command(
      "sync_key_delete", {{"googleSub", ArgType::String}},
      [s, sync_name](const Json& a) { return done(s->remove(sync_name(a))); }));
}

} // namespace ombrelune::keys
