/*
 * Tests the updater end to end: minisign signature checks and public-key decoding,
 * semantic-version ordering, feed-document parsing, feed address lists, and the check/install flow
 * over loopback HTTP. SigningKey makes minisign-format keys and signatures with libsodium at run
 * time, so each expected verdict follows from a precise byte change. LoopbackServer serves canned
 * answers per path from its own GLib main loop thread and counts requests. UpdaterFlowTest gives
 * each test a fresh temporary directory holding an executable, and points an Updater at that
 * directory and at the server. Flow tests then assert the executable's bytes, its mode and any
 * leftover files, so a refused or failed install must leave the directory as it found it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <thread>

#include "build_config.h"
#include "updater/feed.h"
#include "updater/minisign.h"
#include "updater/updater.h"

namespace ombrelune::updater {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using minisign::Verdict;

Bytes bytes_of(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// sodium_base64_ENCODED_LEN counts the terminating NUL, so the buffer is one byte longer than the
// text and strlen trims it: 3 input bytes give a size of 5, resized to 4 characters.
std::string base64(const std::uint8_t* data, std::size_t len) {
  std::string out(sodium_base64_ENCODED_LEN(len, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, len, sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string base64(const std::string& s) {
  return base64(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Decoded bytes are never more than the input characters, so s.size() is enough room; len reports
// the real count. A failed decode fails the current test through EXPECT_EQ but still returns a
// buffer of len bytes.
Bytes unbase64(const std::string& s) {
  Bytes out(s.size());
  std::size_t len = 0;
  EXPECT_EQ(sodium_base642bin(out.data(), out.size(), s.data(), s.size(), nullptr, &len, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0);
  out.resize(len);
  return out;
}

// A minisign signer made at test time, so no signature is a copied fixture.
struct SigningKey {
  // pk and sk are libsodium's Ed25519 sizes; key_id is independent of pk, which lets a test give a
  // different key the same id.
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> pk{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> sk{};
  std::array<std::uint8_t, 8> key_id{};

  static SigningKey random() {
    SigningKey k;
    crypto_sign_keypair(k.pk.data(), k.sk.data());
    randombytes_buf(k.key_id.data(), k.key_id.size());
    return k;
  }

  // The stand-in's development key: dev-service/keys/updater-dev-key.json.
  static SigningKey dev() {
    // The seed and key id come from a JSON file in the source tree, so the same keypair is derived
    // on every run and matches the key baked into dev builds. The id must decode to at most 8
    // bytes for the copy below.
    std::ifstream in(fs::path(OMBRELUNE_SOURCE_DIR) / "dev-service/keys/updater-dev-key.json");
    const auto doc = nlohmann::json::parse(in);
    const Bytes seed = unbase64(doc.at("seed").get<std::string>());
    const Bytes id = unbase64(doc.at("key_id").get<std::string>());
    SigningKey k;
    crypto_sign_seed_keypair(k.pk.data(), k.sk.data(), seed.data());
    std::copy(id.begin(), id.end(), k.key_id.begin());
    return k;
  }

  std::string public_text() const {
    // Raw minisign public key: the two-byte "Ed" algorithm tag, the 8-byte id and the 32-byte key,
    // 42 bytes in all, which encode to 56 base64 characters.
    std::string raw = "Ed";
    raw.append(key_id.begin(), key_id.end());
    raw.append(pk.begin(), pk.end());
    return "untrusted comment: minisign public key: " + minisign::key_id_hex(key_id) + "\n" +
           base64(raw) + "\n";
  }

  // The whole two-line text is base64-encoded again; this is the form UpdaterConfig::public_key
  // and the build setting carry. With a 16-digit hex id the text is 40 + 16 + 1 + 56 + 1 = 114
  // bytes, and 114 / 3 * 4 gives the 152 characters PublicKeyForms checks.
  std::string wrapped_public() const { return base64(public_text()); }

  // Prehashed "ED" signatures sign the 64-byte BLAKE2b hash of the data, while legacy "Ed"
  // signatures sign the data itself. The signature line is 2 + 8 + 64 = 74 bytes, or 100 base64
  // characters. The global signature covers those 64 signature bytes followed by the trusted
  // comment text, so changing either one breaks it. The result has four lines: untrusted comment,
  // signature, trusted comment, global signature.
  std::string sign(const Bytes& data, bool prehashed,
                   const std::string& trusted = "timestamp:1700000000\tfile:ombrelune") const {
    std::array<std::uint8_t, 64> sig{};
    if (prehashed) {
      std::array<std::uint8_t, 64> hash{};
      crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
      crypto_sign_detached(sig.data(), nullptr, hash.data(), hash.size(), sk.data());
    } else {
      crypto_sign_detached(sig.data(), nullptr, data.data(), data.size(), sk.data());
    }
    std::string line = prehashed ? "ED" : "Ed";
    line.append(key_id.begin(), key_id.end());
    line.append(sig.begin(), sig.end());
    Bytes global_msg(sig.begin(), sig.end());
    global_msg.insert(global_msg.end(), trusted.begin(), trusted.end());
    std::array<std::uint8_t, 64> global{};
    crypto_sign_detached(global.data(), nullptr, global_msg.data(), global_msg.size(), sk.data());
    return "untrusted comment: signature from minisign secret key\n" + base64(line) +
           "\ntrusted comment: " + trusted + "\n" + base64(global.data(), global.size()) + "\n";
  }
};

// Skips line_no newlines to reach the start of that zero-based line, then swaps the character at
// offset at between 'A' and 'B'; any other character becomes 'A'. Both are base64 letters, so the
// text still decodes and only the decoded bytes change. The line and offset must exist, because
// nothing checks bounds.
std::string flip_base64_char(std::string text, std::size_t line_no, std::size_t at) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < line_no; ++i)
    pos = text.find('\n', pos) + 1;
  char& c = text[pos + at];
  c = c == 'A' ? 'B' : 'A';
  return text;
}

class UpdaterSignatureTest : public ::testing::Test {
protected:
  // sodium_init returns 0 on the first call and 1 when libsodium is already initialised, so only a
  // negative result is a failure.
  static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
};

TEST_F(UpdaterSignatureTest, OnlyTheTwoGenuineSignaturesPass) {
  const SigningKey dev = SigningKey::dev();
  const SigningKey other = SigningKey::random();
  const Bytes package = bytes_of("\x7f"
                                 "ELF new executable of the next version");
  Bytes flipped = package;
  flipped[5] ^= 0x01;
  const std::string ed = dev.sign(package, true);
  const std::string legacy = dev.sign(package, false);
  std::string altered_comment = ed;
  // Fourteen is the length of the matched text, so only the trusted comment changes. The main
  // signature still matches the package, but the global signature no longer covers this comment.
  altered_comment.replace(altered_comment.find("file:ombrelune"), 14, "file:ombrelunf");

  struct Case {
    const char* name;
    Bytes data;
    std::string signature;
    Verdict expected;
  };
  const std::vector<Case> cases = {
      {"prehashed ED", package, ed, Verdict::Valid},
      {"legacy Ed", package, legacy, Verdict::Valid},
      {"flipped package byte (ED)", flipped, ed, Verdict::BadSignature},
      {"flipped package byte (Ed)", flipped, legacy, Verdict::BadSignature},
      // Past the algorithm and key id: inside the signature bytes themselves.
      {"flipped signature byte", package, flip_base64_char(ed, 1, 40), Verdict::BadSignature},
      {"flipped global signature byte", package, flip_base64_char(ed, 3, 10),
       Verdict::BadTrustedComment},
      {"signed by another key", package, other.sign(package, true), Verdict::KeyMismatch},
      {"truncated to three lines", package, ed.substr(0, ed.rfind('\n', ed.size() - 2) + 1),
       Verdict::Malformed},
      {"truncated inside the signature line", package, ed.substr(0, 90), Verdict::Malformed},
      {"empty", package, "", Verdict::Malformed},
      {"altered trusted comment", package, altered_comment, Verdict::BadTrustedComment},
  };
  // The key is parsed from the two-line text rather than the wrapped form; wrapped keys have their
  // own test below.
  const auto key = minisign::parse_public_key(dev.public_text());
  ASSERT_TRUE(key);
  for (const auto& c : cases) {
    EXPECT_EQ(minisign::verify(*key, c.data, c.signature), c.expected) << c.name;
  }
}

// The id check passes here, so the expected verdict is BadSignature, not KeyMismatch: a matching
// id alone must not be enough to accept a signature.
TEST_F(UpdaterSignatureTest, ASignatureFromAKeyWithTheSameIdButOtherBytesFails) {
  const SigningKey dev = SigningKey::dev();
  SigningKey impostor = SigningKey::random();
  impostor.key_id = dev.key_id;
  const Bytes package = bytes_of("package");
  const auto key = minisign::parse_public_key(dev.public_text());
  ASSERT_TRUE(key);
  EXPECT_EQ(minisign::verify(*key, package, impostor.sign(package, true)), Verdict::BadSignature);
}

TEST_F(UpdaterSignatureTest, PublicKeyForms) {
  const SigningKey dev = SigningKey::dev();
  const std::string text = dev.public_text();
  // key_line is the second line of the text, including its trailing newline.
  const std::string key_line = text.substr(text.find('\n') + 1);
  struct Case {
    const char* name;
    std::string wrapped;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"152-character setting", dev.wrapped_public(), true},
      {"empty setting", "", false},
      {"placeholder", "REPLACE-WITH-THE-MAKER-KEY", false},
      {"a lone key line", base64(key_line), true},
      {"comment without the key",
       base64("untrusted comment: minisign public key: " + minisign::key_id_hex(dev.key_id)),
       false},
      {"key line cut short", base64(key_line.substr(0, 40)), false},
  };
  // Length arithmetic is worked at wrapped_public: 114 bytes of text encode to 152 characters.
  EXPECT_EQ(dev.wrapped_public().size(), 152U);
  for (const auto& c : cases) {
    auto k = minisign::decode_wrapped_public_key(c.wrapped);
    EXPECT_EQ(k.has_value(), c.ok) << c.name;
    // Contents are compared only when a key was both expected and returned, so an unexpected
    // success is not also dereferenced as a pass.
    if (k && c.ok) {
      EXPECT_EQ(k->key_id, dev.key_id) << c.name;
      EXPECT_TRUE(std::equal(k->key.begin(), k->key.end(), dev.pk.begin())) << c.name;
    }
  }
}

TEST_F(UpdaterSignatureTest, TheDevBuildTrustsTheStandInKey) {
  // build_config is fixed at compile time; the comparison means something only in the dev profile,
  // so other profiles skip it.
  if (std::string_view(build_config::profile) != "dev") GTEST_SKIP() << "not the dev profile";
  EXPECT_EQ(std::string(build_config::updaterPublicKey), SigningKey::dev().wrapped_public());
}

// --- versions, feed document, addresses -----------------------------------------------------

TEST(UpdaterVersionTest, PrecedenceTable) {
  struct Case {
    const char* a;
    const char* b;
    int expected; // sign of a <=> b
  };
  // The table follows semantic-version precedence. A pre-release sorts before its release, numeric
  // identifiers compare as numbers (2 before 11), and a numeric identifier sorts before an
  // alphanumeric one. A shorter identifier list sorts first when it is a prefix of the longer one,
  // build metadata after '+' is ignored, and a leading 'v' is accepted.
  const std::vector<Case> cases = {
      {"0.22.0", "0.22.0", 0},
      {"0.22.1", "0.22.0", 1},
      {"0.23.0", "0.22.9", 1},
      {"1.0.0", "0.99.99", 1},
      {"0.10.0", "0.9.0", 1},
      {"0.22.0-beta.1", "0.22.0", -1},
      {"0.22.0-alpha", "0.22.0-beta", -1},
      {"0.22.0-beta.2", "0.22.0-beta.11", -1},
      {"0.22.0-beta", "0.22.0-beta.1", -1},
      {"0.22.0-1", "0.22.0-alpha", -1},
      {"0.22.0+build.5", "0.22.0", 0},
      {"v0.23.0", "0.22.0", 1},
  };
  for (const auto& c : cases) {
    auto a = update_feed::parse_version(c.a);
    auto b = update_feed::parse_version(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    const auto order = update_feed::compare(*a, *b);
    // Whatever compare returns is reduced to -1, 0 or 1 by comparing it against zero, so the table
    // does not depend on its magnitude.
    const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    EXPECT_EQ(sign, c.expected) << c.a << " vs " << c.b;
  }
  // The rejected inputs have missing or extra parts, leading zeros, empty or trailing identifiers,
  // a non-numeric part, or surrounding space.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b",
                          "1.2.3-01", " 1.2.3", "1.2.3+"}) {
    EXPECT_FALSE(update_feed::parse_version(bad)) << bad;
  }
}

TEST(UpdaterFeedTest, DocumentTable) {
  // Only the linux-x86_64 entry counts. The cases show a feed parses without any platform entry,
  // but a present entry must carry a signature and must not use a file: address.
  const std::string platform =
      R"("platforms":{"linux-x86_64":{"url":"https://x.example/p","signature":"sig"}})";
  struct Case {
    const char* name;
    std::string json;
    bool ok;
    bool newer_than_0_22_0;
  };
  const std::vector<Case> cases = {
      {"newer with a package",
       R"({"version":"0.23.0","notes":"n","pub_date":"2025-01-01T00:00:00Z",)" + platform + "}",
       true, true},
      {"same version", R"({"version":"0.22.0",)" + platform + "}", true, false},
      {"older version", R"({"version":"0.21.5",)" + platform + "}", true, false},
      {"newer without this platform",
       R"({"version":"0.23.0","platforms":{"windows-x86_64":{"url":"https://x/p","signature":"s"}}})",
       true, false},
      {"newer without platforms", R"({"version":"0.23.0","notes":"","pub_date":""})", true, false},
      {"no version", "{" + platform + "}", false, false},
      {"bad version", R"({"version":"latest",)" + platform + "}", false, false},
      {"version not a string", R"({"version":23,)" + platform + "}", false, false},
      {"not an object", "[1,2]", false, false},
      {"not JSON", "<html>", false, false},
      {"package by file address",
       R"({"version":"0.23.0","platforms":{"linux-x86_64":{"url":"file:///etc/passwd","signature":"s"}}})",
       false, false},
      {"package without signature",
       R"({"version":"0.23.0","platforms":{"linux-x86_64":{"url":"https://x/p"}}})", false, false},
  };
  // offers_newer is asked only of feeds that parsed; it is true only when the version is above
  // 0.22.0 and a package for this platform exists.
  for (const auto& c : cases) {
    auto e = update_feed::parse_feed(c.json);
    EXPECT_EQ(e.ok(), c.ok) << c.name;
    if (e) {
      EXPECT_EQ(update_feed::offers_newer(e.value(), "0.22.0"), c.newer_than_0_22_0) << c.name;
    }
  }
  // The first case is parsed again to check that the optional fields are copied through unchanged.
  auto full = update_feed::parse_feed(cases[0].json);
  ASSERT_TRUE(full);
  EXPECT_EQ(full.value().notes, "n");
  EXPECT_EQ(full.value().pub_date, "2025-01-01T00:00:00Z");
  EXPECT_EQ(full.value().url, "https://x.example/p");
  EXPECT_EQ(full.value().signature, "sig");
}

// The expectations show that /updates/latest.json is appended after a trailing slash is removed.
// An empty base is skipped, fallbacks are split on commas with the spaces trimmed, and a repeated
// address appears once.
TEST(UpdaterFeedTest, AddressesTryTheBaseThenTheFallbacks) {
  using V = std::vector<std::string>;
  EXPECT_EQ(update_feed::feed_urls("https://a.example", "https://b.example"),
            (V{"https://a.example/updates/latest.json", "https://b.example/updates/latest.json"}));
  EXPECT_EQ(update_feed::feed_urls("https://a.example/", ""),
            (V{"https://a.example/updates/latest.json"}));
  EXPECT_EQ(update_feed::feed_urls("", "https://b.example, https://c.example"),
            (V{"https://b.example/updates/latest.json", "https://c.example/updates/latest.json"}));
  EXPECT_EQ(update_feed::feed_urls("https://a.example", "https://a.example"),
            (V{"https://a.example/updates/latest.json"}));
}

// --- the flow over loopback HTTP ------------------------------------------------------------

// A feed and package server on 127.0.0.1 with its own thread and main context.
class LoopbackServer {
public:
  // hang leaves the request paused with no response at all, which models a server that accepts the
  // connection and then stays silent.
  struct Answer {
    guint status = 200;
    std::string body;
    bool hang = false;
  };

  // thread_ is declared last, so the mutex, condition variable and maps exist before run() starts
  // using them. The constructor returns only once run() has published base_.
  LoopbackServer() : thread_([this] { run(); }) {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return !base_.empty(); });
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  // The quit is queued onto the server's own context from this thread, so the loop exits there
  // before join.
  ~LoopbackServer() {
    g_main_context_invoke(
        context_,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
  }

  const std::string& base() const { return base_; }
  void answer(const std::string& path, Answer a) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(a);
  }
  int hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }

private:
  // The hit is counted before the lookup, so unknown paths, which answer 404, are counted too. The
  // answer is copied out under the lock so the response is built without holding it.
  static void handle(SoupServer* /*server*/, SoupServerMessage* msg, const char* path,
                     GHashTable* /*query*/, gpointer data) {
    auto* self = static_cast<LoopbackServer*>(data);
    Answer a;
    {
      std::lock_guard lock(self->mutex_);
      ++self->hits_[path];
      auto it = self->answers_.find(path);
      if (it == self->answers_.end()) {
        a.status = 404;
      } else {
        a = it->second;
      }
    }
    if (a.hang) {
      soup_server_message_pause(msg);
      return;
    }
    soup_server_message_set_status(msg, a.status, nullptr);
    // SOUP_MEMORY_COPY is needed because a is a local that dies when the handler returns.
    soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_COPY,
                                     a.body.data(), a.body.size());
  }

  void run() {
    context_ = g_main_context_new();
    // Making the context thread-default ties the server's sockets to this thread's loop rather
    // than the test thread.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    SoupServer* server = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server, nullptr, handle, this, nullptr);
    GError* error = nullptr;
    // Port 0 lets the system choose a free port; base_ is then read back from the first URI the
    // server reports.
    soup_server_listen_local(server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
    GSList* uris = soup_server_get_uris(server);
    std::string base =
        "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    {
      std::lock_guard lock(mutex_);
      base_ = base;
    }
    cv_.notify_all();
    g_main_loop_run(loop_);
    soup_server_disconnect(server);
    g_object_unref(server);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::string base_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

// An address where nothing listens.
std::string closed_address() {
  // Binding to loopback port 0 obtains a free port number, and closing the socket without listen
  // means connections to it are refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class UpdaterFlowTest : public ::testing::Test {
protected:
  // The directory name combines the process id and the test name, so separate tests and runs do
  // not share files; remove_all first clears anything an earlier run left behind.
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    dir_ = fs::temp_directory_path() /
           ("updater-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    exe_ = dir_ / "ombrelune";
    std::ofstream(exe_, std::ios::binary) << "old executable";
    fs::permissions(exe_, fs::perms(0755));
  }
  void TearDown() override {
    // The mode is restored first because ASystemWideInstallIsSentToThePackageManager makes the
    // directory 0555, which would stop remove_all from deleting its entries.
    fs::permissions(dir_, fs::perms(0755));
    fs::remove_all(dir_);
  }

  // The feed's package address points back at this server, so one publish makes both the feed and
  // the package reachable; a later publish replaces the feed answer.
  void publish(const std::string& version, const Bytes& package, const std::string& signature) {
    const nlohmann::json feed = {{"version", version},
                                 {"notes", "Исправления"},
                                 {"pub_date", "2025-06-01T00:00:00Z"},
                                 {"platforms",
                                  {{"linux-x86_64",
                                    {{"url", server_.base() + "/packages/ombrelune-" + version},
                                     {"signature", signature}}}}}};
    server_.answer("/updates/latest.json", {200, feed.dump()});
    server_.answer("/packages/ombrelune-" + version,
                   {200, std::string(package.begin(), package.end())});
  }

  // executable returns the temporary file, so install replaces exe_ instead of the test binary.
  UpdaterConfig config(std::vector<std::string> feeds) {
    UpdaterConfig c;
    c.feed_urls = std::move(feeds);
    c.public_key = dev_.wrapped_public();
    c.current_version = "0.22.0";
    c.check_limit = std::chrono::milliseconds(2000);
    c.download_limit = std::chrono::milliseconds(5000);
    c.executable = [this]() -> Result<fs::path, UpdaterError> { return exe_; };
    return c;
  }
  std::string feed() const { return server_.base() + "/updates/latest.json"; }
  // Any entry other than exe_, such as a temporary download or replacement file, counts as a
  // leftover.
  std::vector<fs::path> leftovers() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path() != exe_) out.push_back(e.path());
    }
    return out;
  }

  LoopbackServer server_;
  SigningKey dev_ = SigningKey::dev();
  fs::path dir_;
  fs::path exe_;
  const Bytes package_ = bytes_of("#!/bin/sh\necho 'Ombrelune 0.23.0'\n");
};

