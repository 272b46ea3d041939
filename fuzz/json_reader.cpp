// Fuzzes the store-text reader and the writers: any input either parses or fails with a position inside
// the text; whatever parses is written compact and indented and reads back as the same value; skipping a
// value agrees with parsing it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codec/json_reader.h"
#include "codec/json_value.h"
#include "codec/json_writer.h"

using namespace sonvira::codec;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Line and column of an error always name a place inside the text.
void check_position(std::string_view text, const JsonTextError& error) {
  check(!error.message.empty());
  check(error.line >= 1);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  check(error.line <= lines);
  check(error.column <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto parsed = parse_json(text);
  JsonReader skipper(text);
  bool skipped = skipper.skip_value() && skipper.finish();
  if (!parsed.ok) {
    check_position(text, parsed.error);
    if (!skipped) check_position(text, skipper.error());
    return 0;
  }
  // skip_value has no depth limit, so it accepts at least what parse_json accepts.
  check(skipped);

  for (const auto& written : {to_compact_json(parsed.value), to_indented_json(parsed.value)}) {
    auto again = parse_json(written);
    check(again.ok);
    check(again.value == parsed.value);
  }
  return 0;
}
