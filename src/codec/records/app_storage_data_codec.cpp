#include "codec/records/app_storage_data_codec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "codec/records/field_place.h"
#include "codec/records/finite_check.h"

namespace sonvira::codec {

namespace {

// The length of the valid UTF-8 prefix of text (the whole text when it is valid): shortest forms only, no
// surrogates, nothing beyond U+10FFFF.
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

}  // namespace

std::expected<AppStorageData, std::string> read_stored_app_storage_data(JsonReader& reader) {
  return read_stored<AppStorageData>(reader);
}

std::expected<AppStorageData, std::string> read_store_text(std::string_view text) {
  return read_stored_text<AppStorageData>(text);
}

std::expected<std::string, std::string> write_store_json(const AppStorageData& store, std::size_t size_hint) {
  if (auto path = find_non_finite_required_number(store)) {
    return std::unexpected(fmt::format("cannot store the number at `{}`: it is not finite", *path));
  }
  std::string out;
  // A little more than the hint, since a change usually makes the text a little longer.
  out.reserve(std::max<std::size_t>(128, size_hint + size_hint / 16));
  JsonWriter writer(out, JsonStyle::Indented);
  write_value(writer, store);
  if (const auto valid = valid_utf8_prefix(out); valid != out.size()) {
    return std::unexpected(
        fmt::format("cannot store a text that is not valid UTF-8 (byte {} of the store text)", valid + 1));
  }
  return out;
}

std::size_t match_app_storage_data_field(std::string_view key) {
  return field_place<AppStorageData>(key);
}

}  // namespace sonvira::codec
