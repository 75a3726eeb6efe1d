// The key store against the real system secret store (gnome-keyring on a private session bus),
// a store that is missing, a store that never answers, and the fallback secrets file.
#include <gio/gio.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>

#include "keys/key_store.h"
#include "store_test_support.h"
#include "util/account_tag.h"
#include "util/glib_handles.h"
#include "util/hex.h"

namespace ombrelune::keys {
namespace {

using namespace std::chrono_literals;
using testing_support::has_session_bus;
using testing_support::Json;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::TestHost;
using testing_support::write_file;
using util::account_tag;
using util::to_hex;

// Unique per process and call, so runs sharing one keyring never collide.
std::string unique_name(const std::string& base) {
  // The process id keeps concurrent test processes apart and the counter keeps calls within one
  // process apart, so the second call in process 4242 gives "probe-test-4242-1".
  static std::atomic<int> counter{0};
  return base + "-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// True iff a real, unlocked Secret Service answers on the session bus (5 s limit per call).
bool keyring_available() {
  // The lambda runs once per process and its result is cached in the static. A locked or absent
  // keyring therefore costs at most one round of 5 s waits, not one per test.
  static const bool available = [] {
    if (!has_session_bus()) return false;
    SystemStore store(std::nullopt, 5s);
    const std::string name = unique_name("probe");
    // A successful store alone does not count: the lookup must also return Ok. The clear result is
    // ignored because the probe entry only matters as litter.
    if (store.store(name, "x") != SystemStore::Outcome::Ok) return false;
    const bool ok = store.lookup(name).outcome == SystemStore::Outcome::Ok;
    (void)store.clear(name);
    return ok;
  }();
  return available;
}

// The macro expands to an unbraced if, so the streamed message attaches to GTEST_SKIP. The skip
// returns from the test body, so the macro must be used as a statement at the top of a test.
#define REQUIRE_KEYRING()                                                                          \
  if (!keyring_available())                                                                        \
  GTEST_SKIP() << "needs an unlocked Secret Service on a session bus "                             \
                  "(scripts/with-desktop-session)"

// Owns a bus name and swallows every method call sent to it: a secret store that never answers.
// Closing the connection makes the bus fail the calls still waiting, which frees the abandoned
// threads.
class HangingStore {
public:
  // The process id in the bus name lets concurrent test processes each own their own hanging name.
  HangingStore() : name_("com.ombrelune.test.Hang" + std::to_string(::getpid())) {
    GErrorSlot error;
    // A private connection is used instead of the shared session connection, so the filter and the
    // final close affect only this object. Any failure here returns early with owned_ false, so
    // the test's owned() assertion fails instead of the test hanging.
    GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, error.out()));
    if (!address) return;
    conn_.reset(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, error.out()));
    if (!conn_) return;
    // The filter is installed before the name is requested, so no incoming call can get any reply
    // at all, not even an error reply.
    g_dbus_connection_add_filter(conn_.get(), &HangingStore::swallow, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        conn_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", name_.c_str(), 4U /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, error.out());
    if (reply == nullptr) return;
    guint32 code = 0;
    g_variant_get(reply, "(u)", &code);
    g_variant_unref(reply);
    owned_ = code == 1; // primary owner
  }
  HangingStore(const HangingStore&) = delete;
  HangingStore& operator=(const HangingStore&) = delete;
  ~HangingStore() {
    // Closing the connection makes the bus fail the calls still pending. The GObjectPtr then
    // releases the connection.
    if (conn_) g_dbus_connection_close_sync(conn_.get(), nullptr, nullptr);
  }
  bool owned() const { return owned_; }
  const std::string& name() const { return name_; }

private:
  // Returning nullptr drops the message, and because the filter then owns it, it unrefs it.
  // Replies and outgoing messages pass through unchanged, which is how the RequestName reply still
  // reaches the constructor.
  static GDBusMessage* swallow(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                               gpointer) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      g_object_unref(message);
      return nullptr;
    }
    return message;
  }

  std::string name_;
  GObjectPtr<GDBusConnection> conn_;
  bool owned_ = false;
};

