/*
 * Wraps libsecret for SystemStore. Each call sets a deadline of now plus limit_, then runs its
 * work on a detached thread. That thread opens a fresh connection and does one lookup, store or
 * clear of the item whose attributes are service kService and user name. The caller waits only
 * until the deadline; a timeout or a thread that cannot start becomes Failed, or the default
 * Lookup for lookups. A bus name other than the standard one is reached through a SecretService
 * subclass whose constructor changes the proxy's g-name, with the name passed in a thread-local.
 */
#include "keys/system_store.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "util/glib_handles.h"

namespace ombrelune::keys {

namespace {

using Lookup = SystemStore::Lookup;
using Outcome = SystemStore::Outcome;

// Used as the "service" attribute and as the start of each item label.
constexpr const char* kService = "Ombrel";

const SecretSchema* schema() {
  // Items are matched by attributes only, so entries written by any client with the same
  // service/user pair are found.
  static const SecretSchema s = {"com.ombrelune.app.Secret",
                                 SECRET_SCHEMA_DONT_MATCH_NAME,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  // The schema is a function-local static, so the pointer stays valid for detached threads that
  // outlive the call.
  return &s;
}

struct HashTableDeleter {
  void operator()(GHashTable* t) const noexcept { g_hash_table_unref(t); }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableDeleter>;
struct SecretValueDeleter {
  void operator()(SecretValue* v) const noexcept { secret_value_unref(v); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueDeleter>;

HashTablePtr attributes(const std::string& name) {
  // The table owns its keys and values and frees both with g_free.
  HashTablePtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(kService));
  g_hash_table_insert(table.get(), g_strdup("user"), g_strdup(name.c_str()));
  return table;
}

// libsecret's proxy constructor always points itself at the standard bus name. To reach a
// store under another name (tests), a subclass re-points the proxy during construction; the
// name travels in a thread-local because the constructor runs on the opening thread.
thread_local const char* t_bus_name = nullptr;
// Filled in by the class initialiser before any instance of the subclass is built.
GObject* (*g_parent_constructor)(GType, guint, GObjectConstructParam*) = nullptr;

GObject* renamed_constructor(GType type, guint n, GObjectConstructParam* params) {
  GObject* object = g_parent_constructor(type, n, params);
  if (t_bus_name != nullptr) g_object_set(object, "g-name", t_bus_name, nullptr);
  return object;
}

GType renamed_service_type() {
  // Registered once. The subclass takes its class and instance sizes from SecretService and adds
  // no fields of its own.
  static const GType type = [] {
    GTypeQuery query{};
    g_type_query(SECRET_TYPE_SERVICE, &query);
    return g_type_register_static_simple(
        SECRET_TYPE_SERVICE, "OmbreluneRenamedSecretService", query.class_size,
        [](gpointer klass, gpointer) {
          auto* object_class = G_OBJECT_CLASS(klass);
          // The parent's constructor is saved first, because renamed_constructor chains to it.
          g_parent_constructor = object_class->constructor;
          object_class->constructor = renamed_constructor;
        },
        query.instance_size, nullptr, static_cast<GTypeFlags>(0));
  }();
  return type;
}

// Opens a fresh connection to the store on the calling thread; null on failure.
GObjectPtr<::SecretService> open(const std::optional<std::string>& bus_name) {
  GErrorSlot error;
  // The name is set only around the open call and cleared right after, so later constructions on
  // this thread use the standard name.
  t_bus_name = bus_name ? bus_name->c_str() : nullptr;
  ::SecretService* s =
      secret_service_open_sync(bus_name ? renamed_service_type() : SECRET_TYPE_SERVICE, nullptr,
                               SECRET_SERVICE_OPEN_SESSION, nullptr, error.out());
  t_bus_name = nullptr;
  GObjectPtr<::SecretService> owned(s);
  // A non-null service is dropped whenever an error was set.
  if (error) owned.reset();
  return owned;
}

// Runs `fn` on a detached thread and waits for it until `deadline`; nullopt on timeout.
template <class T>
std::optional<T> run_with_deadline(std::function<T()> fn,
                                   std::chrono::steady_clock::time_point deadline) {
  struct Slot {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<T> value;
  };
  // Shared ownership keeps the slot alive after a timed-out caller returns, because the worker
  // still writes into it.
  auto slot = std::make_shared<Slot>();
  try {
    std::thread([slot, fn = std::move(fn)]() {
      T result = fn();
      {
        std::lock_guard lock(slot->mutex);
        slot->value = std::move(result);
      }
      slot->ready.notify_one();
    }).detach();
  } catch (const std::system_error&) {
    // A thread that cannot be started is reported like a timeout.
    return std::nullopt;
  }
  std::unique_lock lock(slot->mutex);
  // The predicate guards against spurious wake-ups. At the deadline the value may still be empty,
  // which the caller reads as nullopt.
  slot->ready.wait_until(lock, deadline, [&slot] { return slot->value.has_value(); });
  return std::move(slot->value);
}

} // namespace

SystemStore::SystemStore(std::optional<std::string> bus_name, std::chrono::milliseconds limit)
    : bus_name_(std::move(bus_name)), limit_(limit) {}

SystemStore::Lookup SystemStore::lookup(const std::string& name) const {
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  auto result = run_with_deadline<Lookup>(
      [bus = bus_name_, name]() noexcept {
        auto service = open(bus);
        // A failed connection gives the same default Lookup as a timeout does.
        if (!service) return Lookup{};
        GErrorSlot error;
        SecretValuePtr value(secret_service_lookup_sync(
            service.get(), schema(), attributes(name).get(), nullptr, error.out()));
        if (error) return Lookup{};
        // A null value without an error means no item matched.
        if (!value) return Lookup{Outcome::NotFound, {}};
        gsize size = 0;
        const gchar* data = secret_value_get(value.get(), &size);
        // Copies exactly size bytes, so a secret containing a NUL byte is kept whole.
        return Lookup{Outcome::Ok, std::string(data, size)};
      },
      deadline);
  return result.value_or(Lookup{});
}

SystemStore::Outcome SystemStore::store(const std::string& name, const std::string& value) const {
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  auto result = run_with_deadline<Outcome>(
      [bus = bus_name_, name, value]() noexcept {
        auto service = open(bus);
        if (!service) return Outcome::Failed;
        SecretValuePtr secret(
            secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain"));
        // For example, name "session" gets the label "Ombrel session".
        const std::string label = std::string(kService) + " " + name;
        GErrorSlot error;
        const gboolean ok = secret_service_store_sync(
            service.get(), schema(), attributes(name).get(), SECRET_COLLECTION_DEFAULT,
            label.c_str(), secret.get(), nullptr, error.out());
        // Counts as Ok only if the call returned TRUE and set no error.
        return ok && !error ? Outcome::Ok : Outcome::Failed;
      },
      deadline);
  return result.value_or(Outcome::Failed);
}

SystemStore::Outcome SystemStore::clear(const std::string& name) const {
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  auto result = run_with_deadline<Outcome>(
      [bus = bus_name_, name]() noexcept {
        auto service = open(bus);
        if (!service) return Outcome::Failed;
        GErrorSlot error;
        // FALSE without an error means nothing matched, which counts as done.
        secret_service_clear_sync(service.get(), schema(), attributes(name).get(), nullptr,
                                  error.out());
        return error ? Outcome::Failed : Outcome::Ok;
      },
      deadline);
  return result.value_or(Outcome::Failed);
}

} // namespace ombrelune::keys
