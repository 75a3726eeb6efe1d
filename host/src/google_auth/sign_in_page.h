// The small page the loopback listener sends back to the browser, as a complete HTTP response.
#pragma once

#include <string>

namespace ombrelune::google_auth {

enum class Page {
  Neutral,   // "Ombrelune", no message: a request that is not the redirect (an icon, say)
  Failed,    // "Ошибка входа"
  Cancelled, // "Вход отменён"
  Done,      // "Вход выполнен"
};

/// "HTTP/1.1 200 OK" with Content-Type, Content-Length and Connection: close, then the page.
std::string sign_in_response(Page page);

} // namespace ombrelune::google_auth
