#pragma once

// The store-text reader: a pull reader over JSON text that reports every error with its line and column.
//
// The record readers walk the text with it token by token (begin_array / array_next, begin_object /
// object_next, read_text, read_number, ...), so the store file is read straight into records without an
// intermediate value; parse_json builds a whole JsonValue (command arguments, "any JSON value" fields).
//
// Strictness: nothing but JSON. White space between tokens is space, tab, line feed and carriage return
// only; a byte-order mark, comments, single quotes, a leading "+", leading zeros, "NaN" or "Infinity" are
// refused; texts must be valid UTF-8 and may not hold raw control characters; a \u escape of a surrogate
// must be a proper leading/trailing pair. Nothing that is not valid UTF-8 ever comes out of the reader.
// Lists and objects nest at most kMaxDepth (127) levels, the outermost counting as level 1; opening the
// 128th fails with "recursion limit exceeded". skip_value is the one exception: it passes over a value of
// any depth without recursion, so an unknown key can hold anything well-formed.
//
// Errors. The first error stops the reader: it is kept (error()), failed() turns true and every later call
// returns false. Its text is "{message} at line {line} column {column}":
//   - line counts from 1;
//   - column is the number of bytes consumed on that line where reading stopped. A byte that is found to
//     be wrong counts as consumed, so "[1,]" fails with "trailing comma" at column 4, the "]". An error at
//     the end of the text stands after the last byte. An error found after a whole token (a wrong value
//     for a field, an unknown enumeration name, a missing field after "}") stands after that token.
//
// The calls return bool: true on success, false once the reader has failed. A view returned by
// read_text_view or object_next may point into an internal buffer and is valid only until the next call.
//
// No <expected> here: the fuzz target builds this unit with a compiler that cannot use it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/json_value.h"

namespace sonvira::codec {

struct JsonTextError {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;

  // message followed by " at line {line} column {column}".
  std::string text() const;
};

// A number as read, with its kind: Unsigned, Signed (negative integers) or Float.
struct JsonNumber {
  JsonKind kind = JsonKind::Unsigned;
  std::uint64_t unsigned_value = 0;
  std::int64_t signed_value = 0;
  double float_value = 0.0;

  double as_double() const;
  JsonValue to_value() const;
};

class JsonReader {
 public:
  static constexpr std::size_t kMaxDepth = 127;
  static constexpr int kEnd = -1;

  explicit JsonReader(std::string_view text);

  bool failed() const { return failed_; }
  const JsonTextError& error() const { return error_; }
  // The error text with its position suffix.
  std::string error_text() const { return error_.text(); }
  std::size_t offset() const { return pos_; }
  // The whole text being read.
  std::string_view text() const { return text_; }
  std::size_t depth() const { return depth_; }

  // Skips white space and returns the next byte (0 to 255) without consuming it, or kEnd.
  int peek();

  // Each expects its token next (after white space).
  bool read_null();
  bool read_flag(bool& out);
  bool read_number(JsonNumber& out);
  bool read_text(std::string& out);
  bool read_text_view(std::string_view& out);

  // Lists: begin_array consumes "[" and opens a level; array_next is called before every element and
  // returns true when an element follows (consuming the "," before it), false when "]" closed the list
  // (consumed) or on an error (failed() tells).
  //   if (!r.begin_array()) return false;
  //   for (bool first = true; r.array_next(first);) { ...read one element... }
  //   if (r.failed()) return false;
  bool begin_array();
  bool array_next(bool& first);
  // Objects: the same with object_next, which also reads the key and the ":" after it.
  bool begin_object();
  bool object_next(bool& first, std::string_view& key);
  // The same, when the next key is likely `expected` (a record read in the order it is written): that
  // key is recognised without scanning it, and is_expected tells whether the key was it. Any other key
  // is read as by object_next.
  bool object_next(bool& first, std::string_view& key, std::string_view expected, bool& is_expected);

  // Skips white space; when the next byte is c, consumes it and returns true (a closing "]" or "}" also
  // closes its level), else returns false and consumes nothing. Not for "[" and "{": use begin_*.
  bool take(char c);
  // After the last element that a fixed-length list may hold: "]" closes the list; a further element fails
  // with "trailing characters", a "," before "]" with "trailing comma".
  bool end_fixed_array();

  // A list of integers from 0 to 255 read straight into `out`, without a value per element (the bytes of
  // a file sent by the page). An element that is well-formed JSON but no such integer does not stop the
  // reader: the first one is kept in `refused` (and `has_refused` set) and the rest of the list is read only
  // for its form, so the text as a whole is accepted or refused exactly as `read_value` would.
  bool read_u8_array(std::vector<std::uint8_t>& out, JsonValue& refused, bool& has_refused);

  // Reads and drops one well-formed value of any depth.
  bool skip_value();
  // Reads one value into the value model.
  bool read_value(JsonValue& out);
  // Only white space may follow, else "trailing characters".
  bool finish();

  // Failing. fail: at the current position; fail_at_next: the next byte counts as consumed (at the end of
  // the text: the end); fail_invalid_type: reads what stands next and fails with
  // "invalid type: {unexpected}, expected {expected}" (or with the syntax error met while reading it).
  // All return false.
  bool fail(std::string_view message);
  bool fail_at_next(std::string_view message);
  bool fail_invalid_type(std::string_view expected);
  // Reads the value that follows only to name it in the {unexpected} form (a list or an object: only its
  // opening bracket). False when the text is broken there.
  bool describe_next(std::string& unexpected);

 private:
  bool read_literal(const char* rest);
  bool read_string_body(std::string_view& out);
  bool read_escape();
  bool read_hex4(std::uint32_t& out);
  bool open_level();
  bool read_value_at(JsonValue& out);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
  bool failed_ = false;
  JsonTextError error_;
  std::string scratch_;
};

// A whole text as one value; only white space may follow it.
struct JsonParseResult {
  JsonValue value;
  bool ok = false;
  JsonTextError error;
};
JsonParseResult parse_json(std::string_view text);

}  // namespace sonvira::codec