TEST_F(UpdaterFlowTest, NoNewerVersionFindsNothing) {
  // "0.22.0-rc.1" is a pre-release of the current 0.22.0 and so sorts below it. A successful check
  // with an empty value means no update.
  for (const char* version : {"0.22.0", "0.21.9", "0.22.0-rc.1"}) {
    publish(version, package_, dev_.sign(package_, true));
    Updater updater(config({feed()}));
    auto r = updater.check();
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_FALSE(r.value()) << version;
  }
}

TEST_F(UpdaterFlowTest, NewerVersionIsFoundAndInstalledInPlace) {
  publish("0.23.0", package_, dev_.sign(package_, true));
  Updater updater(config({feed()}));
  auto found = updater.check();
  ASSERT_TRUE(found) << found.error().text();
  ASSERT_TRUE(found.value());
  EXPECT_EQ(found.value()->version, "0.23.0");
  EXPECT_EQ(found.value()->notes, "Исправления");

  auto installed = updater.install();
  ASSERT_TRUE(installed) << installed.error().text();
  EXPECT_EQ(installed.value(), exe_);
  EXPECT_EQ(updater.installed(), exe_);
  EXPECT_EQ(read_file(exe_), std::string(package_.begin(), package_.end()));
  // The replacement must keep the executable's 0755 mode and leave no temporary file beside it.
  EXPECT_EQ(fs::status(exe_).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_THAT(leftovers(), ::testing::IsEmpty());
}

TEST_F(UpdaterFlowTest, InstallWithoutAPriorCheckChecksFirst) {
  // A legacy "Ed" signature is used here, so install also accepts the non-prehashed form.
  publish("0.23.0", package_, dev_.sign(package_, false));
  Updater updater(config({feed()}));
  auto installed = updater.install();
  ASSERT_TRUE(installed) << installed.error().text();
  EXPECT_EQ(read_file(exe_), std::string(package_.begin(), package_.end()));

  publish("0.22.0", package_, dev_.sign(package_, true));
  Updater current(config({feed()}));
  auto nothing = current.install();
  ASSERT_FALSE(nothing);
  // With the feed at the current version, install's own check finds nothing and reports
  // kNothingToInstall.
  EXPECT_EQ(nothing.error().text(), updater_text::kNothingToInstall);
}

TEST_F(UpdaterFlowTest, ARefusedPackageLeavesTheOldExecutableUntouched) {
  Bytes tampered = package_;
  tampered.back() ^= 0x20;
  const SigningKey other = SigningKey::random();
  struct Case {
    const char* name;
    Bytes served;
    std::string signature;
  };
  const std::vector<Case> cases = {
      {"tampered package", tampered, dev_.sign(package_, true)},
      {"signed by another key", package_, other.sign(package_, true)},
      {"signature cut short", package_, dev_.sign(package_, true).substr(0, 60)},
  };
  // All three refusals, including a truncated signature, surface as kBadSignature, and in each one
  // the old file stays in place with no leftovers.
  for (const auto& c : cases) {
    publish("0.23.0", c.served, c.signature);
    Updater updater(config({feed()}));
    auto r = updater.install();
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text(), updater_text::kBadSignature) << c.name;
    EXPECT_EQ(read_file(exe_), "old executable") << c.name;
    EXPECT_FALSE(updater.installed()) << c.name;
    EXPECT_THAT(leftovers(), ::testing::IsEmpty()) << c.name;
  }
}