class KeyStoreTest : public ::testing::Test {
protected:
  // The app_dir lambda captures a copy of the temporary path, so every KeyStore in a test keeps
  // secrets.json inside dir. A bus of nullopt means the default Secret Service.
  KeyStoreOptions options(std::optional<std::string> bus, std::chrono::milliseconds limit = 10s) {
    return KeyStoreOptions{[p = dir.path()] { return std::optional(p); }, std::move(bus), limit};
  }
  // Points the system store at testing_support's missing-store name so that its calls fail and the
  // fallback file is exercised.
  KeyStoreOptions missing() { return options(testing_support::missing_store_name()); }
  KeyStoreOptions real() { return options(std::nullopt); }
  std::filesystem::path secrets() const { return dir.path() / "secrets.json"; }
  // Reads the keyring directly, bypassing KeyStore and its file, so a test can see where a secret
  // actually landed. Any outcome other than Ok reads as absent.
  std::optional<std::string> in_keyring(const std::string& name) {
    auto r = SystemStore(std::nullopt, 5s).lookup(name);
    if (r.outcome == SystemStore::Outcome::Ok) return r.value;
    return std::nullopt;
  }

  TempDir dir;
};

// Records a failure together with the error text and turns an error into nullopt, so the test
// keeps running and the following comparison also fails.
std::optional<std::string> got(const Result<std::optional<std::string>, KeyError>& r) {
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().text());
  return r.ok() ? r.value() : std::nullopt;
}

TEST_F(KeyStoreTest, WorkingStoreKeepsSecretsOutOfTheFile) {
  REQUIRE_KEYRING();
  KeyStore store(real());
  const std::string name = unique_name("device-key");
  // The Cyrillic value checks that non-ASCII bytes round-trip through the keyring unchanged.
  ASSERT_TRUE(store.set(name, "значение"));
  EXPECT_FALSE(std::filesystem::exists(secrets()));
  EXPECT_EQ(in_keyring(name), "значение");
  EXPECT_EQ(got(store.get(name)), "значение");
  ASSERT_TRUE(store.remove(name));
  EXPECT_EQ(got(store.get(name)), std::nullopt);
  EXPECT_EQ(in_keyring(name), std::nullopt);
  EXPECT_TRUE(store.remove(name)) << "deleting a missing entry succeeds";
  EXPECT_FALSE(store.store_unavailable());
}

TEST_F(KeyStoreTest, MissingStoreFallsBackToASortedPrivateFile) {
  KeyStore store(missing());
  // A lookup against a missing store is Ok with no value, not an error. The unavailable flag is
  // checked only after the first set.
  EXPECT_EQ(got(store.get("session")), std::nullopt) << "a failed lookup is just absent";
  ASSERT_TRUE(store.set("zeta", "1"));
  EXPECT_TRUE(store.store_unavailable());
  ASSERT_TRUE(store.set("alpha", "two \"quoted\"\n"));
  ASSERT_TRUE(store.set("zeta", "3"));
  // Keys come out sorted whatever order they were inserted in, "zeta" is overwritten in place, and
  // the quotes and the newline are JSON-escaped.
  EXPECT_EQ(read_file(secrets()), R"({"alpha":"two \"quoted\"\n","zeta":"3"})");
  struct stat st {};
  ASSERT_EQ(::stat(secrets().c_str(), &st), 0);
  // Masking with 0777 compares only the permission bits: the file must be readable and writable by
  // its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "secrets.json.tmp"));
  EXPECT_EQ(got(store.get("alpha")), "two \"quoted\"\n");

  ASSERT_TRUE(store.remove("zeta"));
  EXPECT_EQ(read_file(secrets()), R"({"alpha":"two \"quoted\"\n"})");
}

TEST_F(KeyStoreTest, CreatesTheFolderWhenMissing) {
  KeyStoreOptions o = missing();
  const auto nested = dir.path() / "a" / "b";
  // The nested path does not exist yet, so set must create both levels of folders before it writes
  // the file.
  o.app_dir = [nested] { return std::optional(nested); };
  KeyStore store(std::move(o));
  ASSERT_TRUE(store.set("k", "v"));
  EXPECT_EQ(read_file(nested / "secrets.json"), R"({"k":"v"})");
}

