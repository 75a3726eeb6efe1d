// Google sign-in and the calendar grant: the pure pieces, then whole flows through the real
// dispatcher with a browser stand-in (raw HTTP requests to the loopback listener, as a browser
// sends them) and a token endpoint served by libsoup on loopback.
#include <glib.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <latch>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <thread>

#include "commands/registry.h"
#include "google_auth/auth_url.h"
#include "google_auth/google_commands.h"
#include "google_auth/pkce.h"
#include "google_auth/redirect.h"
#include "google_auth/sign_in_page.h"
#include "google_auth/token_client.h"
#include "root/host_state.h"
#include "temp_dir.h"
#include "util/account_tag.h"
#include "util/glib_handles.h"

namespace ombrelune::google_auth {
namespace {

using namespace std::chrono_literals;
using commands::Json;
using commands::Reply;
namespace fs = std::filesystem;
using testing_support::TempDir;

// --- small helpers ---------------------------------------------------------------------------

std::string unescape_form(std::string s) {
  // Form encoding writes a space as '+', so plus signs become spaces before percent-decoding; a
  // literal plus arrives as %2B and is only decoded after this step, so it survives as '+'.
  for (char& c : s)
    if (c == '+') c = ' ';
  // g_uri_unescape_string returns null on a malformed escape such as "%zz"; that case yields the
  // marker text.
  GCharPtr out(g_uri_unescape_string(s.c_str(), nullptr));
  return out ? out.get() : "<bad escape>";
}

/// Name/value pairs of a form-encoded text, in order.
FormFields parse_form(const std::string& text) {
  // Splits on '&' and then on the first '='; a pair without '=' gets an empty value, and empty
  // text gives no pairs. For "a=1&b" the first pass takes "a=1", the second "b", giving (a,"1")
  // and (b,""); a trailing '&' adds one pair with empty name and value.
  FormFields out;
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const size_t eq = pair.find('=');
    out.emplace_back(unescape_form(pair.substr(0, eq)),
                     eq == std::string::npos ? "" : unescape_form(pair.substr(eq + 1)));
    start = end + 1;
  }
  return out;
}

// Names only, in order, so tests can compare the exact parameter order of a query or form.
std::vector<std::string> names_of(const FormFields& f) {
  std::vector<std::string> out;
  for (const auto& [n, v] : f)
    out.push_back(n);
  return out;
}

// Value of the first pair with that name, or nullopt; later duplicates are ignored.
std::optional<std::string> field(const FormFields& f, const std::string& name) {
  for (const auto& [n, v] : f)
    if (n == name) return v;
  return std::nullopt;
}

// Text between the first `open` and the next `close` after it; a missing tag and an empty element
// both give an empty string.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t a = text.find(open);
  if (a == std::string::npos) return {};
  const size_t b = text.find(close, a + open.size());
  return b == std::string::npos ? std::string() : text.substr(a + open.size(), b - a - open.size());
}

// Returns the connected socket, or -1 when nothing accepts on that port; tests use the -1 to show
// that a flow's listener has been closed.
int connect_loopback(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API's own cast
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  // The 10-second receive limit makes read_to_end return "<timeout>" instead of blocking when the
  // listener never closes the connection.
  const timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

/// Everything the peer sends until it closes; "<reset>" or "<timeout>" on failure.
std::string read_to_end(int fd) {
  // The listener's pages end with Connection: close, so end of stream marks the end of the page.
  // Any error other than a reset, including expiry of the receive limit, is reported as
  // "<timeout>".
  std::string out;
  char buf[4096];
  while (true) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n == 0) return out;
    if (n < 0) return errno == ECONNRESET ? "<reset>" : "<timeout>";
    out.append(buf, static_cast<size_t>(n));
  }
}