TEST_F(UpdaterFlowTest, FailsOverToTheFallbackFeed) {
  publish("0.23.0", package_, dev_.sign(package_, true));
  server_.answer("/broken/updates/latest.json", {500, "{}"});
  server_.answer("/html/updates/latest.json", {200, "<html>maintenance</html>"});
  server_.answer("/hang/updates/latest.json", {200, "", true});
  // Each first address fails in a different way: refused connection, HTTP 500, a body that is not
  // JSON, and silence. The silent one must give up within check_limit for the fallback to be
  // reached.
  for (const std::string& first :
       {closed_address() + "/updates/latest.json", server_.base() + "/broken/updates/latest.json",
        server_.base() + "/html/updates/latest.json",
        server_.base() + "/hang/updates/latest.json"}) {
    Updater updater(config({first, feed()}));
    auto r = updater.check();
    ASSERT_TRUE(r) << first << ": " << r.error().text();
    ASSERT_TRUE(r.value()) << first;
    EXPECT_EQ(r.value()->version, "0.23.0");
  }
}

TEST_F(UpdaterFlowTest, UnreachableOrSilentServiceFailsWithinTheLimit) {
  server_.answer("/hang/updates/latest.json", {200, "", true});
  for (const std::string& only :
       {closed_address() + "/updates/latest.json", server_.base() + "/hang/updates/latest.json"}) {
    Updater updater(config({only}));
    const auto started = std::chrono::steady_clock::now();
    auto r = updater.check();
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(r) << only;
    EXPECT_THAT(r.error().text(), ::testing::StartsWith(updater_text::kCheckFailed));
    // 4000 ms is twice the 2000 ms check_limit set in config.
    EXPECT_LT(took, std::chrono::milliseconds(4000)) << only;
  }
}

