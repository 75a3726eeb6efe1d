/*
 * Builds the small HTML page for each Page and wraps it in a complete HTTP/1.1 200 response. texts
 * picks the title and message, html puts them unescaped into a fixed template, and
 * sign_in_response adds the headers in front.
 */
#include "google_auth/sign_in_page.h"

namespace ombrelune::google_auth {

namespace {

struct Texts {
  const char* title;
  const char* message;
};

Texts texts(Page page) {
  switch (page) {
  case Page::Neutral: return {"Ombrelune", ""};
  case Page::Failed: return {"Ошибка входа", "Попробуйте ещё раз из приложения."};
  case Page::Cancelled: return {"Вход отменён", "Можно вернуться в приложение."};
  case Page::Done: return {"Вход выполнен", "Можно вернуться в приложение."};
  }
  // Reached only for a value outside the enumerators.
  return {"Ombrelune", ""};
}

std::string html(const Texts& t) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                    "<title>";
  out += t.title;
  out += "</title>\n<style>\n"
         "body{margin:0;height:100vh;display:flex;flex-direction:column;align-items:center;"
         "justify-content:center;text-align:center;font-family:system-ui,sans-serif;"
         "background:#f7f7f8;color:#18181b}\n"
         "h1{font-size:22px}\n"
         "</style>\n</head>\n<body>\n<h1>";
  // The title appears twice, in <title> and in <h1>.
  out += t.title;
  out += "</h1>\n<p>";
  out += t.message;
  out += "</p>\n</body>\n</html>\n";
  return out;
}

} // namespace

std::string sign_in_response(Page page) {
  // size() counts bytes, so Content-Length stays right for Cyrillic text, which takes two UTF-8
  // bytes per letter.
  const std::string body = html(texts(page));
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace ombrelune::google_auth
