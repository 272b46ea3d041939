#pragma once
// Taking a command's arguments out of its payload, one by one, by their camelCase keys.
//
// Every extractor answers the value or the rejection text that the call is refused with, already wrapped as
// "invalid args `{key}` for command `{cmd}`: {error}". A handler takes its arguments in the order of the
// command table and stops at the first failure, so the body never runs with a bad argument. Text values are
// handed on exactly as sent; bodies that trim do so themselves.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "codec/json_value.h"

namespace sonvira::commands {

// A call that carried raw bytes instead of a JSON argument object.
struct RawBytes {
  std::vector<std::uint8_t> bytes;
};

using Payload = std::variant<codec::JsonValue, RawBytes>;

// "unknown variant `{name}`, expected {list}" with the two-variant or the "one of" form of the list.
std::string unknown_variant_text(std::string_view name, std::span<const std::string_view> wire_strings);

// An enumeration from a JSON value: its wire string, or an object whose one key is the wire string and whose
// value is null. Answers the variant's index in `wire_strings` or the reader's error text (not wrapped).
std::expected<std::size_t, std::string> decode_enum_value(const codec::JsonValue& value,
                                                          std::span<const std::string_view> wire_strings);

class Args {
 public:
  Args(std::string_view command, const Payload& payload) : command_(command), payload_(payload) {}

  std::string_view command() const { return command_; }

  // The value under `key`: the missing-key and raw-bytes failures come back wrapped.
  std::expected<const codec::JsonValue*, std::string> required(std::string_view key) const;
  // The value under `key`, or nullptr when the key is absent or the value is null (both mean none).
  std::expected<const codec::JsonValue*, std::string> optional(std::string_view key) const;

  std::expected<std::string, std::string> text(std::string_view key) const;
  std::expected<std::optional<std::string>, std::string> optional_text(std::string_view key) const;
  std::expected<std::vector<std::string>, std::string> text_list(std::string_view key) const;
  std::expected<std::vector<std::uint8_t>, std::string> bytes(std::string_view key) const;
  std::expected<bool, std::string> flag(std::string_view key) const;
  std::expected<float, std::string> f32(std::string_view key) const;
  std::expected<double, std::string> f64(std::string_view key) const;

  // An enumeration argument by its wire strings; answers the variant's index.
  std::expected<std::size_t, std::string> enumeration(std::string_view key,
                                                      std::span<const std::string_view> wire_strings) const;

  // A record argument through its decoder (value in, record or the decoder's error text out). Null and other
  // values that are neither an object nor a list are refused as "invalid type: {unexpected}, expected struct
  // {record_name}" before the decoder runs.
  template <typename Decode>
  auto record(std::string_view key, std::string_view record_name, Decode&& decode) const
      -> std::expected<typename std::invoke_result_t<Decode, const codec::JsonValue&>::value_type,
                       std::string> {
    auto value = required(key);
    if (!value) return std::unexpected(std::move(value.error()));
    if (auto shape = check_record_shape(key, record_name, **value); !shape)
      return std::unexpected(shape.error());
    auto decoded = decode(**value);
    if (!decoded) return std::unexpected(wrap(key, decoded.error()));
    return std::move(*decoded);
  }

  // An optional record argument: an absent key or null gives none; otherwise as `record`.
  template <typename Decode>
  auto optional_record(std::string_view key, std::string_view record_name, Decode&& decode) const
      -> std::expected<
          std::optional<typename std::invoke_result_t<Decode, const codec::JsonValue&>::value_type>,
          std::string> {
    using T = typename std::invoke_result_t<Decode, const codec::JsonValue&>::value_type;
    auto value = optional(key);
    if (!value) return std::unexpected(std::move(value.error()));
    if (*value == nullptr) return std::optional<T>();
    if (auto shape = check_record_shape(key, record_name, **value); !shape)
      return std::unexpected(shape.error());
    auto decoded = decode(**value);
    if (!decoded) return std::unexpected(wrap(key, decoded.error()));
    return std::optional<T>(std::move(*decoded));
  }

  // "invalid args `{key}` for command `{cmd}`: {error}".
  std::string wrap(std::string_view key, std::string_view error) const;

 private:
  std::expected<void, std::string> check_record_shape(std::string_view key, std::string_view record_name,
                                                      const codec::JsonValue& value) const;

  std::string_view command_;
  const Payload& payload_;
};

}  // namespace sonvira::commands
