#pragma once
// Answering a call with a body's result: a value as compact JSON, an error as its text, unchanged.

#include <expected>
#include <string>
#include <utility>

#include "codec/json_writer.h"
#include "commands/call.h"

namespace sonvira::commands {

// Room the reply buffer starts with; it grows as needed.
inline constexpr std::size_t kReplyBufferBytes = 128;

inline std::string reply_buffer() {
  std::string out;
  out.reserve(kReplyBufferBytes);
  return out;
}

// A body's result written by `write` (a function that appends the compact form of the value to a string).
template <typename T, typename Write>
void reply_with(Call& call, std::expected<T, std::string> result, Write&& write) {
  if (!result) return call.reject(std::move(result.error()));
  std::string out = reply_buffer();
  write(out, *result);
  call.resolve(std::move(out));
}

// A result writer that may itself fail: its error becomes the rejection.
template <typename T, typename Write>
void reply_with_checked(Call& call, std::expected<T, std::string> result, Write&& write) {
  if (!result) return call.reject(std::move(result.error()));
  auto written = write(*result);
  if (!written) return call.reject(std::move(written.error()));
  call.resolve(std::move(*written));
}

inline void reply_bool(Call& call, std::expected<bool, std::string> result) {
  reply_with(call, std::move(result), [](std::string& out, bool value) { out += value ? "true" : "false"; });
}

inline void reply_null(Call& call, std::expected<void, std::string> result) {
  if (!result) return call.reject(std::move(result.error()));
  call.resolve("null");
}

inline void reply_text(Call& call, std::expected<std::string, std::string> result) {
  reply_with(call, std::move(result),
             [](std::string& out, const std::string& text) { codec::append_json_text(out, text); });
}

}  // namespace sonvira::commands
