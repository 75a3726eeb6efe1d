/*
 * Provides the shell commands the web page can call: version, exit and restart, notifications,
 * opening outside links, native open and save dialogs, and the updater's commands. Most commands
 * answer at once. The two dialog commands are deferred: start_dialog keeps the responder in a heap
 * DialogCall, and on_dialog_response frees it when the user answers, replying with the chosen path
 * or null. Handlers reach ShellContext through a captured pointer and set exit_code,
 * restart_requested and last_folder, which run_application and later dialogs read.
 */
#include "app/shell_services.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "util/glib_handles.h"
#include "util/identity.h"

namespace ombrelune::app {

namespace {

using commands::ArgType;
using commands::Json;
using commands::Reply;
using commands::Respond;

// State of one dialog from show to response; the response handler owns it.
struct DialogCall {
  Respond respond;
  GtkFileChooserNative* dialog;
  ShellContext* shell;
};

void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // The unique_ptr frees the DialogCall after the reply, whatever the response was.
  std::unique_ptr<DialogCall> call(static_cast<DialogCall*>(data));
  // Cancel, close, or a choice without a local filename all answer null rather than an error.
  Json result(nullptr);
  if (response == GTK_RESPONSE_ACCEPT) {
    GCharPtr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (path) {
      result = std::string(path.get());
      GCharPtr folder(g_path_get_dirname(path.get()));
      // Remembered as the starting folder of the next dialog.
      call->shell->last_folder = folder.get();
    }
  }
  g_object_unref(dialog);
  call->respond(std::move(result));
}

// Reads the optional "filters" array of {name, extensions}. For example
// {"name":"Export","extensions":["ombrel"]} adds the pattern "*.ombrel". Entries that are not
// objects and extensions that are not strings are skipped.
void add_filters(GtkFileChooser* chooser, const Json& args) {
  auto it = args.find("filters");
  if (it == args.end() || !it->is_array()) return;
  for (const auto& f : *it) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.value("name", std::string()).c_str());
    for (const auto& ext : f.value("extensions", Json::array())) {
      if (!ext.is_string()) continue;
      gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter); // takes the floating reference
  }
}

void start_dialog(ShellContext& shell, const Json& args, Respond respond, bool save) {
  // A missing title falls back to a default that depends on the mode.
  const std::string title = args.value("title", std::string(save ? "Сохранить" : "Открыть"));
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), shell.main_window ? shell.main_window() : nullptr,
      save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  add_filters(chooser, args);
  // The last folder used, else the documents folder: never the process's working folder.
  std::string folder = shell.last_folder;
  // A remembered folder that no longer exists falls back as well: to the documents folder if it
  // exists, else to the home folder.
  if (folder.empty() || !g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    folder = documents && g_file_test(documents, G_FILE_TEST_IS_DIR) ? documents : g_get_home_dir();
  }
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (save) {
    // Only save dialogs confirm overwriting and use "defaultName".
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    auto name = args.find("defaultName");
    if (name != args.end() && name->is_string()) {
      gtk_file_chooser_set_current_name(chooser, name->get<std::string>().c_str());
    }
  }
  // The dialog is modal to the main window when one is open; otherwise it has no parent.
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // Ownership passes to on_dialog_response, which deletes the call and drops the dialog reference.
  auto* call = new DialogCall{std::move(respond), dialog, &shell};
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), call);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

} // namespace

bool is_openable_uri(std::string_view uri) {
  GCharPtr scheme(g_uri_parse_scheme(std::string(uri).c_str()));
  if (!scheme) return false;
  std::string s(scheme.get());
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s == "https" || s == "http" || s == "mailto" || s == "tel" || s == "tg";
}

// The desktop's default handler launches the URI. A failure is logged with g_warning and returns
// false.
bool open_uri(std::string_view uri) {
  if (!is_openable_uri(uri)) return false;
  GErrorSlot error;
  const std::string u(uri);
  if (g_app_info_launch_default_for_uri(u.c_str(), nullptr, error.out()) == FALSE) {
    g_warning("could not open a link: %s", error.message().c_str());
    return false;
  }
  return true;
}

// Handlers capture `s`, a pointer to `shell`, so shell has to outlive the registry that holds
// them. In run_application both are members of the same static App.
void append_shell_commands(std::vector<commands::Command>& out, ShellContext& shell) {
  auto* s = &shell;
  out.push_back(commands::main_command(
      "app_version", {}, [](const Json&) -> Reply { return Json(identity::kVersion); }));
  out.push_back(commands::main_command("process_exit", {{"code", ArgType::Integer, true}},
                                       [s](const Json& a) -> Reply {
                                         // "code" is optional and defaults to 0. Quitting returns
                                         // control to run_application, which returns exit_code.
                                         s->exit_code = a.value("code", 0);
                                         g_application_quit(G_APPLICATION(s->application));
                                         return Json(nullptr);
                                       }));
  out.push_back(commands::main_command("process_restart", {}, [s](const Json&) -> Reply {
    // Only sets the flag and quits; run_application does the re-exec after the loop.
    s->restart_requested = true;
    g_application_quit(G_APPLICATION(s->application));
    return Json(nullptr);
  }));
  // The desktop has no notification permission of its own: it is always granted.
  out.push_back(commands::main_command("notification_permission", {},
                                       [](const Json&) -> Reply { return Json("granted"); }));
  out.push_back(commands::main_command("notification_request_permission", {},
                                       [](const Json&) -> Reply { return Json("granted"); }));
  out.push_back(commands::main_command(
      "notification_show", {{"title", ArgType::String}, {"body", ArgType::String, true}},
      [s](const Json& a) -> Reply {
        // "title" is a required string, so get<std::string> is valid. The body is used only when
        // it is present and a string.
        GObjectPtr<GNotification> n(g_notification_new(a["title"].get<std::string>().c_str()));
        if (a.contains("body") && a["body"].is_string()) {
          g_notification_set_body(n.get(), a["body"].get<std::string>().c_str());
        }
        g_application_send_notification(G_APPLICATION(s->application), nullptr, n.get());
        return Json(nullptr);
      }));
  out.push_back(commands::main_command(
      "opener_open_url", {{"url", ArgType::String}}, [](const Json& a) -> Reply {
        const auto url = a["url"].get<std::string>();
        // A refused scheme and a failed launch give different errors, and only the first names the
        // URL.
        if (!is_openable_uri(url)) return make_err("эту ссылку нельзя открыть: " + url);
        if (!open_uri(url)) return make_err(std::string("не удалось открыть ссылку"));
        return Json(nullptr);
      }));
  // Both dialog commands take an optional title and filters; dialog_save also accepts an optional
  // defaultName.
  const std::vector<commands::ArgSpec> dialog_args = {{"title", ArgType::String, true},
                                                      {"filters", ArgType::Array, true}};
  out.push_back(
      commands::deferred_command("dialog_open", dialog_args, [s](const Json& a, Respond r) {
        start_dialog(*s, a, std::move(r), false);
      }));
  auto save_args = dialog_args;
  save_args.push_back({"defaultName", ArgType::String, true});
  out.push_back(commands::deferred_command("dialog_save", save_args, [s](const Json& a, Respond r) {
    start_dialog(*s, a, std::move(r), true);
  }));
  // An updater is built from the build configuration only when none is set yet, so one set earlier
  // is kept. run_application reads this same field to find the restart path.
  if (!shell.updater)
    shell.updater = std::make_shared<updater::Updater>(updater::build_updater_config());
  updater::append_updater_commands(out, shell.updater);
}

} // namespace ombrelune::app