TEST_F(UpdaterFlowTest, WithoutAKeyNothingIsCheckedOrInstalled) {
  publish("0.23.0", package_, dev_.sign(package_, true));
  for (const char* key : {"", "REPLACE-WITH-THE-MAKER-MINISIGN-PUBLIC-KEY"}) {
    auto c = config({feed()});
    c.public_key = key;
    Updater updater(c);
    auto checked = updater.check();
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().text(), updater_text::kNoKey);
    auto installed = updater.install();
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().text(), updater_text::kNoKey);
  }
  // Zero hits shows an unusable key stops the updater before any request is sent.
  EXPECT_EQ(server_.hits("/updates/latest.json"), 0);
  EXPECT_EQ(read_file(exe_), "old executable");
}

TEST_F(UpdaterFlowTest, ASystemWideInstallIsSentToThePackageManager) {
  publish("0.23.0", package_, dev_.sign(package_, true));
  std::vector<fs::path> targets = {"/usr/bin/ombrelune", "/usr/lib/ombrelune/ombrelune"};
  // Without root, a 0555 directory makes exe_ unwritable; as root, /sys/kernel is used instead.
  // The expected message names the target's directory between two fixed texts.
  if (::geteuid() != 0) {
    fs::permissions(dir_, fs::perms(0555));
    targets.push_back(exe_);
  } else if (fs::exists("/sys/kernel")) {
    targets.emplace_back("/sys/kernel/ombrelune"); // refused even to root
  }
  for (const auto& target : targets) {
    auto c = config({feed()});
    c.executable = [target]() -> Result<fs::path, UpdaterError> { return target; };
    Updater updater(c);
    auto r = updater.install();
    ASSERT_FALSE(r) << target;
    EXPECT_EQ(r.error().text(), std::string(updater_text::kNotWritable) +
                                    target.parent_path().string() +
                                    updater_text::kUsePackageManager);
  }
  // No package request proves writability is checked before anything is downloaded.
  EXPECT_EQ(server_.hits("/packages/ombrelune-0.23.0"), 0);
  fs::permissions(dir_, fs::perms(0755));
  EXPECT_EQ(read_file(exe_), "old executable");
}

