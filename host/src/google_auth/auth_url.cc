/*
 * Builds the address of Google's consent page: auth_query lists the request fields in a fixed
 * order, form_encode turns such ordered pairs into name=value pairs joined by '&', and with_query
 * appends the result to the endpoint.
 */
#include "google_auth/auth_url.h"

namespace ombrelune::google_auth {

namespace {

void append_encoded(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                       b == '*' || b == '-' || b == '.' || b == '_';
    if (plain) {
      out.push_back(c);
    } else if (b == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      // The high nibble comes first, then the low one, as uppercase hex: '/' (0x2F) becomes "%2F",
      // and each byte of a multi-byte UTF-8 character is escaped on its own.
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0f]);
    }
  }
}

} // namespace

std::string form_encode(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // '&' only separates pairs, so an empty field list gives an empty string.
    if (!out.empty()) out.push_back('&');
    append_encoded(out, name);
    out.push_back('=');
    append_encoded(out, value);
  }
  return out;
}

FormFields auth_query(const std::string& client_id, const std::string& redirect_uri,
                      const std::string& scope, const FlowSecrets& secrets, Variant variant) {
  FormFields q = {{"client_id", client_id},
                  {"redirect_uri", redirect_uri},
                  {"response_type", "code"},
                  {"scope", scope},
                  {"code_challenge", secrets.challenge},
                  {"code_challenge_method", "S256"},
                  {"state", secrets.state},
                  {"nonce", secrets.nonce}};
  if (variant == Variant::Offline) {
    q.emplace_back("access_type", "offline");
    q.emplace_back("prompt", "consent");
    q.emplace_back("include_granted_scopes", "true");
  } else {
    q.emplace_back("prompt", "select_account");
  }
  return q;
}

std::string with_query(const std::string& endpoint, const FormFields& query) {
  // An endpoint that already has a query, such as "…/auth?hl=ru", gets '&' instead of a second
  // '?'.
  const char sep = endpoint.find('?') == std::string::npos ? '?' : '&';
  return endpoint + sep + form_encode(query);
}

} // namespace ombrelune::google_auth
