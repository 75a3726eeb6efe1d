#include "app/web_bridge.h"

#include "commands/call_json.h"
#include "util/glib_handles.h"

namespace ombrelune::app {

namespace {

using commands::Json;

struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const commands::Reply& r) const {
    if (!r) {
      webkit_script_message_reply_return_error_message(reply, r.error().c_str());
      return;
    }
    const std::string text = r.value().dump(-1, ' ', false, Json::error_handler_t::replace);
    GObjectPtr<JSCValue> value(jsc_value_new_from_json(context, text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }
};

gboolean on_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                    WebKitScriptMessageReply* reply, gpointer data) {
  const auto* registry = static_cast<const commands::Registry*>(data);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  const std::string not_a_call = "вызов моста должен иметь вид {cmd, args}";
  GCharPtr raw(jsc_value_to_json(message, 0));
  auto parsed = raw ? commands::parse_call_json(raw.get(), not_a_call)
                    : commands::Reply(make_err(not_a_call));
  if (!parsed) {
    pending->answer(parsed);
    return TRUE;
  }
  Json& call = parsed.value();
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    pending->answer(make_err(not_a_call));
    return TRUE;
  }
  try {
    registry->dispatch(call["cmd"].get<std::string>(), call.value("args", Json(nullptr)),
                       [pending](const commands::Reply& r) { pending->answer(r); });
  } catch (...) {
    pending->answer(make_err(std::string("ошибка: сбой моста")));
  }
  return TRUE;
}

} // namespace

void install_bridge(WebKitUserContentManager* manager, const commands::Registry& registry) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bridge",
                                                                         nullptr);
  g_signal_connect(
      manager, "script-message-with-reply-received::bridge", G_CALLBACK(on_message),
      const_cast<commands::Registry*>(
          &registry)); // NOLINT(cppcoreguidelines-pro-type-const-cast): GLib user data is void*
}

} // namespace ombrelune::app
