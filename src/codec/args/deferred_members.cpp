#include "codec/args/deferred_members.h"

#include <algorithm>
#include <utility>

#include "codec/json_reader.h"

namespace sonvira::codec {

void DeferredMembers::keep(std::string key, std::string text) {
  read_.erase(key);
  texts_.insert_or_assign(std::move(key), std::move(text));
}

void DeferredMembers::erase(std::string_view key) {
  if (const auto at = texts_.find(key); at != texts_.end()) texts_.erase(at);
  if (const auto at = read_.find(key); at != read_.end()) read_.erase(at);
}

const JsonValue* DeferredMembers::find(std::string_view key) const {
  if (const auto at = read_.find(key); at != read_.end()) return &at->second;
  const auto text = texts_.find(key);
  if (text == texts_.end()) return nullptr;
  JsonValue value;
  JsonReader reader(text->second);
  reader.read_value(value);
  return &read_.emplace(text->first, std::move(value)).first->second;
}

std::size_t nesting_depth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_text = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_text) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_text = false;
      }
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace sonvira::codec
