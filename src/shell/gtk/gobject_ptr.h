#pragma once
// Owning pointers for GLib's objects and strings, released with g_object_unref and g_free.

#include <glib-object.h>

#include <memory>

namespace sonvira::shell::gtk {

template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFreeDeleter>;

}  // namespace sonvira::shell::gtk
