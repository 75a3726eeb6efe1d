// Owning handles for GLib/GObject values so every early return releases them.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>

namespace ombrelune {

struct GFreeDeleter {
  void operator()(void* p) const noexcept { g_free(p); }
};
struct GObjectDeleter {
  void operator()(void* p) const noexcept { g_object_unref(p); }
};
struct GErrorDeleter {
  void operator()(GError* e) const noexcept { g_error_free(e); }
};
struct GBytesDeleter {
  void operator()(GBytes* b) const noexcept { g_bytes_unref(b); }
};
struct GKeyFileDeleter {
  void operator()(GKeyFile* k) const noexcept { g_key_file_unref(k); }
};

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
template <class T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;

/// Takes a GError out-parameter for a C call and owns whatever it receives.
class GErrorSlot {
public:
  GError** out() noexcept { return &raw_; }
  ~GErrorSlot() {
    if (raw_ != nullptr) g_error_free(raw_);
  }
  GErrorSlot() = default;
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;
  explicit operator bool() const noexcept { return raw_ != nullptr; }
  std::string message() const { return raw_ != nullptr ? raw_->message : std::string(); }

private:
  GError* raw_ = nullptr;
};

} // namespace ombrelune
