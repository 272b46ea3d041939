#include "commands/args.h"

#include <fmt/format.h>

namespace sonvira::commands {
namespace {

std::string invalid_type(const codec::JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", codec::describe_unexpected(value), expected);
}

}  // namespace

std::string unknown_variant_text(std::string_view name, std::span<const std::string_view> wire_strings) {
  std::string list;
  if (wire_strings.size() == 2) {
    list = fmt::format("`{}` or `{}`", wire_strings[0], wire_strings[1]);
  } else {
    list = "one of ";
    for (std::size_t i = 0; i < wire_strings.size(); ++i) {
      if (i > 0) list += ", ";
      list += fmt::format("`{}`", wire_strings[i]);
    }
  }
  return fmt::format("unknown variant `{}`, expected {}", name, list);
}

std::expected<std::size_t, std::string> decode_enum_value(const codec::JsonValue& value,
                                                          std::span<const std::string_view> wire_strings) {
  auto match = [&](std::string_view name) -> std::expected<std::size_t, std::string> {
    for (std::size_t i = 0; i < wire_strings.size(); ++i) {
      if (wire_strings[i] == name) return i;
    }
    return std::unexpected(unknown_variant_text(name, wire_strings));
  };
  if (value.is_text()) return match(value.as_text());
  if (value.is_object()) {
    const auto& object = value.as_object();
    if (object.size() != 1) {
      return std::unexpected(std::string("invalid value: map, expected map with a single key"));
    }
    const auto& [name, inner] = *object.begin();
    auto variant = match(name);
    if (!variant) return variant;
    if (!inner.is_null()) return std::unexpected(invalid_type(inner, "unit"));
    return variant;
  }
  return std::unexpected(invalid_type(value, "string or map"));
}

std::string Args::wrap(std::string_view key, std::string_view error) const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, error);
}

std::expected<const codec::JsonValue*, std::string> Args::required(std::string_view key) const {
  if (std::holds_alternative<RawBytes>(payload_)) {
    return std::unexpected(
        wrap(key, fmt::format("command {} expected a value for key {} but the IPC call used a "
                              "bytes payload",
                              command_, key)));
  }
  const codec::JsonValue* value = std::get<codec::JsonValue>(payload_).find(key);
  if (value == nullptr) {
    return std::unexpected(wrap(key, fmt::format("command {} missing required key {}", command_, key)));
  }
  return value;
}

std::expected<const codec::JsonValue*, std::string> Args::optional(std::string_view key) const {
  if (std::holds_alternative<RawBytes>(payload_)) {
    return std::unexpected(
        wrap(key, fmt::format("command {} expected a value for key {} but the IPC call used a "
                              "bytes payload",
                              command_, key)));
  }
  const codec::JsonValue* value = std::get<codec::JsonValue>(payload_).find(key);
  if (value == nullptr || value->is_null()) return nullptr;
  return value;
}

std::expected<std::string, std::string> Args::text(std::string_view key) const {
  auto value = required(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!(*value)->is_text()) return std::unexpected(wrap(key, invalid_type(**value, "a string")));
  return (*value)->as_text();
}

std::expected<std::optional<std::string>, std::string> Args::optional_text(std::string_view key) const {
  auto value = optional(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (*value == nullptr) return std::optional<std::string>();
  if (!(*value)->is_text()) return std::unexpected(wrap(key, invalid_type(**value, "a string")));
  return std::optional<std::string>((*value)->as_text());
}

std::expected<std::vector<std::string>, std::string> Args::text_list(std::string_view key) const {
  auto value = required(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!(*value)->is_list()) return std::unexpected(wrap(key, invalid_type(**value, "a sequence")));
  std::vector<std::string> out;
  out.reserve((*value)->as_list().size());
  for (const auto& element : (*value)->as_list()) {
    if (!element.is_text()) return std::unexpected(wrap(key, invalid_type(element, "a string")));
    out.push_back(element.as_text());
  }
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> Args::bytes(std::string_view key) const {
  auto value = required(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!(*value)->is_list()) return std::unexpected(wrap(key, invalid_type(**value, "a sequence")));
  std::vector<std::uint8_t> out;
  out.reserve((*value)->as_list().size());
  for (const auto& element : (*value)->as_list()) {
    if (element.is_unsigned()) {
      if (element.as_unsigned() > 255) {
        return std::unexpected(
            wrap(key, fmt::format("invalid value: integer `{}`, expected u8", element.as_unsigned())));
      }
      out.push_back(static_cast<std::uint8_t>(element.as_unsigned()));
    } else if (element.is_signed()) {
      return std::unexpected(
          wrap(key, fmt::format("invalid value: integer `{}`, expected u8", element.as_signed())));
    } else {
      return std::unexpected(wrap(key, invalid_type(element, "u8")));
    }
  }
  return out;
}

std::expected<bool, std::string> Args::flag(std::string_view key) const {
  auto value = required(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!(*value)->is_flag()) return std::unexpected(wrap(key, invalid_type(**value, "a boolean")));
  return (*value)->as_flag();
}

std::expected<float, std::string> Args::f32(std::string_view key) const {
  auto value = required(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!(*value)->is_number()) return std::unexpected(wrap(key, invalid_type(**value, "f32")));
  return static_cast<float>((*value)->number_as_double());
}

std::expected<double, std::string> Args::f64(std::string_view key) const {
  auto value = required(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!(*value)->is_number()) return std::unexpected(wrap(key, invalid_type(**value, "f64")));
  return (*value)->number_as_double();
}

std::expected<std::size_t, std::string> Args::enumeration(
    std::string_view key, std::span<const std::string_view> wire_strings) const {
  auto value = required(key);
  if (!value) return std::unexpected(std::move(value.error()));
  auto variant = decode_enum_value(**value, wire_strings);
  if (!variant) return std::unexpected(wrap(key, variant.error()));
  return *variant;
}

std::expected<void, std::string> Args::check_record_shape(std::string_view key, std::string_view record_name,
                                                          const codec::JsonValue& value) const {
  if (value.is_object() || value.is_list()) return {};
  return std::unexpected(wrap(key, invalid_type(value, fmt::format("struct {}", record_name))));
}

}  // namespace sonvira::commands