/// A browser's request for `target`, headers and all.
std::string browser_get(const std::string& target, uint16_t port) {
  // Keep-alive is asked for, as a browser would, so the listener has to close the connection
  // itself for read_to_end to finish.
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64)\r\nAccept: text/html,*/*;q=0.8\r\n"
         "Accept-Language: ru\r\nConnection: keep-alive\r\n\r\n";
}

// --- the token endpoint ----------------------------------------------------------------------

/// A token endpoint on 127.0.0.1 served by libsoup on a thread of its own. Each request's form
/// fields are recorded in order; `answer` decides the reply (nullopt: never answer).
class TokenEndpoint {
public:
  // Status and JSON body of one reply; the status defaults to success.
  struct Answer {
    unsigned status = 200;
    std::string body;
  };
  using Handler = std::function<std::optional<Answer>(const FormFields&)>;

  // serve counts the latch down only once the port is known, so url() is valid as soon as the
  // constructor returns. The latch lives on this stack frame, and serve does not touch it after
  // counting down.
  explicit TokenEndpoint(Handler handler) : handler_(std::move(handler)) {
    std::latch ready(1);
    thread_ = std::thread([this, &ready] { serve(ready); });
    ready.wait();
  }
  TokenEndpoint(const TokenEndpoint&) = delete;
  TokenEndpoint& operator=(const TokenEndpoint&) = delete;
  // Quits the loop from the test thread; serve then tears the server down on its own thread and
  // join waits for it. loop_ was set before the latch released the constructor.
  ~TokenEndpoint() {
    g_main_loop_quit(loop_);
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/token"; }
  // A copy under the lock, since requests are appended on the server thread.
  std::vector<FormFields> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

private:
  void serve(std::latch& ready) {
    // A private context made thread-default, so the server's sources attach to this thread's loop
    // and not to the default context the test thread spins.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    auto* server = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server, "/token", &TokenEndpoint::on_request, this, nullptr);
    GErrorSlot error;
    EXPECT_TRUE(soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, error.out()))
        << error.message();
    GSList* uris = soup_server_get_uris(server);
    // The first listening URI carries the chosen port. The list and its URIs belong to the caller
    // and are freed right away.
    port_ = static_cast<uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    ready.count_down();
    g_main_loop_run(loop_);
    soup_server_disconnect(server);
    g_object_unref(server);
    // Drains sources the disconnect left pending before the loop and context are released.
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  static void on_request(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*,
                         gpointer self_ptr) {
    // Runs on the server thread for each request to /token. Fields are recorded before the handler
    // runs, so a request the handler leaves unanswered still appears in requests().
    auto* self = static_cast<TokenEndpoint*>(self_ptr);
    SoupMessageBody* body = soup_server_message_get_request_body(msg);
    const FormFields fields = parse_form(
        std::string(body->data != nullptr ? body->data : "", static_cast<size_t>(body->length)));
    {
      std::lock_guard lock(self->mutex_);
      self->requests_.push_back(fields);
    }
    const auto answer = self->handler_(fields);
    if (!answer) {
      // Pausing leaves the client waiting with no reply; tests use this to make a token request
      // run into token_limit.
      soup_server_message_pause(msg);
      return;
    }
    soup_server_message_set_status(msg, answer->status, nullptr);
    // SOUP_MEMORY_COPY makes libsoup copy the body, because `answer` is destroyed when this
    // function returns.
    soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_COPY, answer->body.data(),
                                     answer->body.size());
  }

  Handler handler_;
  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  uint16_t port_ = 0;
  // Guards requests_, which the server thread appends to and the test thread copies.
  mutable std::mutex mutex_;
  std::vector<FormFields> requests_;
};

/// Google's usual answers: an ID token naming the code it was made from, a calendar grant.
std::optional<TokenEndpoint::Answer> google_like(const FormFields& f) {
  // Both tokens embed the exchanged code, so a test can tell which code was used: code "c" yields
  // ID token "id-for-c" and refresh token "1//refresh-c".
  if (field(f, "grant_type") == "authorization_code") {
    return TokenEndpoint::Answer{
        200, Json{{"access_token", "ya29.first"},
                  {"expires_in", 3599},
                  {"refresh_token", "1//refresh-" + field(f, "code").value_or("")},
                  {"scope", "https://www.googleapis.com/auth/calendar.events "
                            "https://www.googleapis.com/auth/calendar.calendarlist.readonly"},
                  {"id_token", "id-for-" + field(f, "code").value_or("")},
                  {"token_type", "Bearer"}}
                 .dump()};
  }
  // Any other grant, such as a refresh, gets a new access token with neither a refresh token nor
  // an ID token.
  return TokenEndpoint::Answer{
      200, Json{{"access_token", "ya29.again"}, {"expires_in", 3599}, {"scope", "s"}}.dump()};
}

// --- the browser stand-in --------------------------------------------------------------------

/// Plays the user's browser: told the consent-page address by the opener, it sends the requests
/// of its script to the redirect URI and keeps the pages it gets back.
class Browser {
public:
  // Each step uses a connection of its own to the listener.
  struct Step {
    std::string bytes;   // sent as they are; empty with `silent`
    bool silent = false; // connect, send nothing, hang on until the script ends
  };
  // What was sent on one connection and what came back, or a marker such as "<refused>", "<reset>"
  // or "<timeout>".
  struct Visit {
    std::string request;
    std::string response;
  };
  /// The requests to send, given the consent page's query and the listener's port.
  using Script = std::function<std::vector<Step>(const FormFields& query, uint16_t port)>;

  explicit Browser(Script script) : script_(std::move(script)) {}
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;
  // Joins every visit thread, so after destruction all connections are closed and all visits
  // recorded; tests reset the browser before reading state a visit could still change.
  ~Browser() {
    std::lock_guard lock(mutex_);
    for (auto& t : threads_)
      t.join();
  }

  // Each call records the URL and starts a thread to visit it, then reports success at once
  // without waiting for the visit.
  UrlOpener opener() {
    return [this](const std::string& url) -> Result<void, std::string> {
      std::lock_guard lock(mutex_);
      urls_.push_back(url);
      threads_.emplace_back([this, url] { visit(url); });
      return {};
    };
  }

  std::vector<std::string> urls() const {
    std::lock_guard lock(mutex_);
    return urls_;
  }
  std::vector<Visit> visits() const {
    std::lock_guard lock(mutex_);
    return visits_;
  }
  /// The page titles the listener answered with, in order ("-" for no answer at all).
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    // visits() returns a copy taken under the lock; the titles are parsed outside it.
    for (const auto& v : visits()) {
      const std::string t = between(v.response, "<title>", "</title>");
      // Markers and dropped connections carry no title and show as "-".
      out.push_back(t.empty() ? "-" : t);
    }
    return out;
  }

  // Everything after the first '?'. Without a '?', find gives npos, npos + 1 wraps to 0, and the
  // whole URL is parsed.
  static FormFields query_of(const std::string& url) {
    return parse_form(url.substr(url.find('?') + 1));
  }
  static uint16_t port_of(const FormFields& query) {
    const std::string uri = field(query, "redirect_uri").value_or("");
    return static_cast<uint16_t>(std::stoi(uri.substr(uri.rfind(':') + 1)));
  }

private:
  // Runs on its own thread. The consent URL is never fetched; only its query is read, to learn the
  // state and the listener's port. Each step then opens a new connection to that port.
  void visit(const std::string& url) {
    const FormFields query = query_of(url);
    const uint16_t port = port_of(query);
    std::vector<int> held;
    for (const Step& step : script_(query, port)) {
      const int fd = connect_loopback(port);
      if (fd < 0) {
        // A refusal is recorded with the marker, and the remaining steps still run.
        record({step.bytes, "<refused>"});
        continue;
      }
      if (step.silent) {
        // Silent connections stay open until every step has run, so the listener must serve the
        // later steps while they hang.
        held.push_back(fd);
        continue;
      }
      (void)send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
      record({step.bytes, read_to_end(fd)});
      close(fd);
    }
    for (const int fd : held)
      close(fd);
  }
  void record(Visit v) {
    std::lock_guard lock(mutex_);
    visits_.push_back(std::move(v));
  }

  Script script_;
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
  std::vector<Visit> visits_;
  std::vector<std::thread> threads_;
};

/// The redirect Google would send: `params` (with "{state}" replaced by the flow's state).
Browser::Step redirect_with(const FormFields& flow_query, uint16_t port, FormFields params) {
  // Only values equal to "{state}" are replaced, so any other text, such as "altered", sends a
  // wrong state.
  for (auto& p : params)
    if (p.second == "{state}") p.second = field(flow_query, "state").value_or("");
  // The redirect arrives as a GET of "/" with the parameters as its query.
  return {browser_get("/?" + form_encode(params), port)};
}

// A one-step script: the single redirect built from `params`.
Browser::Script redirect_script(const FormFields& params) {
  return [params](const FormFields& q, uint16_t port) {
    return std::vector<Browser::Step>{redirect_with(q, port, params)};
  };
}

// --- a host with the Google commands ---------------------------------------------------------

/// The Google commands over a key store in a temp folder (its system store is a bus name nobody
/// owns, so secrets go to the fallback file), a token endpoint and a browser stand-in.
class GoogleFlowTest : public ::testing::Test {
protected:
  // Builds the host, token endpoint and browser, then registers the Google commands with options
  // that point at them. Tests that call this more than once assign a new Registry first, because
  // the same command names are added each time.
  void start(Browser::Script script, TokenEndpoint::Handler answer = google_like,
             const std::function<void(GoogleOptions&)>& adjust = {}) {
    root::HostOptions host;
    // Host files, including the secrets fallback file, go into the test's temp folder.
    host.app_dir = [p = dir.path()] { return std::optional(p); };
    host.secret_bus_name = "com.ombrelune.test.NoSecrets";
    host.secret_limit = 10s;
    state = std::make_unique<root::HostState>(std::move(host));
    endpoint = std::make_unique<TokenEndpoint>(std::move(answer));
    browser = std::make_unique<Browser>(std::move(script));
    GoogleOptions o;
    o.auth_endpoint = "http://127.0.0.1:9/o/oauth2/v2/auth";
    o.token_endpoint = endpoint->url();
    o.open_url = browser->opener();
    // The defaults are generous; tests about time limits shorten them through `adjust`, which runs
    // after these defaults are set.
    o.wait.flow = 20s;
    o.wait.request_line = 2s;
    o.token_limit = 10s;
    if (adjust) adjust(o);
    std::vector<commands::Command> cmds;
    append_google_commands(cmds, state->keys, o);
    for (auto& c : cmds)
      ASSERT_TRUE(registry.add(std::move(c)));
  }

  // A command may reply later from the main loop, so the default context is iterated, blocking,
  // until the reply callback has fired.
  Reply call(std::string_view name, const Json& args) {
    std::optional<Reply> out;
    registry.dispatch(name, args, [&out](Reply r) { out.emplace(std::move(r)); });
    while (!out)
      g_main_context_iteration(nullptr, TRUE);
    return std::move(*out);
  }
  // On an unexpected success the failure is recorded and an empty string returned, so the test
  // carries on with its other checks.
  std::string err(std::string_view name, const Json& args) {
    Reply r = call(name, args);
    EXPECT_FALSE(r.ok()) << name << " replied " << (r.ok() ? r.value().dump() : "");
    return r.ok() ? std::string() : r.error();
  }
  // On an unexpected error the failure is recorded and null Json returned.
  Json ok(std::string_view name, const Json& args) {
    Reply r = call(name, args);
    EXPECT_TRUE(r.ok()) << name << ": " << (r.ok() ? "" : r.error());
    return r.ok() ? std::move(r).value() : Json();
  }

  // The calendar grant is stored under "google-calendar-" followed by the account tag of `sub`;
  // nullopt means nothing is stored for that account.
  std::optional<std::string> stored_refresh(const std::string& sub) {
    auto r = state->keys.get("google-calendar-" + util::account_tag(sub));
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : std::nullopt;
  }

  // The secret is a parameter so a test can pass an empty one and check that it is left out.
  static Json sign_in_args(const std::string& secret = "secret") {
    return {{"clientId", "client-1.apps"}, {"clientSecret", secret}};
  }
  // googleSub picks the account whose grant is stored or read.
  static Json calendar_args(const std::string& sub = "1001") {
    return {{"googleSub", sub}, {"clientId", "client-1.apps"}, {"clientSecret", "secret"}};
  }

  // Members are destroyed in reverse order: the registry first, then the browser and the endpoint,
  // and the temp folder last.
  TempDir dir;
  std::unique_ptr<root::HostState> state;
  std::unique_ptr<TokenEndpoint> endpoint;
  std::unique_ptr<Browser> browser;
  commands::Registry registry;
};

// --- pure pieces -----------------------------------------------------------------------------

TEST(GooglePkce, FlowSecretsHaveTheirSizesAndAlphabet) {
  // Sizes are 64 for the verifier, 43 for the challenge (an S256 digest in base64url without
  // padding) and 32 for state and nonce. All must use only the URL-safe alphabet.
  auto s = draw_flow_secrets();
  ASSERT_TRUE(s.ok());
  const auto urlsafe = [](const std::string& t) {
    return t.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
           std::string::npos;
  };
  for (const auto& [text, size] :
       std::vector<std::pair<std::string, size_t>>{{s.value().verifier, 64},
                                                   {s.value().challenge, 43},
                                                   {s.value().state, 32},
                                                   {s.value().nonce, 32}}) {
    EXPECT_EQ(text.size(), size) << text;
    EXPECT_TRUE(urlsafe(text)) << text;
  }
  EXPECT_EQ(s.value().challenge, code_challenge(s.value().verifier));
  // A second draw must differ, so the secrets are new for every flow.
  auto other = draw_flow_secrets();
  ASSERT_TRUE(other.ok());
  EXPECT_NE(other.value().state, s.value().state);
  EXPECT_NE(other.value().verifier, s.value().verifier);
}

TEST(GooglePkce, ChallengeMatchesThePublishedExample) {
  // A fixed verifier and its expected challenge pin down both the hash and the unpadded base64url
  // encoding.
  EXPECT_EQ(code_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(GoogleAuthUrl, QueryParametersInOrderForBothVariants) {
  // Short fixed secrets keep the expected query easy to read.
  const FlowSecrets s{"v", "chal", "st", "no"};
  // Both variants share these parameters in this order. Sign-in adds prompt; the offline variant
  // adds access_type, prompt and include_granted_scopes.
  const std::vector<std::string> common = {"client_id", "redirect_uri",   "response_type",
                                           "scope",     "code_challenge", "code_challenge_method",
                                           "state",     "nonce"};
  auto sign_in_names = common;
  sign_in_names.emplace_back("prompt");
  auto offline_names = common;
  offline_names.insert(offline_names.end(), {"access_type", "prompt", "include_granted_scopes"});

  const auto sign = auth_query("id", "http://127.0.0.1:5", kSignInScope, s, Variant::SignIn);
  EXPECT_EQ(names_of(sign), sign_in_names);
  EXPECT_EQ(field(sign, "prompt"), "select_account");
  const auto off = auth_query("id", "http://127.0.0.1:5", kCalendarScope, s, Variant::Offline);
  EXPECT_EQ(names_of(off), offline_names);
  EXPECT_EQ(field(off, "access_type"), "offline");
  EXPECT_EQ(field(off, "prompt"), "consent");
  EXPECT_EQ(field(off, "include_granted_scopes"), "true");
  EXPECT_EQ(field(off, "response_type"), "code");
  EXPECT_EQ(field(off, "code_challenge_method"), "S256");

  // The colon and slashes of the URI are percent-encoded, and the space becomes '+'.
  EXPECT_EQ(with_query("https://a/auth",
                       {{"redirect_uri", "http://127.0.0.1:5"}, {"scope", "openid email"}}),
            "https://a/auth?redirect_uri=http%3A%2F%2F127.0.0.1%3A5&scope=openid+email");
  // An existing query is continued with '&'. '~' is escaped as %7E while '*', '-', '.' and '_'
  // stay, and é is sent as its two UTF-8 bytes.
  EXPECT_EQ(with_query("https://a/auth?x=1", {{"k", "a~b*c-d._é"}}),
            "https://a/auth?x=1&k=a%7Eb*c-d._%C3%A9");
}

// decide is given the request line and the expected state "S".
TEST(GoogleRedirect, DecisionTable) {
  using O = Decision::Outcome;
  struct Case {
    std::string line;
    Page page;
    O outcome;
    std::string code_or_error;
  };
  const std::string failed = "ответ Google не прошёл проверку";
  // Lines without a state, or that cannot be read, keep the flow waiting behind a neutral page,
  // and a state other than S fails the check. With S, an error wins over a code, access_denied
  // counts as a cancel, and the first of repeated parameters counts. Any path and an absolute
  // target are accepted. A bad escape fails the flow only when the state is S.
  const std::vector<Case> cases = {
      {"GET /favicon.ico HTTP/1.1", Page::Neutral, O::KeepWaiting, ""},
      {"GET /?code=abc HTTP/1.1", Page::Neutral, O::KeepWaiting, ""},
      {"GET", Page::Neutral, O::KeepWaiting, ""},
      {"", Page::Neutral, O::KeepWaiting, ""},
      {"GET http://[::1 HTTP/1.1", Page::Neutral, O::KeepWaiting, ""},
      {"GET /?state=WRONG&code=abc HTTP/1.1", Page::Failed, O::Failed, failed},
      {"GET /?state=WRONG&error=access_denied HTTP/1.1", Page::Failed, O::Failed, failed},
      {"GET /?state=S&error=access_denied HTTP/1.1", Page::Cancelled, O::Failed, "вход отменён"},
      {"GET /?state=S&error=server_error&code=abc HTTP/1.1", Page::Cancelled, O::Failed,
       "Google вернул ошибку: server_error"},
      {"GET /?state=S HTTP/1.1", Page::Failed, O::Failed, "Google вернул ошибку: нет code"},
      {"GET /?state=S&code=4%2F0Ab+c HTTP/1.1", Page::Done, O::Code, "4/0Ab c"},
      {"GET /?code=first&state=S&code=second HTTP/1.1", Page::Done, O::Code, "first"},
      {"GET /?state=S&state=WRONG&code=x HTTP/1.1", Page::Done, O::Code, "x"},
      {"GET /?state=WRONG&state=S&code=x HTTP/1.1", Page::Failed, O::Failed, failed},
      {"GET /callback?scope=a&state=S&code=c HTTP/1.1", Page::Done, O::Code, "c"},
      {"GET http://127.0.0.1:4000/?state=S&code=c HTTP/1.1", Page::Done, O::Code, "c"},
      {"GET /?state=S&code=ab%zz HTTP/1.1", Page::Failed, O::Failed, failed},
      {"GET /?code=ab%zz&state=S HTTP/1.1", Page::Failed, O::Failed, failed},
      {"GET /?code=ab%zz HTTP/1.1", Page::Neutral, O::KeepWaiting, ""},
      {"GET /?state=OTHER&code=ab%zz HTTP/1.1", Page::Neutral, O::KeepWaiting, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Decision d = decide(c.line, "S");
    EXPECT_EQ(d.page, c.page);
    EXPECT_EQ(d.outcome, c.outcome);
    if (c.outcome == O::Code) {
      EXPECT_EQ(d.code, c.code_or_error);
    }
    if (c.outcome == O::Failed) {
      ASSERT_TRUE(d.error.has_value());
      EXPECT_EQ(d.error->text(), c.code_or_error);
    }
  }
}

// Content-Length must equal the body's bytes and Connection must be close, so a client knows where
// the page ends and the listener can close the socket.
TEST(GoogleSignInPage, IsACompleteHttpResponse) {
  struct Case {
    Page page;
    std::string title;
    std::string message;
  };
  const std::vector<Case> cases = {
      {Page::Neutral, "Ombrelune", ""},
      {Page::Failed, "Ошибка входа", "Попробуйте ещё раз из приложения."},
      {Page::Cancelled, "Вход отменён", "Можно вернуться в приложение."},
      {Page::Done, "Вход выполнен", "Можно вернуться в приложение."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string r = sign_in_response(c.page);
    const size_t split = r.find("\r\n\r\n");
    ASSERT_NE(split, std::string::npos);
    const std::string head = r.substr(0, split);
    // split + 4 skips the "\r\n\r\n" between head and body.
    const std::string body = r.substr(split + 4);
    EXPECT_EQ(head,
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\nConnection: close");
    EXPECT_EQ(body.rfind("<!DOCTYPE html>", 0), 0U);
    EXPECT_NE(body.find("<html lang=\"ru\">"), std::string::npos);
    EXPECT_NE(body.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_EQ(between(body, "<title>", "</title>"), c.title);
    EXPECT_EQ(between(body, "<h1>", "</h1>"), c.title);
    EXPECT_EQ(between(body, "<p>", "</p>"), c.message);
    for (const char* css : {"#f7f7f8", "#18181b", "font-size:22px", "system-ui,sans-serif",
                            "margin:0", "100vh", "align-items:center", "justify-content:center"}) {
      EXPECT_NE(body.find(css), std::string::npos) << css;
    }
  }
}

// Unknown fields such as "extra" are ignored, and an empty object parses with every field absent.
TEST(GoogleTokenReply, ParsesOnlyTokenReplies) {
  auto full = parse_token_response(
      R"({"access_token":"a","expires_in":10,"refresh_token":"r","scope":"s","id_token":"i",)"
      R"("token_type":"Bearer","extra":{"x":1}})");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->access_token, "a");
  EXPECT_EQ(full->expires_in, 10);
  EXPECT_EQ(full->refresh_token, "r");
  EXPECT_EQ(full->scope, "s");
  EXPECT_EQ(full->id_token, "i");
  auto empty = parse_token_response("{}");
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->access_token || empty->expires_in || empty->error);
  // Empty text, an HTML page, an array and a bare string are rejected, as are a number where a
  // string belongs, a string where a number belongs, and an error that is an object.
  for (const char* bad : {"", "<html>502</html>", "[]", "\"x\"", R"({"access_token":5})",
                          R"({"expires_in":"3600"})", R"({"error":{"code":400}})"}) {
    EXPECT_FALSE(parse_token_response(bad).has_value()) << bad;
  }
}

// --- whole flows -----------------------------------------------------------------------------

TEST_F(GoogleFlowTest, SignInIgnoresTheIconRequestAndExchangesTheCode) {
  // The icon request gets the neutral page and leaves the flow waiting; the second request is the
  // redirect. The '+' in the code has to survive encoding in the redirect and decoding by the
  // listener.
  start([](const FormFields& q, uint16_t port) {
    return std::vector<Browser::Step>{
        {browser_get("/favicon.ico", port)},
        redirect_with(q, port,
                      {{"state", "{state}"}, {"code", "4/code+one"}, {"scope", "openid"}})};
  });
  // google_sign_in replies with the ID token, which google_like built from the code.
  EXPECT_EQ(ok("google_sign_in", sign_in_args()), "id-for-4/code+one");

  ASSERT_EQ(browser->urls().size(), 1U);
  const std::string url = browser->urls()[0];
  // The consent URL starts at the configured endpoint, and client_id comes first in its query.
  EXPECT_EQ(url.rfind("http://127.0.0.1:9/o/oauth2/v2/auth?client_id=client-1.apps&", 0), 0U)
      << url;
  const FormFields q = Browser::query_of(url);
  EXPECT_EQ(field(q, "scope"), "openid email profile");
  EXPECT_EQ(field(q, "prompt"), "select_account");
  // The redirect URI has no path: only the loopback address and the listener's port.
  EXPECT_EQ(field(q, "redirect_uri"), "http://127.0.0.1:" + std::to_string(Browser::port_of(q)));

  EXPECT_EQ(browser->titles(), (std::vector<std::string>{"Ombrelune", "Вход выполнен"}));
  for (const auto& v : browser->visits())
    EXPECT_EQ(v.response.rfind("HTTP/1.1 200 OK\r\n", 0), 0U);

  const auto requests = endpoint->requests();
  ASSERT_EQ(requests.size(), 1U);
  const FormFields& f = requests[0];
  // client_secret comes last, after code_verifier.
  EXPECT_EQ(names_of(f), (std::vector<std::string>{"grant_type", "code", "redirect_uri",
                                                   "client_id", "code_verifier", "client_secret"}));
  EXPECT_EQ(field(f, "grant_type"), "authorization_code");
  EXPECT_EQ(field(f, "code"), "4/code+one");
  EXPECT_EQ(field(f, "redirect_uri"), field(q, "redirect_uri"));
  EXPECT_EQ(field(f, "client_id"), "client-1.apps");
  EXPECT_EQ(field(f, "client_secret"), "secret");
  // The verifier sent with the code hashes to the challenge from the consent URL, which ties the
  // exchange to this flow.
  EXPECT_EQ(code_challenge(field(f, "code_verifier").value_or("")), field(q, "code_challenge"));

  // The flow is over: its port is closed.
  const int fd = connect_loopback(Browser::port_of(q));
  EXPECT_LT(fd, 0);
  if (fd >= 0) close(fd);
}

TEST_F(GoogleFlowTest, EmptyClientSecretIsNotSent) {
  start(redirect_script({{"state", "{state}"}, {"code", "c"}}));
  EXPECT_EQ(ok("google_sign_in", sign_in_args("")), "id-for-c");
  ASSERT_EQ(endpoint->requests().size(), 1U);
  EXPECT_FALSE(field(endpoint->requests()[0], "client_secret").has_value());
  // With the secret left out, code_verifier is the last field.
  EXPECT_EQ(names_of(endpoint->requests()[0]).back(), "code_verifier");
}

TEST_F(GoogleFlowTest, RedirectsThatEndTheFlowWithoutACode) {
  struct Case {
    FormFields redirect;
    std::string title;
    std::string error;
  };
  // The first case has a wrong state, and the third puts error before state, which still counts as
  // an error with a matching state. The last case has the state but neither code nor error.
  const std::vector<Case> cases = {
      {{{"state", "altered"}, {"code", "c"}}, "Ошибка входа", "ответ Google не прошёл проверку"},
      {{{"state", "{state}"}, {"error", "access_denied"}}, "Вход отменён", "вход отменён"},
      {{{"error", "server_error"}, {"state", "{state}"}},
       "Вход отменён",
       "Google вернул ошибку: server_error"},
      {{{"state", "{state}"}, {"scope", "openid"}},
       "Ошибка входа",
       "Google вернул ошибку: нет code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Each case gets a fresh host, endpoint and browser through start.
    registry = commands::Registry();
    start(redirect_script(c.redirect));
    EXPECT_EQ(err("google_sign_in", sign_in_args()), c.error);
    browser.reset(); // joins the stand-in
    endpoint.reset();
  }
}

TEST_F(GoogleFlowTest, PagesForEachRedirectAndNoTokenRequest) {
  start(redirect_script({{"state", "{state}"}, {"error", "access_denied"}}));
  EXPECT_EQ(err("google_sign_in", sign_in_args()), "вход отменён");
  browser.reset();
  // Resetting the browser first joins its visit thread, so the page has been served and no
  // exchange can still be pending.
  EXPECT_TRUE(endpoint->requests().empty());
}

TEST_F(GoogleFlowTest, StrayConnectionsDoNotEndOrBlockTheFlow) {
  // Silent steps record no visit, so four steps give three titles.
  start(
      [](const FormFields& q, uint16_t port) {
        return std::vector<Browser::Step>{
            {"", true},                             // connects and never speaks
            {"GET /\xff\xfe HTTP/1.1\r\n\r\n"},     // not UTF-8: dropped without a page
            {browser_get("/?code=no-state", port)}, // no state: neutral page
            redirect_with(q, port, {{"state", "{state}"}, {"code", "c"}})};
      },
      google_like, [](GoogleOptions& o) { o.wait.request_line = 300ms; });
  EXPECT_EQ(ok("google_sign_in", sign_in_args()), "id-for-c");
  EXPECT_EQ(browser->titles(), (std::vector<std::string>{"-", "Ombrelune", "Вход выполнен"}));
  // The non-UTF-8 line got no HTTP reply at all, only a closed or reset connection.
  EXPECT_EQ(browser->visits()[0].response.find("HTTP/"), std::string::npos);
}

TEST_F(GoogleFlowTest, NoRedirectTimesOutAndFreesThePort) {
  // An empty script opens the consent page but sends nothing, so only the 400 ms flow limit can
  // end the flow.
  start([](const FormFields&, uint16_t) { return std::vector<Browser::Step>{}; }, google_like,
        [](GoogleOptions& o) { o.wait.flow = 400ms; });
  EXPECT_EQ(err("google_sign_in", sign_in_args()), "время ожидания входа истекло");
  ASSERT_EQ(browser->urls().size(), 1U);
  // The listener of the timed-out flow must be closed.
  const int fd = connect_loopback(Browser::port_of(Browser::query_of(browser->urls()[0])));
  EXPECT_LT(fd, 0);
  if (fd >= 0) close(fd);
}

TEST_F(GoogleFlowTest, FailuresBeforeTheRedirect) {
  start(redirect_script({{"state", "{state}"}, {"code", "c"}}));
  // An empty or whitespace-only client ID is refused before any browser is opened, for both
  // sign-in and calendar connect.
  for (const char* id : {"", "  \t"}) {
    EXPECT_EQ(err("google_sign_in", {{"clientId", id}, {"clientSecret", "s"}}),
              "вход не настроен: нет ID клиента Google");
    EXPECT_EQ(err("gcal_connect", {{"googleSub", "1"}, {"clientId", id}, {"clientSecret", "s"}}),
              "вход не настроен: нет ID клиента Google");
  }
  EXPECT_TRUE(browser->urls().empty());

  registry = commands::Registry();
  // A new host whose opener fails; its message comes back wrapped as a generic error.
  start(redirect_script({}), google_like, [](GoogleOptions& o) {
    o.open_url = [](const std::string&) -> Result<void, std::string> {
      return make_err(std::string("нет браузера"));
    };
  });
  EXPECT_EQ(err("google_sign_in", sign_in_args()), "ошибка: нет браузера");
}

TEST_F(GoogleFlowTest, TokenRepliesThatFailSignIn) {
  struct Case {
    std::optional<TokenEndpoint::Answer> answer;
    std::string error_prefix;
  };
  // The cases are a success without id_token, invalid_grant read as a revoked grant,
  // error_description used when present and the error code otherwise, and a non-JSON 502 or no
  // answer, which both count as network errors.
  const std::vector<Case> cases = {
      {TokenEndpoint::Answer{200, R"({"access_token":"a","expires_in":3599})"},
       "Google вернул ошибку: нет id_token"},
      {TokenEndpoint::Answer{400, R"({"error":"invalid_grant","error_description":"Bad"})"},
       "revoked: доступ к Google отозван"},
      {TokenEndpoint::Answer{401,
                             R"({"error":"invalid_client","error_description":"Unauthorized"})"},
       "Google вернул ошибку: Unauthorized"},
      {TokenEndpoint::Answer{400, R"({"error":"unsupported_grant_type"})"},
       "Google вернул ошибку: unsupported_grant_type"},
      {TokenEndpoint::Answer{502, "<html>Bad gateway</html>"}, "ошибка сети: "},
      {std::nullopt, "ошибка сети: "}, // never answers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error_prefix);
    registry = commands::Registry();
    start(
        redirect_script({{"state", "{state}"}, {"code", "c"}}),
        [answer = c.answer](const FormFields&) { return answer; },
        [](GoogleOptions& o) { o.token_limit = 500ms; });
    const std::string e = err("google_sign_in", sign_in_args());
    // Only the prefix is compared, since a network error's detail comes from the HTTP library.
    EXPECT_EQ(e.rfind(c.error_prefix, 0), 0U) << e;
    browser.reset();
    endpoint.reset();
  }
}

TEST_F(GoogleFlowTest, UnreachableTokenEndpointIsANetworkError) {
  start(redirect_script({{"state", "{state}"}, {"code", "c"}}), google_like, [](GoogleOptions& o) {
    o.token_endpoint = "http://127.0.0.1:9/token"; // discard port: nothing listens
  });
  const std::string e = err("google_sign_in", sign_in_args());
  EXPECT_EQ(e.rfind("ошибка сети: ", 0), 0U) << e;
  // The detail after the prefix must not be empty.
  EXPECT_GT(e.size(), std::string("ошибка сети: ").size());
}

TEST_F(GoogleFlowTest, TwoFlowsAtOnceUseTwoPortsAndKeepTheirCodes) {
  std::latch both_opened(2);
  std::atomic<int> n{0};
  // Both scripts wait at the latch until both consent pages are open, so the two listeners are
  // live at the same time. The code embeds the listener's port and a counter, so it is unique and
  // names its flow.
  start([&both_opened, &n](const FormFields& q, uint16_t port) {
    both_opened.arrive_and_wait();
    const std::string code = "code-" + std::to_string(port) + "-" + std::to_string(n++);
    return std::vector<Browser::Step>{
        redirect_with(q, port, {{"state", "{state}"}, {"code", code}})};
  });
  std::optional<Reply> first;
  std::optional<Reply> second;
  // Both commands are dispatched before the loop runs, so the two flows overlap.
  registry.dispatch("google_sign_in", sign_in_args(),
                    [&](Reply r) { first.emplace(std::move(r)); });
  registry.dispatch("google_sign_in", sign_in_args(),
                    [&](Reply r) { second.emplace(std::move(r)); });
  while (!first || !second)
    g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(first->ok()) << first->error();
  ASSERT_TRUE(second->ok()) << second->error();

  const auto urls = browser->urls();
  ASSERT_EQ(urls.size(), 2U);
  const FormFields q1 = Browser::query_of(urls[0]);
  const FormFields q2 = Browser::query_of(urls[1]);
  EXPECT_NE(Browser::port_of(q1), Browser::port_of(q2));
  EXPECT_NE(field(q1, "state"), field(q2, "state"));
  EXPECT_NE(first->value(), second->value());

  // Each exchange carried the verifier and redirect URI of the flow its code came from.
  const auto requests = endpoint->requests();
  ASSERT_EQ(requests.size(), 2U);
  for (const auto& f : requests) {
    const std::string code = field(f, "code").value_or("");
    // The port inside the code tells which flow the exchange belongs to.
    const FormFields& q =
        code.find(std::to_string(Browser::port_of(q1))) != std::string::npos ? q1 : q2;
    EXPECT_EQ(field(f, "redirect_uri"), field(q, "redirect_uri"));
    EXPECT_EQ(code_challenge(field(f, "code_verifier").value_or("")), field(q, "code_challenge"));
  }
}

TEST_F(GoogleFlowTest, CalendarConnectStoresTheRefreshTokenAndRepliesTheToken) {
  start(redirect_script({{"state", "{state}"}, {"code", "cal"}}));
  // The reply carries the access token, lifetime and granted scope, but neither the refresh token
  // nor the ID token.
  EXPECT_EQ(ok("gcal_connect", calendar_args("1001")),
            (Json{{"access_token", "ya29.first"},
                  {"expires_in", 3599},
                  {"scope", "https://www.googleapis.com/auth/calendar.events "
                            "https://www.googleapis.com/auth/calendar.calendarlist.readonly"}}));
  // The refresh token is stored for account 1001 only.
  EXPECT_EQ(stored_refresh("1001"), "1//refresh-cal");
  EXPECT_EQ(stored_refresh("2002"), std::nullopt);

  const FormFields q = Browser::query_of(browser->urls().at(0));
  EXPECT_EQ(field(q, "scope"), "https://www.googleapis.com/auth/calendar.events "
                               "https://www.googleapis.com/auth/calendar.calendarlist.readonly");
  EXPECT_EQ(field(q, "access_type"), "offline");
  EXPECT_EQ(field(q, "prompt"), "consent");
  EXPECT_EQ(field(q, "include_granted_scopes"), "true");
  // The calendar flow also sends a nonce, one of the parameters both variants share.
  EXPECT_TRUE(field(q, "nonce").has_value());

  // The secret landed in the fallback file under the account tag's name, not in the clear
  // anywhere else.
  EXPECT_TRUE(fs::exists(dir.path() / "secrets.json"));
}

TEST_F(GoogleFlowTest, CalendarConnectRefusalsStoreNothing) {
  struct Case {
    Json reply;
    std::string error;
  };
  // Refusals: the calendar.events scope missing or no scope at all, no refresh token, or no access
  // token.
  const std::vector<Case> cases = {
      {{{"access_token", "a"},
        {"refresh_token", "r"},
        {"scope", "https://www.googleapis.com/auth/calendar.calendarlist.readonly"}},
       "Google вернул ошибку: доступ к календарю не выдан — отметьте галочку «Календарь» на "
       "странице Google"},
      {{{"access_token", "a"}, {"refresh_token", "r"}},
       "Google вернул ошибку: доступ к календарю не выдан — отметьте галочку «Календарь» на "
       "странице Google"},
      {{{"access_token", "a"}, {"scope", "https://www.googleapis.com/auth/calendar.events"}},
       "Google вернул ошибку: Google не выдал постоянный доступ (refresh)"},
      {{{"refresh_token", "r"}, {"scope", "https://www.googleapis.com/auth/calendar.events"}},
       "Google вернул ошибку: нет access_token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    registry = commands::Registry();
    start(redirect_script({{"state", "{state}"}, {"code", "c"}}),
          [reply = c.reply.dump()](const FormFields&) {
            return std::optional(TokenEndpoint::Answer{200, reply});
          });
    EXPECT_EQ(err("gcal_connect", calendar_args("1001")), c.error);
    // No refusal leaves a grant behind.
    EXPECT_EQ(stored_refresh("1001"), std::nullopt);
    browser.reset();
    endpoint.reset();
  }
}

TEST_F(GoogleFlowTest, CalendarTokenRefreshesUntilRevokedThenRepliesNull) {
  std::atomic<bool> revoked{false};
  // Refresh grants are answered here, and the code exchange falls through to google_like.
  // `revoked` is atomic because the handler runs on the endpoint's thread.
  start(redirect_script({{"state", "{state}"}, {"code", "cal"}}),
        [&revoked](const FormFields& f) -> std::optional<TokenEndpoint::Answer> {
          if (field(f, "grant_type") == "refresh_token") {
            if (revoked) {
              return TokenEndpoint::Answer{
                  400,
                  R"({"error":"invalid_grant","error_description":"Token has been revoked."})"};
            }
            // A rotated refresh token is ignored; no expires_in means an hour.
            return TokenEndpoint::Answer{
                200, R"({"access_token":"ya29.new","refresh_token":"1//rotated"})"};
          }
          return google_like(f);
        });
  // Without a stored grant, gcal_token replies null and sends no request.
  EXPECT_EQ(ok("gcal_token", calendar_args("1001")), Json(nullptr)); // never connected
  EXPECT_TRUE(endpoint->requests().empty());

  ok("gcal_connect", calendar_args("1001"));
  // A refresh reply without expires_in is given 3600 seconds, and one without scope gets an empty
  // scope.
  EXPECT_EQ(ok("gcal_token", calendar_args("1001")),
            (Json{{"access_token", "ya29.new"}, {"expires_in", 3600}, {"scope", ""}}));
  // Still the grant stored at connect time.
  EXPECT_EQ(stored_refresh("1001"), "1//refresh-cal");
  const FormFields refresh = endpoint->requests().back();
  // The refresh request carries exactly these four fields in this order, with no code_verifier or
  // redirect_uri.
  EXPECT_EQ(refresh, (FormFields{{"grant_type", "refresh_token"},
                                 {"refresh_token", "1//refresh-cal"},
                                 {"client_id", "client-1.apps"},
                                 {"client_secret", "secret"}}));
  EXPECT_EQ(ok("gcal_token", calendar_args("2002")), Json(nullptr)); // another account

  revoked = true;
  // invalid_grant on refresh is reported as revoked and removes the stored grant.
  EXPECT_EQ(err("gcal_token", calendar_args("1001")), "revoked: доступ к Google отозван");
  EXPECT_EQ(stored_refresh("1001"), std::nullopt);
  const size_t asked = endpoint->requests().size();
  // Once the grant is gone, the next call replies null without asking the endpoint again.
  EXPECT_EQ(ok("gcal_token", calendar_args("1001")), Json(nullptr));
  EXPECT_EQ(endpoint->requests().size(), asked);
}

TEST_F(GoogleFlowTest, CalendarTokenKeepsTheGrantOnOtherFailures) {
  start(
      redirect_script({{"state", "{state}"}, {"code", "cal"}}),
      [](const FormFields& f) -> std::optional<TokenEndpoint::Answer> {
        if (field(f, "grant_type") == "refresh_token") return std::nullopt; // hangs
        return google_like(f);
      },
      [](GoogleOptions& o) { o.token_limit = 500ms; });
  ok("gcal_connect", calendar_args("1001"));
  // The hung refresh runs into the 500 ms limit and is reported as a network error, which leaves
  // the stored grant in place.
  const std::string e = err("gcal_token", calendar_args("1001"));
  EXPECT_EQ(e.rfind("ошибка сети: ", 0), 0U) << e;
  EXPECT_EQ(stored_refresh("1001"), "1//refresh-cal");
}

TEST_F(GoogleFlowTest, CancelEndsWaitingConsentsAndLaterFlowsStillWork) {
  struct Case {
    const char* command;
    Json args;
  };
  const std::vector<Case> cases = {{"google_sign_in", sign_in_args()},
                                   {"gcal_connect", calendar_args("1001")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    registry = commands::Registry();
    // The user never answers in the browser; only the cancel can end the flow early.
    start([](const FormFields&, uint16_t) { return std::vector<Browser::Step>{}; });
    std::optional<Reply> reply;
    // Dispatched without waiting, so the cancel can arrive while the flow waits for its redirect.
    registry.dispatch(c.command, c.args, [&reply](Reply r) { reply.emplace(std::move(r)); });
    // Polls without blocking until the opener has been called, so the flow's listener exists
    // before the cancel.
    while (browser->urls().empty())
      g_main_context_iteration(nullptr, FALSE);
    const uint16_t port = Browser::port_of(Browser::query_of(browser->urls()[0]));
    // The cancel command itself replies null; the waiting flow ends with its own error reply.
    EXPECT_EQ(ok("google_sign_in_cancel", Json::object()), Json(nullptr));
    const auto cancelled_at = std::chrono::steady_clock::now();
    while (!reply)
      g_main_context_iteration(nullptr, TRUE);
    // Well before the 20-second limit of the flow.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 5s);
    ASSERT_FALSE(reply->ok());
    EXPECT_EQ(reply->error(), "вход отменён");
    // The cancelled flow's listener must be closed.
    const int fd = connect_loopback(port);
    EXPECT_LT(fd, 0) << "the listener is still open";
    if (fd >= 0) close(fd);
    EXPECT_TRUE(endpoint->requests().empty());
    EXPECT_EQ(stored_refresh("1001"), std::nullopt);
    browser.reset();
    endpoint.reset();
  }

  // A cancel given before a flow starts does not touch it.
  registry = commands::Registry();
  // A cancel with no flow waiting is not remembered: the next calendar connect still completes and
  // stores its grant.
  start(redirect_script({{"state", "{state}"}, {"code", "cal"}}));
  EXPECT_EQ(ok("google_sign_in_cancel", Json::object()), Json(nullptr));
  EXPECT_EQ(ok("gcal_connect", calendar_args("1001"))["access_token"], "ya29.first");
  EXPECT_EQ(stored_refresh("1001"), "1//refresh-cal");
}

TEST_F(GoogleFlowTest, CalendarDisconnectForgetsTheGrant) {
  start(redirect_script({{"state", "{state}"}, {"code", "cal"}}));
  // Disconnecting an account with nothing stored still replies null.
  EXPECT_EQ(ok("gcal_disconnect", {{"googleSub", "1001"}}), Json(nullptr)); // nothing stored
  ok("gcal_connect", calendar_args("1001"));
  // Both accounts get "1//refresh-cal", because the script sends the same code each time.
  ok("gcal_connect", calendar_args("2002"));
  EXPECT_EQ(ok("gcal_disconnect", {{"googleSub", "1001"}}), Json(nullptr));
  EXPECT_EQ(ok("gcal_token", calendar_args("1001")), Json(nullptr));
  // Disconnecting 1001 leaves the grant of 2002 untouched.
  EXPECT_EQ(stored_refresh("2002"), "1//refresh-cal");
}

} // namespace
} // namespace ombrelune::google_auth
