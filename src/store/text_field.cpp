#include "store/text_field.h"

#include "store/unicode_text.h"

namespace sonvira::store {

std::expected<std::string, StorageError> check_text_field(std::string_view text, std::string_view label,
                                                          std::size_t max_characters, bool empty_allowed) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty() && !empty_allowed)
    return std::unexpected(StorageError::empty_field(std::string(label)));
  if (count_characters(trimmed) > max_characters) {
    return std::unexpected(StorageError::field_too_long(std::string(label), max_characters));
  }
  return std::string(trimmed);
}

}  // namespace sonvira::store
