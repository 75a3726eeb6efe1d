// Connects the page's `window.webkit.messageHandlers.bridge.postMessage({cmd, args})` to the
// command registry: the promise resolves with the reply or rejects with the error text.
#pragma once

#include <webkit2/webkit2.h>

#include "commands/registry.h"

namespace ombrelune::app {

/// Installs the "bridge" handler on `manager`. `registry` must outlive the manager.
void install_bridge(WebKitUserContentManager* manager, const commands::Registry& registry);

} // namespace ombrelune::app
