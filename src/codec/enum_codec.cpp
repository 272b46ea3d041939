#include "codec/enum_codec.h"

#include "codec/decode_error.h"

namespace sonvira::codec {

bool match_variant(std::string_view name, std::span<const std::string_view> wire, std::size_t& index,
                   std::string& error) {
  for (std::size_t i = 0; i < wire.size(); ++i) {
    if (wire[i] == name) {
      index = i;
      return true;
    }
  }
  error = unknown_variant(name, wire);
  return false;
}

bool decode_variant(const JsonValue& value, std::span<const std::string_view> wire, std::size_t& index,
                    std::string& error) {
  if (value.is_text()) return match_variant(value.as_text(), wire, index, error);
  if (value.is_object()) {
    const auto& object = value.as_object();
    if (object.size() != 1) {
      error = invalid_value("map", "map with a single key");
      return false;
    }
    const auto& [key, member] = *object.begin();
    if (!match_variant(key, wire, index, error)) return false;
    if (!member.is_null()) {
      error = invalid_type(describe_unexpected(member), "unit");
      return false;
    }
    return true;
  }
  error = invalid_type(describe_unexpected(value), "string or map");
  return false;
}

bool read_variant_string(JsonReader& reader, std::span<const std::string_view> wire, std::size_t& index) {
  std::string_view name;
  if (!reader.read_text_view(name)) return false;
  std::string error;
  if (!match_variant(name, wire, index, error)) return reader.fail(error);
  return true;
}

bool read_variant_object_key(JsonReader& reader, std::span<const std::string_view> wire, std::size_t& index) {
  if (!reader.begin_object()) return false;
  int c = reader.peek();
  if (c == JsonReader::kEnd) return reader.fail("EOF while parsing an object");
  if (c == '}') return reader.fail_at_next("expected value");
  if (c != '"') return reader.fail_at_next("key must be a string");
  if (!read_variant_string(reader, wire, index)) return false;
  c = reader.peek();
  if (c == JsonReader::kEnd) return reader.fail("EOF while parsing an object");
  if (c != ':') return reader.fail_at_next("expected `:`");
  reader.take(':');
  if (!reader.read_null()) return false;
  c = reader.peek();
  if (c == JsonReader::kEnd) return reader.fail("EOF while parsing an object");
  if (c != '}') return reader.fail_at_next("expected value");
  return reader.take('}');
}

bool read_variant(JsonReader& reader, std::span<const std::string_view> wire, std::size_t& index) {
  int c = reader.peek();
  if (c == '"') return read_variant_string(reader, wire, index);
  if (c == '{') return read_variant_object_key(reader, wire, index);
  if (c == JsonReader::kEnd) return reader.fail("EOF while parsing a value");
  return reader.fail_at_next("expected value");
}

}  // namespace sonvira::codec
