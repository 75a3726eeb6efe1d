#include "app/web_bridge.h"

#include "commands/call_json.h"
#include "util/glib_handles.h"

namespace ombrelune::app {

namespace {

using commands::Json;

// The page sends either the call's JSON text, and gets the reply's JSON text back to parse once,
// or the call as an object, and gets the reply as a value. Text crosses the process boundary
// as one string instead of a tree of values walked on both sides.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  bool as_text;
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c, bool text)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))),
        as_text(text) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const commands::TextReply& r) const {
    if (!r) {
      webkit_script_message_reply_return_error_message(reply, r.error().c_str());
      return;
    }
    GObjectPtr<JSCValue> value(as_text ? jsc_value_new_string(context, r.value().c_str())
                                       : jsc_value_new_from_json(context, r.value().c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }
};

gboolean on_message(WebKitUserContentManager* /*manager*/, JSCValue* message,
                    WebKitScriptMessageReply* reply, gpointer data) {
  const auto* registry = static_cast<const commands::Registry*>(data);
  const bool as_text = jsc_value_is_string(message) != FALSE;
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message), as_text);
  const std::string not_a_call = "вызов моста должен иметь вид {cmd, args}";
  GCharPtr raw(as_text ? jsc_value_to_string(message) : jsc_value_to_json(message, 0));
  auto parsed = raw ? commands::parse_call_json(raw.get(), not_a_call)
                    : commands::Reply(make_err(not_a_call));
  if (!parsed) {
    pending->answer(make_err(parsed.error()));
    return TRUE;
  }
  Json& call = parsed.value();
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    pending->answer(make_err(not_a_call));
    return TRUE;
  }
  auto args = call.find("args");
  const Json no_args;
  try {
    registry->dispatch_text(call["cmd"].get_ref<const std::string&>(),
                            args == call.end() ? no_args : *args,
                            [pending](const commands::TextReply& r) { pending->answer(r); });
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
