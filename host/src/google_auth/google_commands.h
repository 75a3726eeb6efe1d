// The Google commands of the bridge: google_sign_in, gcal_connect, gcal_token (async),
// google_sign_in_cancel and gcal_disconnect (main thread).
#pragma once

#include <vector>

#include "commands/registry.h"
#include "google_auth/flow.h"

namespace ombrelune::google_auth {

/// With the product's options (build-profile endpoints, system browser, full limits).
void append_google_commands(std::vector<commands::Command>& out, keys::KeyStore& key_store);

/// With other endpoints, opener or limits (tests). `key_store` must outlive the commands.
void append_google_commands(std::vector<commands::Command>& out, keys::KeyStore& key_store,
                            GoogleOptions options);

} // namespace ombrelune::google_auth
