#include "codec/args/payload_reader.h"

#include <algorithm>
#include <utility>

#include "codec/json_reader.h"

namespace sonvira::codec {

bool read_command_arguments(std::string_view text, std::span<const std::string_view> byte_keys,
                            CommandArguments& out) {
  JsonReader reader(text);
  return read_command_arguments_at(reader, byte_keys, out) && reader.finish();
}

bool read_command_arguments_at(JsonReader& reader, std::span<const std::string_view> byte_keys,
                               CommandArguments& out) {
  out = CommandArguments{};
  if (reader.peek() != '{') return reader.read_value(out.value);

  JsonObject object;
  if (!reader.begin_object()) return false;
  std::string_view key;
  for (bool first = true; reader.object_next(first, key);) {
    std::string name(key);
    const bool byte_key = std::find(byte_keys.begin(), byte_keys.end(), name) != byte_keys.end();
    const int next = reader.peek();
    if (byte_key && next == '[') {
      ByteArrayArgument argument;
      if (!reader.read_u8_array(argument.bytes, argument.refused, argument.has_refused)) return false;
      object.erase(name);
      out.deferred.erase(name);
      out.byte_arrays.insert_or_assign(std::move(name), std::move(argument));
      continue;
    }
    out.byte_arrays.erase(name);
    if (next == '[' || next == '{') {
      // A list or an object is passed over first; a long one is kept as its text (see deferred_members.h).
      const std::size_t from = reader.offset();
      const std::size_t level = reader.depth();
      if (!reader.skip_value()) return false;
      const std::string_view text = reader.text().substr(from, reader.offset() - from);
      // The same depth limit as a value read in place.
      if (level + nesting_depth(text) > JsonReader::kMaxDepth) return reader.fail("recursion limit exceeded");
      if (text.size() >= DeferredMembers::kMinBytes) {
        object.erase(name);
        out.deferred.keep(std::move(name), std::string(text));
        continue;
      }
      JsonValue value;
      JsonReader member(text);
      if (!member.read_value(value)) return reader.fail(member.error().message);
      out.deferred.erase(name);
      object.insert_or_assign(std::move(name), std::move(value));
      continue;
    }
    JsonValue member;
    if (!reader.read_value(member)) return false;
    out.deferred.erase(name);
    object.insert_or_assign(std::move(name), std::move(member));
  }
  if (reader.failed()) return false;
  out.value = JsonValue(std::move(object));
  return true;
}

}  // namespace sonvira::codec
