#include "commands/args.h"

#include <fmt/format.h>

namespace sonvira::commands {
namespace {

std::string invalid_type(const codec::JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", codec::describe_unexpected(value), expected);
}

}  // namespace

codec::CommandPayload Args::payload() const {
  if (std::holds_alternative<RawBytes>(payload_)) return codec::CommandPayload::bytes();
  const JsonArguments& arguments = std::get<JsonArguments>(payload_);
  return codec::CommandPayload::json(arguments.value, &arguments.deferred);
}

std::string Args::wrap(std::string_view key, std::string_view error) const {
  return codec::invalid_args_text(command_, key, error);
}

std::expected<const codec::JsonValue*, std::string> Args::required(std::string_view key) const {
  return codec::find_required_argument(command_, key, payload());
}

std::expected<const codec::JsonValue*, std::string> Args::optional(std::string_view key) const {
  return codec::find_optional_argument(command_, key, payload());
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

namespace {

std::string refused_byte(const codec::JsonValue& element) {
  if (element.is_unsigned())
    return fmt::format("invalid value: integer `{}`, expected u8", element.as_unsigned());
  if (element.is_signed())
    return fmt::format("invalid value: integer `{}`, expected u8", element.as_signed());
  return invalid_type(element, "u8");
}

}  // namespace

std::expected<std::span<const std::uint8_t>, std::string> Args::bytes(std::string_view key) const {
  if (const auto* arguments = std::get_if<JsonArguments>(&payload_)) {
    if (const auto found = arguments->byte_arrays.find(key); found != arguments->byte_arrays.end()) {
      if (found->second.has_refused) return std::unexpected(wrap(key, refused_byte(found->second.refused)));
      return std::span<const std::uint8_t>(found->second.bytes);
    }
  }
  auto value = required(key);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!(*value)->is_list()) return std::unexpected(wrap(key, invalid_type(**value, "a sequence")));
  std::vector<std::uint8_t> out;
  out.reserve((*value)->as_list().size());
  for (const auto& element : (*value)->as_list()) {
    if (!element.is_unsigned() || element.as_unsigned() > 255)
      return std::unexpected(wrap(key, refused_byte(element)));
    out.push_back(static_cast<std::uint8_t>(element.as_unsigned()));
  }
  return std::span<const std::uint8_t>(decoded_bytes_.emplace_back(std::move(out)));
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

}  // namespace sonvira::commands
