#pragma once

// How a command's arguments reach the argument decoders: as the JSON value the interface sent, or as a raw
// bytes payload, which no argument can be taken from.

#include <expected>
#include <string>
#include <string_view>

#include "codec/args/deferred_members.h"
#include "codec/json_value.h"

namespace sonvira::codec {

class CommandPayload {
 public:
  // The call's arguments as a JSON value; normally an object of camelCase keys, whose long members may be
  // kept apart as text (`deferred`) until they are asked for.
  static CommandPayload json(const JsonValue& arguments, const DeferredMembers* deferred = nullptr) {
    return CommandPayload(&arguments, deferred);
  }
  // A call that carried raw bytes instead of JSON.
  static CommandPayload bytes() { return CommandPayload(nullptr, nullptr); }

  bool is_bytes() const { return arguments_ == nullptr; }
  // The argument under key, or nullptr when the payload is bytes, not an object, or lacks the key.
  const JsonValue* find(std::string_view key) const {
    if (arguments_ == nullptr) return nullptr;
    if (const JsonValue* found = arguments_->find(key)) return found;
    return deferred_ != nullptr ? deferred_->find(key) : nullptr;
  }

 private:
  CommandPayload(const JsonValue* arguments, const DeferredMembers* deferred)
      : arguments_(arguments), deferred_(deferred) {}
  const JsonValue* arguments_;
  const DeferredMembers* deferred_;
};

// "invalid args `{key}` for command `{cmd}`: {error}", the text with which a refused argument rejects the
// command.
std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view error);

// The value of a required argument, or the refusal: a bytes payload or an absent key, already wrapped.
std::expected<const JsonValue*, std::string> find_required_argument(std::string_view command,
                                                                    std::string_view key,
                                                                    const CommandPayload& payload);

// The value of an optional argument, nullptr when it is absent or null (or the payload is not an object);
// only a bytes payload is refused.
std::expected<const JsonValue*, std::string> find_optional_argument(std::string_view command,
                                                                    std::string_view key,
                                                                    const CommandPayload& payload);

}  // namespace sonvira::codec
