#pragma once

// Compact and indented JSON output, with the number and text forms that every record and result uses.
//
// Compact (command results): no white space anywhere. Indented (the store file): two spaces per level,
// each member or element on its own line, ": " after a key, empty containers as "{}" and "[]", no line feed
// after the last closing bracket.
//
// Floats: NaN and the infinities are written as null; zero as 0.0 or -0.0; otherwise the shortest digits that
// read back as the same value, without exponent while the decimal exponent E of d.ddd×10^E lies in
// [-5, 15] for 64-bit floats ([-6, 12] for 32-bit floats), else with "e", a sign and the exponent
// (1e+16, 1.5e-7). A whole number without exponent ends in ".0".
//
// Texts: the double quote and the backslash are escaped with a backslash; U+0008, U+0009, U+000A, U+000C,
// U+000D as \b \t \n \f \r; every other character below U+0020 as \u00xx (lower-case hex); nothing else.
//
// The writer never fails. It does not check that the calls form valid JSON: the record writers drive it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/json_value.h"

namespace sonvira::codec {

// Enough room for any number written by the functions below.
inline constexpr std::size_t kNumberBufferSize = 40;

// Each writes the number into buf and returns the end of what was written (no terminating zero).
char* format_f64(double value, char* buf);
char* format_f32(float value, char* buf);

// The 64-bit float form as a text ("null" for NaN and the infinities).
std::string f64_text(double value);
std::string f32_text(float value);

// Appends text between double quotes, escaped as above.
void append_json_text(std::string& out, std::string_view text);

enum class JsonStyle : std::uint8_t { Compact, Indented };

class JsonWriter {
 public:
  // Writes at the end of out. level is the nesting level of the first value written: in the indented
  // style the members of a container opened at level L are indented L + 1 units and its closing bracket L.
  explicit JsonWriter(std::string& out, JsonStyle style = JsonStyle::Compact, int level = 0);

  JsonStyle style() const { return style_; }
  std::string& out() { return out_; }

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The key of the next member of the innermost object; its value follows with one of the calls below.
  void key(std::string_view name);
  // The same for a key known to need no escape (the keys of record tables).
  void plain_key(std::string_view name);

  void null();
  void flag(bool value);
  void unsigned_integer(std::uint64_t value);
  void signed_integer(std::int64_t value);
  void f64(double value);
  void f32(float value);
  void text(std::string_view value);
  // Any JSON value as held: objects in ascending key order, numbers by their kind.
  void value(const JsonValue& value);

 private:
  // The most that lead_in writes: a comma, a line break and the indentation of the next member.
  std::size_t lead_in_room() const;
  // Writes what goes before the next value: nothing after a key, else the separator and, when indented,
  // the line break and indentation.
  char* lead_in(char* p);
  char* line_break(char* p, std::size_t level);
  // Writes the lead-in and then, through lay(p) -> end, a token of at most token_room bytes.
  template <class Lay>
  void put(std::size_t token_room, Lay&& lay);
  void open(char bracket);
  void close(char bracket);
  void literal(std::string_view word);

  std::string& out_;
  JsonStyle style_;
  std::size_t base_level_;
  bool after_key_ = false;
  // One entry per open container: whether it has a member yet (0 or 1).
  std::vector<unsigned char> has_members_;
};

// A whole value as compact or indented JSON.
std::string to_compact_json(const JsonValue& value);
std::string to_indented_json(const JsonValue& value, int level = 0);

}  // namespace sonvira::codec
