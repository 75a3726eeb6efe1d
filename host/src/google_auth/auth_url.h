// Form encoding and the consent-page address of a flow.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "google_auth/pkce.h"

namespace ombrelune::google_auth {

/// Ordered name/value pairs; order is kept on the wire.
using FormFields = std::vector<std::pair<std::string, std::string>>;

/// application/x-www-form-urlencoded: ASCII letters, digits and *-._ as they are, space as '+',
/// every other byte as %XX.
std::string form_encode(const FormFields& fields);

enum class Variant { SignIn, Offline };

/// The query of the authorization request, in the order Google documents it.
FormFields auth_query(const std::string& client_id, const std::string& redirect_uri,
                      const std::string& scope, const FlowSecrets& secrets, Variant variant);

/// `endpoint` with `query` appended ("?" or "&" as the endpoint needs).
std::string with_query(const std::string& endpoint, const FormFields& query);

} // namespace ombrelune::google_auth
