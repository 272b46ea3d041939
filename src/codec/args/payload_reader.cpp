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
  if (byte_keys.empty() || reader.peek() != '{') return reader.read_value(out.value);

  JsonObject object;
  if (!reader.begin_object()) return false;
  std::string_view key;
  for (bool first = true; reader.object_next(first, key);) {
    std::string name(key);
    const bool byte_key = std::find(byte_keys.begin(), byte_keys.end(), name) != byte_keys.end();
    if (byte_key && reader.peek() == '[') {
      ByteArrayArgument argument;
      if (!reader.read_u8_array(argument.bytes, argument.refused, argument.has_refused)) return false;
      object.erase(name);
      out.byte_arrays.insert_or_assign(std::move(name), std::move(argument));
    } else {
      JsonValue member;
      if (!reader.read_value(member)) return false;
      out.byte_arrays.erase(name);
      object.insert_or_assign(std::move(name), std::move(member));
    }
  }
  if (reader.failed()) return false;
  out.value = JsonValue(std::move(object));
  return true;
}

}  // namespace sonvira::codec
