#pragma once

// Members of a command's argument object that are long lists or objects, kept as the text they were sent in
// and read into the value model only when a command asks for them by their key. A value per element takes
// some twenty-five times the memory of its text ("0," is two bytes, its value fifty), so a long member that
// the command never takes (an unknown key the interface may send, or a hostile one) would otherwise cost
// gigabytes and seconds on the command loop. Its text was checked when it arrived: it reads as a value
// exactly as `parse_json` would read it there, so reading it later cannot fail.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "codec/json_value.h"

namespace sonvira::codec {

class DeferredMembers {
 public:
  // Members of at least this many bytes of text are deferred.
  static constexpr std::size_t kMinBytes = std::size_t{64} * 1024;

  // Keeps `text` (one checked JSON list or object) as the member `key`, in place of an earlier one.
  void keep(std::string key, std::string text);
  void erase(std::string_view key);
  bool empty() const { return texts_.empty(); }

  // The member read into a value on the first ask, or nullptr when there is none of that key.
  const JsonValue* find(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  mutable std::map<std::string, JsonValue, std::less<>> read_;
};

// The deepest nesting of lists and objects in one well-formed JSON text (0 for a scalar).
std::size_t nesting_depth(std::string_view text);

}  // namespace sonvira::codec