TEST_F(UpdaterFlowTest, ReplacementKeepsTheModeAndIsAllOrNothing) {
  fs::permissions(exe_, fs::perms(0750));
  {
    // open prepares a temporary file in the same directory; destroying it without commit must
    // remove that file and keep the old executable.
    auto pending = PendingReplacement::open(exe_);
    ASSERT_TRUE(pending) << pending.error().text();
    EXPECT_EQ(leftovers().size(), 1U); // the temporary file, not yet visible as the program
    EXPECT_EQ(read_file(exe_), "old executable");
  } // dropped without a commit
  EXPECT_THAT(leftovers(), ::testing::IsEmpty());
  EXPECT_EQ(read_file(exe_), "old executable");

  auto pending = PendingReplacement::open(exe_);
  ASSERT_TRUE(pending);
  // commit writes the bytes into place and carries over the 0750 mode set above, leaving no
  // temporary file.
  ASSERT_TRUE(pending.value()->commit(package_));
  EXPECT_EQ(read_file(exe_), std::string(package_.begin(), package_.end()));
  EXPECT_EQ(fs::status(exe_).permissions() & fs::perms::all, fs::perms(0750));
  EXPECT_THAT(leftovers(), ::testing::IsEmpty());
}

} // namespace
} // namespace ombrelune::updater