TEST_F(KeyStoreTest, OnceTheFileHoldsAnythingLaterSetsGoToTheFile) {
  REQUIRE_KEYRING();
  write_file(secrets(), R"({"earlier":"x"})");
  const std::string name = unique_name("sync");
  {
    // Because the file is non-empty at construction, the set goes to the file. The keyring was
    // never judged failing, so store_unavailable stays false.
    KeyStore store(real()); // a later run: the file decides, the working store is not used
    ASSERT_TRUE(store.set(name, "in-file"));
    EXPECT_FALSE(store.store_unavailable());
  }
  EXPECT_EQ(in_keyring(name), std::nullopt);
  EXPECT_NE(read_file(secrets()).find("\"in-file\""), std::string::npos);

  // Emptying the file hands later sets back to the system store.
  KeyStore store(real());
  ASSERT_TRUE(store.remove("earlier"));
  ASSERT_TRUE(store.remove(name));
  // Removing the last entry leaves the file in place, holding an empty object.
  EXPECT_EQ(read_file(secrets()), "{}");
  // An empty object counts as an empty file, so this set goes to the keyring and the file stays
  // "{}".
  ASSERT_TRUE(store.set(name, "in-keyring"));
  EXPECT_EQ(read_file(secrets()), "{}");
  EXPECT_EQ(in_keyring(name), "in-keyring");
  ASSERT_TRUE(store.remove(name));
}

TEST_F(KeyStoreTest, ANamePresentInBothHomesReadsFromTheFile) {
  REQUIRE_KEYRING();
  const std::string name = unique_name("both");
  // The same name is seeded in the keyring with a different value, so the read below shows which
  // store wins.
  ASSERT_EQ(SystemStore(std::nullopt, 5s).store(name, "from-keyring"), SystemStore::Outcome::Ok);
  write_file(secrets(), Json{{name, "from-file"}}.dump());
  KeyStore store(real());
  EXPECT_EQ(got(store.get(name)), "from-file");
  // Remove clears both stores; the keyring check below confirms that.
  ASSERT_TRUE(store.remove(name)); // both homes
  EXPECT_EQ(in_keyring(name), std::nullopt);
  EXPECT_EQ(got(store.get(name)), std::nullopt);
}

TEST_F(KeyStoreTest, HangingStoreIsAbandonedAtTheLimitAndNotAskedAgain) {
  if (!has_session_bus()) GTEST_SKIP() << "needs a session bus to host a store that never answers";
  HangingStore hanging;
  ASSERT_TRUE(hanging.owned());
  // With a 300 ms limit, the first call must be abandoned rather than waiting on the filter that
  // swallows it.
  KeyStore store(options(hanging.name(), 300ms));

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(got(store.get("device-key")), std::nullopt);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound proves the store was really waited on rather than failing at once. The 10 s
  // upper bound leaves room for scheduling while still catching a caller blocked on the unanswered
  // call.
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 10s) << "the caller must not wait for the store beyond its limit";
  EXPECT_TRUE(store.store_unavailable());

  // The sticky flag: later calls go straight to the file, without another wait.
  ASSERT_TRUE(store.set("device-key", "v"));
  EXPECT_EQ(read_file(secrets()), R"({"device-key":"v"})");
  ASSERT_TRUE(store.remove("device-key"));
  EXPECT_EQ(got(store.get("device-key")), std::nullopt);
}

TEST_F(KeyStoreTest, CorruptFileFailsReadsAndDeletesButSetTriesTheStoreFirst) {
  // The five contents are invalid JSON, an array, an object with a non-string value, an empty file
  // and a truncated object. Every one of them must count as corrupt.
  for (const std::string content : {"not json", "[]", R"({"a":1})", "", R"({"a":"x")"}) {
    SCOPED_TRACE(content);
    write_file(secrets(), content);
    // A new KeyStore in each iteration keeps anything decided in a previous iteration from
    // carrying over.
    KeyStore store(missing());
    auto r = store.get("a");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text(), "ключ в хранилище повреждён");
    auto d = store.remove("a");
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error().text(), "ключ в хранилище повреждён");
    auto s = store.set("a", "v"); // store missing -> the file write needs the map: corrupt
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().text(), "ключ в хранилище повреждён");
    EXPECT_EQ(read_file(secrets()), content) << "a corrupt file is never overwritten";
  }
  // With a working keyring, the set succeeds despite the garbage file, because the keyring is
  // tried before the file is parsed.
  if (keyring_available()) {
    write_file(secrets(), "garbage");
    KeyStore store(real());
    const std::string name = unique_name("despite-corrupt");
    EXPECT_TRUE(store.set(name, "v"));
    EXPECT_EQ(in_keyring(name), "v");
    (void)SystemStore(std::nullopt, 5s).clear(name);
  }
}

