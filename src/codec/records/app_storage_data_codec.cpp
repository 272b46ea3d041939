#include "codec/records/app_storage_data_codec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "codec/record_texts.h"
#include "codec/records/field_place.h"
#include "codec/records/finite_check.h"

namespace sonvira::codec {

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

bool store_text_can_be_written(const AppStorageData& store) {
  return !find_non_finite_required_number(store) && texts_are_utf8(store);
}

std::size_t match_app_storage_data_field(std::string_view key) {
  return field_place<AppStorageData>(key);
}

}  // namespace sonvira::codec
