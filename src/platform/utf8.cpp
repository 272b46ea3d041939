#include "platform/utf8.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace sonvira::platform {
namespace {

// A sequence's lead byte: its length (0 for a byte that cannot lead one) and the range its first
// continuation byte must fall in, narrowed to refuse overlong forms, surrogates and code points past
// U+10FFFF.
struct LeadByte {
  std::size_t length = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;

  // Whether `b` may stand at position `k` (1 for the first continuation byte) of the sequence.
  bool continues(std::size_t k, unsigned char b) const {
    return k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
  }
};

LeadByte lead_byte(unsigned char c) {
  LeadByte lead;
  if (c >= 0xC2 && c <= 0xDF) {
    lead.length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    lead.length = 3;
    if (c == 0xE0) lead.lo = 0xA0;
    if (c == 0xED) lead.hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    lead.length = 4;
    if (c == 0xF0) lead.lo = 0x90;
    if (c == 0xF4) lead.hi = 0x8F;
  }
  return lead;
}

}  // namespace

std::size_t valid_utf8_prefix(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // Runs of ASCII, the bulk of a store text, are passed eight bytes at a time.
    while (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i == n) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const LeadByte lead = lead_byte(c);
    if (lead.length == 0 || i + lead.length > n) return i;
    for (std::size_t k = 1; k < lead.length; ++k) {
      if (!lead.continues(k, static_cast<unsigned char>(text[i + k]))) return i;
    }
    i += lead.length;
  }
  return n;
}

namespace {

// How many bytes from the start of `text` (which does not begin a well-formed sequence) make up the longest
// start of one: the maximal subpart that one U+FFFD stands for; at least 1.
std::size_t ill_formed_length(std::string_view text) {
  const LeadByte lead = lead_byte(static_cast<unsigned char>(text[0]));
  if (lead.length == 0) return 1;
  std::size_t k = 1;
  while (k < lead.length && k < text.size() && lead.continues(k, static_cast<unsigned char>(text[k]))) ++k;
  return k;
}

}  // namespace

void replace_invalid_utf8(std::string& text) {
  std::size_t valid = valid_utf8_prefix(text);
  if (valid == text.size()) return;
  std::string out;
  out.reserve(text.size() + 16);
  std::string_view rest(text);
  while (valid < rest.size()) {
    out.append(rest.substr(0, valid));
    rest.remove_prefix(valid);
    out.append("\xEF\xBF\xBD");
    rest.remove_prefix(ill_formed_length(rest));
    valid = valid_utf8_prefix(rest);
  }
  out.append(rest);
  text = std::move(out);
}

bool is_unicode_white_space(char32_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

// The code point of the well-formed sequence text[begin, end), or none when those bytes are not exactly one.
std::optional<char32_t> code_point_of(std::string_view text, std::size_t begin, std::size_t end) {
  const auto c = static_cast<unsigned char>(text[begin]);
  if (c < 0x80) return end == begin + 1 ? std::optional<char32_t>(c) : std::nullopt;
  const LeadByte lead = lead_byte(c);
  if (lead.length == 0 || begin + lead.length != end) return std::nullopt;
  char32_t value = c & (0xFF >> (lead.length + 1));
  for (std::size_t k = 1; k < lead.length; ++k) {
    const auto b = static_cast<unsigned char>(text[begin + k]);
    if (!lead.continues(k, b)) return std::nullopt;
    value = (value << 6) | (b & 0x3F);
  }
  return value;
}

// Where the White_Space character that ends at `end` begins, if one does. White space is at most three
// bytes long, and each of its encodings begins with a byte that cannot continue another sequence, so a
// forward reading of the text would meet the same character.
std::optional<std::size_t> white_space_before(std::string_view text, std::size_t floor, std::size_t end) {
  for (std::size_t length = 1; length <= 3 && length <= end - floor; ++length) {
    const std::size_t begin = end - length;
    const auto byte = static_cast<unsigned char>(text[begin]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: the character begins further back
    const auto c = code_point_of(text, begin, end);
    if (c && is_unicode_white_space(*c)) return begin;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto c = static_cast<unsigned char>(text[begin]);
    const std::size_t length = c < 0x80 ? 1 : lead_byte(c).length;
    if (length == 0 || begin + length > text.size()) break;
    const auto point = code_point_of(text, begin, begin + length);
    if (!point || !is_unicode_white_space(*point)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const auto before = white_space_before(text, begin, end);
    if (!before) break;
    end = *before;
  }
  return text.substr(begin, end - begin);
}

}  // namespace sonvira::platform
