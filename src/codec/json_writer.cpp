#include "codec/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace sonvira::codec {
namespace {

// Lays out the shortest digits d1..dn with decimal exponent e (value = d1.d2..dn × 10^e) by the rules in
// the header, with [low, high] the range of exponents written without "e".
char* lay_out_float(bool negative, const char* digits, int n, int e, int low, int high, char* p) {
  if (negative) *p++ = '-';
  if (e >= low && e <= high) {
    if (e >= n - 1) {
      std::memcpy(p, digits, static_cast<std::size_t>(n));
      p += n;
      for (int i = 0; i < e + 1 - n; ++i) *p++ = '0';
      *p++ = '.';
      *p++ = '0';
    } else if (e >= 0) {
      std::memcpy(p, digits, static_cast<std::size_t>(e) + 1);
      p += e + 1;
      *p++ = '.';
      std::memcpy(p, digits + e + 1, static_cast<std::size_t>(n - e - 1));
      p += n - e - 1;
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int i = 0; i < -e - 1; ++i) *p++ = '0';
      std::memcpy(p, digits, static_cast<std::size_t>(n));
      p += n;
    }
    return p;
  }
  *p++ = digits[0];
  if (n >= 2) {
    *p++ = '.';
    std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
    p += n - 1;
  }
  *p++ = 'e';
  *p++ = e < 0 ? '-' : '+';
  auto r = std::to_chars(p, p + 8, e < 0 ? -e : e);
  return r.ptr;
}