TEST_F(KeyStoreTest, UnreadableFileIsStoreUnavailableWithTheSystemMessage) {
  // The read fails with the system's error text, here "Is a directory". That is classed as the
  // store being unavailable, not as corruption.
  std::filesystem::create_directories(secrets()); // a folder where the file should be
  KeyStore store(missing());
  auto r = store.get("a");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().text(), "системное хранилище недоступно: Is a directory");
}

TEST_F(KeyStoreTest, NoHomeDirectory) {
  KeyStoreOptions o = missing();
  // Without a folder there is no fallback file, and the system store is missing, so get, set and
  // remove all fail with the same message.
  o.app_dir = [] { return std::optional<std::filesystem::path>(); };
  KeyStore store(std::move(o));
  const std::string text = "системное хранилище недоступно: не найдена домашняя папка";
  auto g = store.get("a");
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.error().text(), text);
  auto s = store.set("a", "v");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().text(), text);
  auto d = store.remove("a");
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error().text(), text);
}

TEST_F(KeyStoreTest, DatabaseKeyMustBeExactly32HexBytes) {
  KeyStore store(missing());
  const std::string tag = account_tag("someone");
  // An absent key is an Ok result holding an empty optional, not an error.
  auto absent = store.read_db_key(tag);
  ASSERT_TRUE(absent.ok());
  EXPECT_FALSE(absent.value().has_value());

  auto made = store.create_db_key(tag);
  ASSERT_TRUE(made.ok());
  // The stored form is the 32 key bytes as 64 hex characters, compared against the raw entry read
  // through get.
  const std::string hex = to_hex(made.value().data(), 32);
  EXPECT_EQ(got(store.get("db-key-" + tag)), hex);
  auto again = store.read_db_key(tag);
  ASSERT_TRUE(again.ok() && again.value().has_value());
  EXPECT_EQ(*again.value(), made.value());
  // Creating again replaces the entry with a different key instead of returning the existing one.
  auto replaced = store.create_db_key(tag);
  ASSERT_TRUE(replaced.ok());
  EXPECT_NE(replaced.value(), made.value());

  struct Case {
    std::string stored;
    bool valid;
  };
  // 62 and 66 characters fail on length, a trailing 'g' fails as non-hex, and a leading space
  // fails because nothing is trimmed. Uppercase hex of the right length is accepted.
  const Case cases[] = {
      {std::string(62, 'a'), false},       {std::string(66, 'a'), false},
      {std::string(63, 'a') + "g", false}, {"", false},
      {std::string(64, 'A'), true},        {" " + std::string(63, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Writing the raw string under "db-key-" plus the tag bypasses create_db_key, so read_db_key
    // alone must validate it.
    ASSERT_TRUE(store.set("db-key-" + tag, c.stored));
    auto r = store.read_db_key(tag);
    EXPECT_EQ(r.ok(), c.valid);
    if (!r.ok()) {
      EXPECT_EQ(r.error().text(), "ключ в хранилище повреждён");
    }
  }
}

TEST(AccountTagTest, IsTheFirst16HexOfSha256) {
  // Reference digests of "abc" and of the empty string pin the exact prefix. The Cyrillic input is
  // checked for length only.
  EXPECT_EQ(account_tag("abc"), "ba7816bf8f01cfea");
  EXPECT_EQ(account_tag(""), "e3b0c44298fc1c14");
  EXPECT_EQ(account_tag("пользователь").size(), 16U);
}

// The commands, through the dispatcher.

TEST(KeyCommandsTest, SessionRoundTripAndCorruptSession) {
  TestHost host;
  EXPECT_EQ(host.ok("session_get"), Json(nullptr));
  const Json session = {{"google_sub", "sub-1"}, {"refresh_token", "r"}, {"device_id", "d"}};
  EXPECT_EQ(host.ok("session_set", {{"session", session}}), Json(nullptr));
  // The session is stored as a JSON string inside the sorted secrets file. Its inner fields keep a
  // fixed order, with the missing email and name filled in as null.
  EXPECT_EQ(read_file(host.secrets()),
            R"({"session":"{\"google_sub\":\"sub-1\",\"email\":null,\"name\":null,)"
            R"(\"refresh_token\":\"r\",\"device_id\":\"d\"}"})");
  Json expected = session;
  expected["email"] = nullptr;
  expected["name"] = nullptr;
  EXPECT_EQ(host.ok("session_get"), expected);

  Json full = session;
  full["email"] = "a@b.c";
  full["name"] = "Имя";
  host.ok("session_set", {{"session", full}});
  EXPECT_EQ(host.ok("session_get"), full);

  for (const std::string bad : {"not json", R"({"google_sub":"x"})", R"("text")"}) {
    // The bad text is written straight through the key store, so session_get must reject invalid
    // JSON, an object missing required fields and a non-object.
    ASSERT_TRUE(host.state->keys.set("session", bad));
    EXPECT_EQ(host.err("session_get"), "ключ в хранилище повреждён") << bad;
  }
}

TEST(KeyCommandsTest, SessionClearClosesTheDatabaseFirst) {
  TestHost host;
  host.ok("session_set",
          {{"session", {{"google_sub", "s"}, {"refresh_token", "r"}, {"device_id", "d"}}}});
  ASSERT_EQ(host.ok("db_open", {{"googleSub", "s"}})["status"], "ok");
  // Clearing the session also closes the open database; the failing db_query below shows it.
  EXPECT_EQ(host.ok("session_clear"), Json(nullptr));
  EXPECT_EQ(host.ok("session_get"), Json(nullptr));
  EXPECT_EQ(host.err("db_query", {{"sql", "SELECT 1"}, {"params", Json::array()}}),
            "база данных не открыта");
}

TEST(KeyCommandsTest, DeviceAndSyncKeys) {
  TestHost host;
  // Keys that were never set read as null, not as errors.
  EXPECT_EQ(host.ok("device_key_get"), Json(nullptr));
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", "A"}}), Json(nullptr));
  host.ok("device_key_set", {{"value", "pair"}});
  EXPECT_EQ(host.ok("device_key_get"), "pair");

  host.ok("sync_key_set", {{"googleSub", "A"}, {"key", "key-of-A"}});
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", "A"}}), "key-of-A");
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", "B"}}), Json(nullptr));
  host.ok("sync_key_set", {{"googleSub", "B"}, {"key", "key-of-B"}});
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", "A"}}), "key-of-A");
  const Json file = Json::parse(read_file(host.secrets()));
  // Each sync key lives under "device-sync-" plus the account_tag of its sub, so setting B leaves
  // A's entry untouched.
  EXPECT_EQ(file.at("device-sync-" + account_tag("A")), "key-of-A");
  EXPECT_EQ(file.at("device-sync-" + account_tag("B")), "key-of-B");

  host.ok("sync_key_delete", {{"googleSub", "A"}});
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", "A"}}), Json(nullptr));
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", "B"}}), "key-of-B");
  // Deleting a key that was never set still succeeds with null.
  EXPECT_EQ(host.ok("sync_key_delete", {{"googleSub", "never"}}), Json(nullptr));
}

TEST(KeyCommandsTest, WorkingStoreThroughTheCommands) {
  REQUIRE_KEYRING();
  root::HostOptions o;
  o.app_dir = nullptr;
  o.secret_limit = 10s;
  TestHost host(o);
  const std::string sub = unique_name("sub");
  host.ok("sync_key_set", {{"googleSub", sub}, {"key", "k"}});
  // With a working keyring, the commands never create the secrets file.
  EXPECT_FALSE(std::filesystem::exists(host.secrets()));
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", sub}}), "k");
  // A different sub gives a different tag, so it finds no entry.
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", sub + "-other"}}), Json(nullptr));
  host.ok("sync_key_delete", {{"googleSub", sub}});
  EXPECT_EQ(host.ok("sync_key_get", {{"googleSub", sub}}), Json(nullptr));
}

} // namespace
} // namespace ombrelune::keys
