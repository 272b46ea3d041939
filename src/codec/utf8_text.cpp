#include "codec/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace sonvira::codec {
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

}  // namespace sonvira::codec
