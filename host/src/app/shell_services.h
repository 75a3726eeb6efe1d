// The standard shell services the interface calls through the bridge: version, process
// control, notifications, URL opener, file dialogs and the updater.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/registry.h"
#include "updater/updater.h"

namespace ombrelune::app {

struct ShellContext {
  GtkApplication* application = nullptr;
  std::function<GtkWindow*()> main_window; // may return nullptr
  int exit_code = 0;
  bool restart_requested = false;
  std::shared_ptr<updater::Updater> updater; // made by append_shell_commands when not set
  std::string last_folder; // where the last file dialog was answered, for the next one
};

/// True iff the opener may hand `uri` to the desktop (web, mail, phone and Telegram links).
bool is_openable_uri(std::string_view uri);

/// Opens `uri` in the desktop's default handler; false iff refused or failed to start.
bool open_uri(std::string_view uri);

void append_shell_commands(std::vector<commands::Command>& out, ShellContext& shell);

} // namespace ombrelune::app
