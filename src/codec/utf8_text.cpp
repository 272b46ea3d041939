#include "codec/utf8_text.h"

#include <cstdint>
#include <cstring>

namespace sonvira::codec {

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
    std::size_t len = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (i + len > n) return i;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return i;
    }
    i += len;
  }
  return n;
}

namespace {

// How many bytes from the start of `text` (which does not begin a well-formed sequence) make up the longest
// start of one: the maximal subpart that one U+FFFD stands for; at least 1.
std::size_t ill_formed_length(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  std::size_t len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  std::size_t k = 1;
  for (; k < len && k < text.size(); ++k) {
    const auto b = static_cast<unsigned char>(text[k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
  }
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
