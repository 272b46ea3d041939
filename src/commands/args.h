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

#include "codec/args/command_payload.h"
#include "codec/args/payload_reader.h"
#include "codec/json_value.h"

namespace sonvira::commands {

// A call that carried raw bytes instead of a JSON argument object; no argument can be taken from it, so
// its bytes are not kept.
struct RawBytes {};

// A call's JSON arguments: the value, and the byte-array arguments read straight into bytes (see
// codec/args/payload_reader.h).
struct JsonArguments {
  JsonArguments() = default;
  JsonArguments(codec::JsonValue arguments) : value(std::move(arguments)) {}
  JsonArguments(codec::CommandArguments&& read)
      : value(std::move(read.value)),
        byte_arrays(std::move(read.byte_arrays)),
        deferred(std::move(read.deferred)) {}

  codec::JsonValue value;
  codec::ByteArrayArguments byte_arrays;
  codec::DeferredMembers deferred;
};

using Payload = std::variant<JsonArguments, RawBytes>;

class Args {
 public:
  Args(std::string_view command, const Payload& payload) : command_(command), payload_(payload) {}

  std::string_view command() const { return command_; }
  // The payload as the codec's argument decoders take it.
  codec::CommandPayload payload() const;

  // The value under `key`: the missing-key and raw-bytes failures come back wrapped.
  std::expected<const codec::JsonValue*, std::string> required(std::string_view key) const;
  // The value under `key`, or nullptr when the key is absent or the value is null (both mean none).
  std::expected<const codec::JsonValue*, std::string> optional(std::string_view key) const;

  std::expected<std::string, std::string> text(std::string_view key) const;
  std::expected<std::optional<std::string>, std::string> optional_text(std::string_view key) const;
  std::expected<std::vector<std::string>, std::string> text_list(std::string_view key) const;
  // A list of integers 0 to 255. The bytes stay where the payload holds them; the view lives as long as
  // the call.
  std::expected<std::span<const std::uint8_t>, std::string> bytes(std::string_view key) const;
  std::expected<bool, std::string> flag(std::string_view key) const;
  std::expected<float, std::string> f32(std::string_view key) const;
  std::expected<double, std::string> f64(std::string_view key) const;

  // A record or enumeration argument through one of the codec's argument decoders, which take the command's
  // name, the key and the payload and answer the value or the wrapped refusal.
  template <typename Decoder>
  auto decode(std::string_view key, Decoder&& decoder) const {
    return decoder(command_, key, payload());
  }

  // "invalid args `{key}` for command `{cmd}`: {error}".
  std::string wrap(std::string_view key, std::string_view error) const;

 private:
  std::string_view command_;
  const Payload& payload_;
  // The bytes of a list that arrived as values (a payload built in memory rather than read from text).
  mutable std::vector<std::vector<std::uint8_t>> decoded_bytes_;
};

}  // namespace sonvira::commands
