#include "library/text_checks.h"

#include "store/text_field.h"
#include "store/unicode_text.h"

namespace sonvira::library {

std::string trim_text(std::string_view text) {
  return std::string(store::trim_white_space(text));
}

StoreResult<std::string> check_text_field(std::string_view value, const TextField& field) {
  return store::check_text_field(value, field.label, field.max_characters, field.empty_allowed);
}

StoreResult<std::string> check_path_argument(std::string_view path) {
  std::string trimmed = trim_text(path);
  if (trimmed.empty()) return std::unexpected(store::StorageError::empty_path());
  return trimmed;
}

}  // namespace sonvira::library
