#include "codec/args/command_payload.h"

#include <fmt/format.h>

namespace sonvira::codec {

namespace {

std::string bytes_payload_text(std::string_view command, std::string_view key) {
  return invalid_args_text(
      command, key,
      fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command,
                  key));
}

}  // namespace

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view error) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, error);
}

std::expected<const JsonValue*, std::string> find_required_argument(std::string_view command,
                                                                    std::string_view key,
                                                                    const CommandPayload& payload) {
  if (payload.is_bytes()) return std::unexpected(bytes_payload_text(command, key));
  const JsonValue* value = payload.find(key);
  if (value == nullptr) {
    return std::unexpected(
        invalid_args_text(command, key, fmt::format("command {} missing required key {}", command, key)));
  }
  return value;
}

std::expected<const JsonValue*, std::string> find_optional_argument(std::string_view command,
                                                                    std::string_view key,
                                                                    const CommandPayload& payload) {
  if (payload.is_bytes()) return std::unexpected(bytes_payload_text(command, key));
  const JsonValue* value = payload.find(key);
  if (value == nullptr || value->is_null()) return nullptr;
  return value;
}

}  // namespace sonvira::codec
