#include "codec/json_reader.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "codec/json_writer.h"

namespace sonvira::codec {
namespace {

constexpr bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Bytes of a text that need no attention: printable ASCII other than the quote and the backslash.
constexpr std::array<bool, 256> make_plain_table() {
  std::array<bool, 256> t{};
  for (int c = 0x20; c < 0x80; ++c) t[static_cast<std::size_t>(c)] = true;
  t['"'] = false;
  t['\\'] = false;
  return t;
}
constexpr std::array<bool, 256> kPlain = make_plain_table();

// Whether n bytes at a and b are equal; inline and word by word, for the short keys of records.
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; n > 0; ++a, ++b, --n) {
    if (*a != *b) return false;
  }
  return true;
}

// The powers of ten that a double holds exactly.
constexpr int kMaxExactPowerOfTen = 22;
constexpr std::array<double, kMaxExactPowerOfTen + 1> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether a number token that from_chars found out of range is too large (rather than too small). The
// token is valid JSON: -?digits[.digits][e[+-]digits]. Its magnitude is about 10^(k + exponent), k being
// the place of the first non-zero digit relative to the decimal point.
bool magnitude_is_large(std::string_view token) {
  std::size_t i = 0;
  if (token[i] == '-') ++i;
  long place = 0;  // decimal exponent of the first non-zero digit
  bool found = false;
  long int_digits = 0;
  for (; i < token.size() && is_digit(token[i]); ++i, ++int_digits) {
    if (!found && token[i] != '0') {
      found = true;
      place = -int_digits;  // fixed up below once the count of integer digits is known
    }
  }
  if (found) place += int_digits - 1;
  if (i < token.size() && token[i] == '.') {
    ++i;
    for (long k = 1; i < token.size() && is_digit(token[i]); ++i, ++k) {
      if (!found && token[i] != '0') {
        found = true;
        place = -k;
      }
    }
  }
  long exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    bool negative = false;
    if (token[i] == '-' || token[i] == '+') negative = token[i++] == '-';
    for (; i < token.size(); ++i) {
      if (exponent < 1'000'000) exponent = exponent * 10 + (token[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return place + exponent > 0;
}

}  // namespace

std::string JsonTextError::text() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

double JsonNumber::as_double() const {
  switch (kind) {
    case JsonKind::Unsigned:
      return static_cast<double>(unsigned_value);
    case JsonKind::Signed:
      return static_cast<double>(signed_value);
    default:
      return float_value;
  }
}

JsonValue JsonNumber::to_value() const {
  switch (kind) {
    case JsonKind::Unsigned:
      return JsonValue(unsigned_value);
    case JsonKind::Signed:
      return JsonValue(signed_value);
    default:
      return JsonValue(float_value);
  }
}

JsonReader::JsonReader(std::string_view text) : text_(text) {}

int JsonReader::peek() {
  const std::size_t n = text_.size();
  const char* s = text_.data();
  while (pos_ < n) {
    const char c = s[pos_];
    if (c == ' ') {
      // Indentation comes in long runs of spaces, passed eight at a time; in the last word the first byte
      // that is no space is found from the lowest differing bit.
      ++pos_;
      while (n - pos_ >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s + pos_, sizeof word);
        const std::uint64_t other = word ^ 0x2020202020202020ull;
        if (other != 0) {
          if constexpr (std::endian::native == std::endian::little) {
            pos_ += static_cast<std::size_t>(std::countr_zero(other)) / 8;
          }
          break;
        }
        pos_ += 8;
      }
      continue;
    }
    if (!is_space(c)) return static_cast<unsigned char>(c);
    ++pos_;
  }
  return kEnd;
}

bool JsonReader::fail(std::string_view message) {
  if (failed_) return false;
  failed_ = true;
  error_.message = std::string(message);
  std::size_t end = pos_ < text_.size() ? pos_ : text_.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (text_[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  error_.line = line;
  error_.column = end - line_start;
  return false;
}

bool JsonReader::fail_at_next(std::string_view message) {
  if (pos_ < text_.size()) ++pos_;
  return fail(message);
}

bool JsonReader::describe_next(std::string& unexpected) {
  if (failed_) return false;
  int c = peek();
  switch (c) {
    case kEnd:
      return fail("EOF while parsing a value");
    case 'n':
      if (!read_null()) return false;
      unexpected = "null";
      return true;
    case 't':
    case 'f': {
      bool flag = false;
      if (!read_flag(flag)) return false;
      unexpected = flag ? "boolean `true`" : "boolean `false`";
      return true;
    }
    case '"': {
      std::string_view text;
      if (!read_text_view(text)) return false;
      unexpected = describe_unexpected_text(text);
      return true;
    }
    case '[':
      ++pos_;
      unexpected = "sequence";
      return true;
    case '{':
      ++pos_;
      unexpected = "map";
      return true;
    default:
      if (c == '-' || is_digit(static_cast<char>(c))) {
        JsonNumber number;
        if (!read_number(number)) return false;
        unexpected = describe_unexpected(number.to_value());
        return true;
      }
      return fail_at_next("expected value");
  }
}

bool JsonReader::fail_invalid_type(std::string_view expected) {
  std::string unexpected;
  if (!describe_next(unexpected)) return false;
  return fail("invalid type: " + unexpected + ", expected " + std::string(expected));
}

bool JsonReader::read_literal(const char* rest) {
  // The first letter has been consumed.
  for (const char* p = rest; *p != 0; ++p) {
    if (pos_ == text_.size()) return fail("EOF while parsing a value");
    if (text_[pos_++] != *p) return fail("expected ident");
  }
  return true;
}

bool JsonReader::read_null() {
  if (failed_) return false;
  int c = peek();
  if (c == kEnd) return fail("EOF while parsing a value");
  if (c != 'n') return fail_invalid_type("unit");
  ++pos_;
  return read_literal("ull");
}

bool JsonReader::read_flag(bool& out) {
  if (failed_) return false;
  int c = peek();
  if (c == 't') {
    ++pos_;
    out = true;
    return read_literal("rue");
  }
  if (c == 'f') {
    ++pos_;
    out = false;
    return read_literal("alse");
  }
  return fail_invalid_type("a boolean");
}

bool JsonReader::read_number(JsonNumber& out) {
  if (failed_) return false;
  int first = peek();
  if (first == kEnd) return fail("EOF while parsing a value");
  if (first != '-' && !is_digit(static_cast<char>(first))) return fail_invalid_type("a number");
  const std::size_t n = text_.size();
  const std::size_t start = pos_;
  bool negative = false;
  if (text_[pos_] == '-') {
    negative = true;
    ++pos_;
  }
  if (pos_ == n) return fail("EOF while parsing a value");
  std::uint64_t magnitude = 0;
  bool overflow = false;
  char c = text_[pos_];
  if (c == '0') {
    ++pos_;
    if (pos_ < n && is_digit(text_[pos_])) return fail_at_next("invalid number");
  } else if (is_digit(c)) {
    for (; pos_ < n && is_digit(text_[pos_]); ++pos_) {
      auto digit = static_cast<std::uint64_t>(text_[pos_] - '0');
      // Below this no digit can overflow; the exact test (a division) runs only above it.
      constexpr std::uint64_t kSafe = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;
      if (magnitude > kSafe && magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        overflow = true;
      }
      magnitude = magnitude * 10 + digit;
    }
  } else {
    return fail_at_next("invalid number");
  }
  bool is_float = false;
  // The digits as one whole number while it stays exactly representable as a double, and how many of
  // them follow the point: then mantissa / 10^fraction_digits is the correctly rounded value.
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  std::uint64_t mantissa = magnitude;
  int fraction_digits = 0;
  bool exact = !overflow && magnitude <= kExactLimit;
  if (pos_ < n && text_[pos_] == '.') {
    ++pos_;
    is_float = true;
    if (pos_ == n) return fail("EOF while parsing a value");
    if (!is_digit(text_[pos_])) return fail_at_next("invalid number");
    for (; pos_ < n && is_digit(text_[pos_]); ++pos_) {
      if (!exact) continue;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
      ++fraction_digits;
      exact = mantissa <= kExactLimit;
    }
  }
  if (pos_ < n && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    is_float = true;
    exact = false;
    if (pos_ < n && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ == n) return fail("EOF while parsing a value");
    if (!is_digit(text_[pos_])) return fail_at_next("invalid number");
    while (pos_ < n && is_digit(text_[pos_])) ++pos_;
  }
  if (!is_float && !overflow) {
    if (!negative) {
      out.kind = JsonKind::Unsigned;
      out.unsigned_value = magnitude;
      return true;
    }
    // "-0" has no signed integer form; it is the float -0.0.
    if (magnitude != 0 && magnitude <= (std::uint64_t{1} << 63)) {
      out.kind = JsonKind::Signed;
      out.signed_value = static_cast<std::int64_t>(0 - magnitude);
      return true;
    }
  }
  if (exact && fraction_digits <= kMaxExactPowerOfTen) {
    const double value = static_cast<double>(mantissa) / kExactPowersOfTen[fraction_digits];
    out.kind = JsonKind::Float;
    out.float_value = negative ? -value : value;
    return true;
  }
  std::string_view token = text_.substr(start, pos_ - start);
  double value = 0.0;
  auto result = std::from_chars(token.data(), token.data() + token.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports both ends the same way: too large is refused, too small is zero.
    if (magnitude_is_large(token)) return fail("number out of range");
    value = negative ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != token.data() + token.size()) {
    return fail("invalid number");
  }
  out.kind = JsonKind::Float;
  out.float_value = value;
  return true;
}

bool JsonReader::read_hex4(std::uint32_t& out) {
  if (text_.size() - pos_ < 4) {
    pos_ = text_.size();
    return fail("EOF while parsing a string");
  }
  std::uint32_t value = 0;
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    int d = hex_digit(text_[pos_ + static_cast<std::size_t>(i)]);
    if (d < 0) ok = false;
    value = value * 16 + static_cast<std::uint32_t>(d < 0 ? 0 : d);
  }
  pos_ += 4;
  if (!ok) return fail("invalid escape");
  out = value;
  return true;
}

bool JsonReader::read_escape() {
  // The backslash has been consumed; the decoded character goes to scratch_.
  if (pos_ == text_.size()) return fail("EOF while parsing a string");
  char c = text_[pos_++];
  switch (c) {
    case '"':
      scratch_.push_back('"');
      return true;
    case '\\':
      scratch_.push_back('\\');
      return true;
    case '/':
      scratch_.push_back('/');
      return true;
    case 'b':
      scratch_.push_back('\b');
      return true;
    case 'f':
      scratch_.push_back('\f');
      return true;
    case 'n':
      scratch_.push_back('\n');
      return true;
    case 'r':
      scratch_.push_back('\r');
      return true;
    case 't':
      scratch_.push_back('\t');
      return true;
    case 'u':
      break;
    default:
      return fail("invalid escape");
  }
  std::uint32_t unit = 0;
  if (!read_hex4(unit)) return false;
  if (unit >= 0xdc00 && unit <= 0xdfff) return fail("lone leading surrogate in hex escape");
  if (unit >= 0xd800 && unit <= 0xdbff) {
    for (char expected : {'\\', 'u'}) {
      if (pos_ == text_.size()) return fail("EOF while parsing a string");
      if (text_[pos_++] != expected) return fail("unexpected end of hex escape");
    }
    std::uint32_t trailing = 0;
    if (!read_hex4(trailing)) return false;
    if (trailing < 0xdc00 || trailing > 0xdfff) return fail("lone leading surrogate in hex escape");
    unit = 0x10000 + ((unit - 0xd800) << 10) + (trailing - 0xdc00);
  }
  append_utf8(scratch_, unit);
  return true;
}

bool JsonReader::read_string_body(std::string_view& out) {
  // The opening quote has been consumed.
  const std::size_t n = text_.size();
  const char* s = text_.data();
  std::size_t run = pos_;
  bool escaped = false;
  for (;;) {
    while (pos_ < n && kPlain[static_cast<unsigned char>(s[pos_])]) ++pos_;
    if (pos_ == n) return fail("EOF while parsing a string");
    auto c = static_cast<unsigned char>(s[pos_]);
    if (c == '"') {
      if (escaped) {
        scratch_.append(s + run, pos_ - run);
        out = scratch_;
      } else {
        out = text_.substr(run, pos_ - run);
      }
      ++pos_;
      return true;
    }
    if (c == '\\') {
      if (!escaped) {
        scratch_.clear();
        escaped = true;
      }
      scratch_.append(s + run, pos_ - run);
      ++pos_;
      if (!read_escape()) return false;
      run = pos_;
      continue;
    }
    if (c < 0x20) {
      ++pos_;
      return fail("control character (\\u0000-\\u001F) found while parsing a string");
    }
    // A multi-byte UTF-8 sequence: its lead byte fixes the length and the range of the second byte, which
    // shuts out overlong forms, surrogates and code points beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) {
      length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      length = 3;
      if (c == 0xe0) low = 0xa0;
      if (c == 0xed) high = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      length = 4;
      if (c == 0xf0) low = 0x90;
      if (c == 0xf4) high = 0x8f;
    } else {
      ++pos_;
      return fail("invalid unicode code point");
    }
    if (n - pos_ < length) {
      pos_ = n;
      return fail("EOF while parsing a string");
    }
    auto second = static_cast<unsigned char>(s[pos_ + 1]);
    bool valid = second >= low && second <= high;
    for (std::size_t i = 2; i < length; ++i) {
      auto next = static_cast<unsigned char>(s[pos_ + i]);
      valid = valid && next >= 0x80 && next <= 0xbf;
    }
    if (!valid) {
      ++pos_;
      return fail("invalid unicode code point");
    }
    pos_ += length;
  }
}

bool JsonReader::read_text_view(std::string_view& out) {
  if (failed_) return false;
  int c = peek();
  if (c != '"') return fail_invalid_type("a string");
  ++pos_;
  return read_string_body(out);
}

bool JsonReader::read_text(std::string& out) {
  std::string_view view;
  if (!read_text_view(view)) return false;
  out.assign(view.data(), view.size());
  return true;
}

bool JsonReader::open_level() {
  if (depth_ >= kMaxDepth) return fail_at_next("recursion limit exceeded");
  ++pos_;
  ++depth_;
  return true;
}

bool JsonReader::begin_array() {
  if (failed_) return false;
  int c = peek();
  if (c == kEnd) return fail("EOF while parsing a value");
  if (c != '[') return fail_invalid_type("a sequence");
  return open_level();
}

bool JsonReader::begin_object() {
  if (failed_) return false;
  int c = peek();
  if (c == kEnd) return fail("EOF while parsing a value");
  if (c != '{') return fail_invalid_type("a map");
  return open_level();
}

bool JsonReader::array_next(bool& first) {
  if (failed_) return false;
  int c = peek();
  if (c == kEnd) return fail("EOF while parsing a list");
  if (c == ']') {
    ++pos_;
    --depth_;
    return false;
  }
  if (first) {
    first = false;
    return true;
  }
  if (c != ',') return fail_at_next("expected `,` or `]`");
  ++pos_;
  c = peek();
  if (c == kEnd) return fail("EOF while parsing a value");
  if (c == ']') return fail_at_next("trailing comma");
  return true;
}

bool JsonReader::object_next(bool& first, std::string_view& key) {
  bool is_expected = false;
  return object_next(first, key, std::string_view(), is_expected);
}

bool JsonReader::object_next(bool& first, std::string_view& key, std::string_view expected,
                             bool& is_expected) {
  is_expected = false;
  if (failed_) return false;
  int c = peek();
  if (c == kEnd) return fail("EOF while parsing an object");
  if (c == '}') {
    ++pos_;
    --depth_;
    return false;
  }
  if (first) {
    first = false;
  } else {
    if (c != ',') return fail_at_next("expected `,` or `}`");
    ++pos_;
    c = peek();
    if (c == kEnd) return fail("EOF while parsing a value");
    if (c == '}') return fail_at_next("trailing comma");
  }
  if (c != '"') {
    // A JSON value of another kind where a key belongs, or no value at all (a key without its quotes).
    bool value_start = c == '{' || c == '[' || c == '-' || c == 't' || c == 'f' || c == 'n' ||
                       is_digit(static_cast<char>(c));
    return fail_at_next(value_start ? "key must be a string" : "expected `\"`");
  }
  ++pos_;
  // A key without escapes is its bytes between the quotes, so the expected key followed by its closing
  // quote is that key.
  const std::size_t rest = text_.size() - pos_;
  if (!expected.empty() && rest > expected.size() && text_[pos_ + expected.size()] == '"' &&
      same_bytes(text_.data() + pos_, expected.data(), expected.size())) {
    key = text_.substr(pos_, expected.size());
    pos_ += expected.size() + 1;
    is_expected = true;
  } else if (!read_string_body(key)) {
    return false;
  }
  c = peek();
  if (c == kEnd) return fail("EOF while parsing an object");
  if (c != ':') return fail_at_next("expected `:`");
  ++pos_;
  return true;
}

bool JsonReader::skip_value() {
  if (failed_) return false;
  // One byte per open container ('[' or '{'), so any depth is passed without recursion.
  std::string open;
  std::string_view ignored;
  for (;;) {
    int c = peek();
    switch (c) {
      case kEnd:
        return fail("EOF while parsing a value");
      case '[':
      case '{':
        ++pos_;
        ++depth_;
        open.push_back(static_cast<char>(c));
        break;
      case '"':
        if (!read_text_view(ignored)) return false;
        break;
      case 'n':
        if (!read_null()) return false;
        break;
      case 't':
      case 'f': {
        bool flag = false;
        if (!read_flag(flag)) return false;
        break;
      }
      default:
        if (c == '-' || is_digit(static_cast<char>(c))) {
          JsonNumber number;
          if (!read_number(number)) return false;
          break;
        }
        return fail_at_next("expected value");
    }
    // After a value, or right after an opening bracket (first member): find what comes next.
    bool first = c == '[' || c == '{';
    for (;;) {
      if (open.empty()) return true;
      bool more = open.back() == '[' ? array_next(first) : object_next(first, ignored);
      if (more) break;
      if (failed_) return false;
      open.pop_back();
      first = false;
    }
  }
}

bool JsonReader::read_value_at(JsonValue& out) {
  int c = peek();
  switch (c) {
    case kEnd:
      return fail("EOF while parsing a value");
    case 'n':
      out = JsonValue();
      return read_null();
    case 't':
    case 'f': {
      bool flag = false;
      if (!read_flag(flag)) return false;
      out = JsonValue(flag);
      return true;
    }
    case '"': {
      std::string text;
      if (!read_text(text)) return false;
      out = JsonValue(std::move(text));
      return true;
    }
    case '[': {
      if (!open_level()) return false;
      JsonList list;
      for (bool first = true; array_next(first);) {
        list.emplace_back();
        if (!read_value_at(list.back())) return false;
      }
      if (failed_) return false;
      out = JsonValue(std::move(list));
      return true;
    }
    case '{': {
      if (!open_level()) return false;
      JsonObject object;
      std::string_view key;
      for (bool first = true; object_next(first, key);) {
        std::string name(key);
        JsonValue member;
        if (!read_value_at(member)) return false;
        object.insert_or_assign(std::move(name), std::move(member));
      }
      if (failed_) return false;
      out = JsonValue(std::move(object));
      return true;
    }
    default:
      if (c == '-' || is_digit(static_cast<char>(c))) {
        JsonNumber number;
        if (!read_number(number)) return false;
        out = number.to_value();
        return true;
      }
      return fail_at_next("expected value");
  }
}

bool JsonReader::read_u8_array(std::vector<std::uint8_t>& out, JsonValue& refused, bool& has_refused) {
  has_refused = false;
  if (!begin_array()) return false;
  const char* s = text_.data();
  const std::size_t n = text_.size();
  // The shortest element with its separator takes two bytes, a typical one (random bytes) about 3.6.
  out.clear();
  out.reserve((n - pos_) / 3 + 16);
  // One to three digits that end the number (no leading zero, no fraction or exponent after them) and make
  // at most 255: the element at `at`, taken into `out`; the position after it, or 0 when it is no such.
  const auto take_byte = [&](std::size_t at) -> std::size_t {
    if (at >= n || !is_digit(s[at])) return 0;
    std::size_t p = at;
    unsigned value = static_cast<unsigned>(s[p++] - '0');
    if (value != 0) {
      while (p < n && p - at < 3 && is_digit(s[p])) value = value * 10 + static_cast<unsigned>(s[p++] - '0');
    }
    const bool ends = p == n || (!is_digit(s[p]) && s[p] != '.' && s[p] != 'e' && s[p] != 'E');
    if (!ends || value > 255) return 0;
    out.push_back(static_cast<std::uint8_t>(value));
    return p;
  };
  for (bool first = true; array_next(first);) {
    // array_next has stopped at the element's first byte. The common case is taken here, and with it the
    // run of elements that follow in the compact form "1,2,3"; a separator is only passed when the element
    // after it is taken too, so whatever is left goes through array_next and the general road.
    if (!has_refused) {
      if (const std::size_t after = take_byte(pos_); after != 0) {
        pos_ = after;
        while (pos_ < n && s[pos_] == ',') {
          const std::size_t next = take_byte(pos_ + 1);
          if (next == 0) break;
          pos_ = next;
        }
        continue;
      }
    }
    // Anything else is read as a value, with the reader's own errors and nesting limit.
    JsonValue element;
    if (!read_value_at(element)) return false;
    if (has_refused) continue;
    if (element.is_unsigned() && element.as_unsigned() <= 255) {
      out.push_back(static_cast<std::uint8_t>(element.as_unsigned()));
    } else {
      refused = std::move(element);
      has_refused = true;
    }
  }
  return !failed_;
}

bool JsonReader::read_value(JsonValue& out) {
  if (failed_) return false;
  return read_value_at(out);
}

bool JsonReader::take(char c) {
  if (failed_) return false;
  if (peek() != static_cast<unsigned char>(c)) return false;
  ++pos_;
  if ((c == ']' || c == '}') && depth_ > 0) --depth_;
  return true;
}

bool JsonReader::end_fixed_array() {
  if (failed_) return false;
  int c = peek();
  if (c == ']') {
    ++pos_;
    --depth_;
    return true;
  }
  if (c == kEnd) return fail("EOF while parsing a list");
  if (c != ',') return fail_at_next("expected `,` or `]`");
  ++pos_;
  if (peek() == ']') return fail_at_next("trailing comma");
  return fail_at_next("trailing characters");
}

bool JsonReader::finish() {
  if (failed_) return false;
  if (peek() != kEnd) return fail_at_next("trailing characters");
  return true;
}

JsonParseResult parse_json(std::string_view text) {
  JsonParseResult result;
  JsonReader reader(text);
  if (reader.read_value(result.value) && reader.finish()) {
    result.ok = true;
  } else {
    result.value = JsonValue();
    result.error = reader.error();
  }
  return result;
}

}  // namespace sonvira::codec
