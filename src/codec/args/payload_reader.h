#pragma once

// Reading a command's argument text. The arguments are one JSON object; the few that carry a file's bytes
// (an array of integers 0 to 255, four bytes of text per byte of file) are read straight into bytes instead
// of one value per element, which would take some forty times the memory. Long lists and objects are kept as
// their text until a command asks for them (deferred_members.h). Everything else is read into the value
// model, exactly as `parse_json` reads it.
//
// No <expected> here, as in the reader.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/args/deferred_members.h"
#include "codec/json_value.h"

namespace sonvira::codec {

// One byte-array argument as read: its bytes, or the first element that is no integer from 0 to 255.
struct ByteArrayArgument {
  std::vector<std::uint8_t> bytes;
  bool has_refused = false;
  JsonValue refused;
};

using ByteArrayArguments = std::map<std::string, ByteArrayArgument, std::less<>>;

struct CommandArguments {
  // The payload as a value; a key read as a byte array is not in it.
  JsonValue value;
  // The members of the root object named in `byte_keys` whose value is an array.
  ByteArrayArguments byte_arrays;
  // The members of the root object whose value is a long list or object, kept as text until asked for.
  DeferredMembers deferred;
};

// Reads the whole text as one JSON value (only white space after it) into `out`; false when it is not
// one, with the same rules and limits as `parse_json`. Members of a root object whose key is one of
// `byte_keys` and whose value is an array are read as byte arrays. A key named twice keeps its last value,
// whichever form it had.
bool read_command_arguments(std::string_view text, std::span<const std::string_view> byte_keys,
                            CommandArguments& out);

class JsonReader;

// The same for the one value at the reader's place, inside a larger text (the reader moves past it; what
// follows is the caller's to read); false when it is not one.
bool read_command_arguments_at(JsonReader& reader, std::span<const std::string_view> byte_keys,
                               CommandArguments& out);

}  // namespace sonvira::codec