// The shortest form of a double that is a decimal with at most six places (levels, times and ratios
// mostly are): for the fewest places k whose nearest k-place decimal reads back as the value, that
// decimal. While |value| * 10^k stays below 2^50 (and so |value| below 10^15, written without exponent),
// doubles lie closer together than 10^-k / 4, so at most one k-place decimal reads back as the value, the
// scaled value rounds to it, and no shorter form exists than the one with the fewest places: the result is
// the shortest form. Answers nullptr when no such decimal exists, and for values that it does not cover.
char* format_short_decimal(double value, char* p) {
  constexpr int kMaxPlaces = 6;
  constexpr double kScale[kMaxPlaces + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  constexpr std::uint64_t kUnit[kMaxPlaces + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  constexpr double kLimit = 1125899906842624.0;  // 2^50
  const double magnitude = std::fabs(value);
  // Below 10^-5 the form has an exponent.
  if (magnitude < 1e-5) return nullptr;
  for (int k = 0; k <= kMaxPlaces; ++k) {
    const double scaled = magnitude * kScale[k];
    if (scaled >= kLimit) return nullptr;
    const double nearest = std::nearbyint(scaled);
    if (nearest == 0 || nearest / kScale[k] != magnitude) continue;
    const auto digits = static_cast<std::uint64_t>(nearest);
    if (value < 0) *p++ = '-';
    p = std::to_chars(p, p + 20, digits / kUnit[k]).ptr;
    *p++ = '.';
    if (k == 0) {
      *p++ = '0';
      return p;
    }
    // Exactly k places, none of them a trailing zero (fewer places would have read back).
    std::uint64_t fraction = digits % kUnit[k];
    for (int i = k - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    return p + k;
  }
  return nullptr;
}

// Splits the shortest scientific form of to_chars ("-1.2345e+17") into digits and exponent.
template <class Float>
char* format_float(Float value, char* buf, int low, int high) {
  if (!std::isfinite(value)) {
    std::copy_n("null", 4, buf);
    return buf + 4;
  }
  bool negative = std::signbit(value);
  if (value == 0) {
    char* p = buf;
    if (negative) *p++ = '-';
    std::copy_n("0.0", 3, p);
    return p + 3;
  }
  if constexpr (std::is_same_v<Float, double>) {
    if (char* end = format_short_decimal(value, buf)) return end;
  }
  std::array<char, 48> sci{};
  auto r = std::to_chars(sci.data(), sci.data() + sci.size(), negative ? -value : value,
                         std::chars_format::scientific);
  std::array<char, 24> digits{};
  int n = 0;
  const char* s = sci.data();
  for (; s < r.ptr && *s != 'e'; ++s) {
    if (*s != '.') digits[static_cast<std::size_t>(n++)] = *s;
  }
  int e = 0;
  if (s < r.ptr) {
    ++s;  // 'e'
    bool exp_negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    std::from_chars(s, r.ptr, e);
    if (exp_negative) e = -e;
  }
  return lay_out_float(negative, digits.data(), n, e, low, high, buf);
}

// Which bytes need an escape: 0 none, 'u' the \u00xx form, otherwise the letter after the backslash.
constexpr std::array<char, 256> make_escape_table() {
  std::array<char, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = 'u';
  t['\b'] = 'b';
  t['\t'] = 't';
  t['\n'] = 'n';
  t['\f'] = 'f';
  t['\r'] = 'r';
  t['"'] = '"';
  t['\\'] = '\\';
  return t;
}
constexpr std::array<char, 256> kEscape = make_escape_table();

bool needs_escape(std::string_view text) {
  for (const char c : text) {
    if (kEscape[static_cast<unsigned char>(c)] != 0) return true;
  }
  return false;
}

}  // namespace

char* format_f64(double value, char* buf) {
  return format_float(value, buf, -5, 15);
}
char* format_f32(float value, char* buf) {
  return format_float(value, buf, -6, 12);
}

std::string f64_text(double value) {
  char buf[kNumberBufferSize];
  return std::string(buf, format_f64(value, buf));
}

std::string f32_text(float value) {
  char buf[kNumberBufferSize];
  return std::string(buf, format_f32(value, buf));
}

void append_json_text(std::string& out, std::string_view text) {
  out.push_back('"');
  const char* p = text.data();
  const char* end = p + text.size();
  const char* run = p;
  for (; p < end; ++p) {
    char esc = kEscape[static_cast<unsigned char>(*p)];
    if (esc == 0) continue;
    out.append(run, p);
    if (esc == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      auto c = static_cast<unsigned char>(*p);
      char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(u, 6);
    } else {
      char two[2] = {'\\', esc};
      out.append(two, 2);
    }
    run = p + 1;
  }
  out.append(run, end);
  out.push_back('"');
}

JsonWriter::JsonWriter(std::string& out, JsonStyle style, int level)
    : out_(out), style_(style), base_level_(level < 0 ? 0 : static_cast<std::size_t>(level)) {}

// Each call below lays out its whole piece (separator, line break, indentation and the token) in one
// step at the end of the output, so that the store text is not built a byte at a time.

std::size_t JsonWriter::lead_in_room() const {
  return 2 + 2 * (base_level_ + has_members_.size());
}

char* JsonWriter::lead_in(char* p) {
  if (after_key_) {
    after_key_ = false;
    return p;
  }
  if (has_members_.empty()) return p;
  if (has_members_.back() != 0) *p++ = ',';
  has_members_.back() = 1;
  if (style_ == JsonStyle::Indented) p = line_break(p, base_level_ + has_members_.size());
  return p;
}

char* JsonWriter::line_break(char* p, std::size_t level) {
  *p++ = '\n';
  const std::size_t width = level * 2;
  std::memset(p, ' ', width);
  return p + width;
}

template <class Lay>
void JsonWriter::put(std::size_t token_room, Lay&& lay) {
  const std::size_t old = out_.size();
  out_.resize_and_overwrite(old + lead_in_room() + token_room, [&](char* buf, std::size_t) {
    char* p = lead_in(buf + old);
    return static_cast<std::size_t>(lay(p) - buf);
  });
}

// A key comes only inside an object and never right after another key, so its lead-in is the member
// separator and line break of lead_in.
void JsonWriter::key(std::string_view name) {
  if (!needs_escape(name)) return plain_key(name);
  put(0, [](char* p) { return p; });
  append_json_text(out_, name);
  out_.append(style_ == JsonStyle::Indented ? ": " : ":");
  after_key_ = true;
}

void JsonWriter::plain_key(std::string_view name) {
  const bool indented = style_ == JsonStyle::Indented;
  put(name.size() + 4, [&](char* p) {
    *p++ = '"';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '"';
    *p++ = ':';
    if (indented) *p++ = ' ';
    return p;
  });
  after_key_ = true;
}

void JsonWriter::open(char bracket) {
  put(1, [&](char* p) {
    *p++ = bracket;
    return p;
  });
  has_members_.push_back(0);
}

void JsonWriter::close(char bracket) {
  const bool any = has_members_.back() != 0;
  has_members_.pop_back();
  const std::size_t level = base_level_ + has_members_.size();
  const std::size_t old = out_.size();
  out_.resize_and_overwrite(old + 2 + 2 * level, [&](char* buf, std::size_t) {
    char* p = buf + old;
    if (any && style_ == JsonStyle::Indented) p = line_break(p, level);
    *p++ = bracket;
    return static_cast<std::size_t>(p - buf);
  });
}

void JsonWriter::begin_object() {
  open('{');
}

void JsonWriter::end_object() {
  close('}');
}

void JsonWriter::begin_array() {
  open('[');
}

void JsonWriter::end_array() {
  close(']');
}

void JsonWriter::literal(std::string_view word) {
  put(word.size(), [&](char* p) {
    std::memcpy(p, word.data(), word.size());
    return p + word.size();
  });
}

void JsonWriter::null() {
  literal("null");
}

void JsonWriter::flag(bool value) {
  literal(value ? std::string_view("true") : std::string_view("false"));
}

void JsonWriter::unsigned_integer(std::uint64_t value) {
  put(kNumberBufferSize, [&](char* p) { return std::to_chars(p, p + kNumberBufferSize, value).ptr; });
}

void JsonWriter::signed_integer(std::int64_t value) {
  put(kNumberBufferSize, [&](char* p) { return std::to_chars(p, p + kNumberBufferSize, value).ptr; });
}

void JsonWriter::f64(double value) {
  put(kNumberBufferSize, [&](char* p) { return format_f64(value, p); });
}

void JsonWriter::f32(float value) {
  put(kNumberBufferSize, [&](char* p) { return format_f32(value, p); });
}

void JsonWriter::text(std::string_view value) {
  if (needs_escape(value)) {
    put(0, [](char* p) { return p; });
    append_json_text(out_, value);
    return;
  }
  put(value.size() + 2, [&](char* p) {
    *p++ = '"';
    std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '"';
    return p;
  });
}

void JsonWriter::value(const JsonValue& v) {
  switch (v.kind()) {
    case JsonKind::Null:
      null();
      break;
    case JsonKind::Flag:
      flag(v.as_flag());
      break;
    case JsonKind::Unsigned:
      unsigned_integer(v.as_unsigned());
      break;
    case JsonKind::Signed:
      signed_integer(v.as_signed());
      break;
    case JsonKind::Float:
      f64(v.as_float());
      break;
    case JsonKind::Text:
      text(v.as_text());
      break;
    case JsonKind::List:
      begin_array();
      for (const auto& element : v.as_list()) value(element);
      end_array();
      break;
    case JsonKind::Object:
      begin_object();
      for (const auto& [k, member] : v.as_object()) {
        key(k);
        value(member);
      }
      end_object();
      break;
  }
}

std::string to_compact_json(const JsonValue& value) {
  std::string out;
  JsonWriter(out).value(value);
  return out;
}

std::string to_indented_json(const JsonValue& value, int level) {
  std::string out;
  JsonWriter(out, JsonStyle::Indented, level).value(value);
  return out;
}

}  // namespace sonvira::codec
