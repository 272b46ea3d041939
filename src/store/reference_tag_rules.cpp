#include "store/reference_tag_rules.h"

#include <unordered_set>

#include "store/text_field.h"
#include "store/unicode_text.h"

namespace sonvira::store {

std::expected<std::vector<std::string>, StorageError> normalize_reference_tags(
    const std::vector<std::string>& tags) {
  if (tags.size() > kMaxReferenceTags) return std::unexpected(StorageError::too_many_tags());
  std::vector<std::string> kept;
  std::unordered_set<std::string> keys;
  for (const std::string& tag : tags) {
    auto trimmed = check_text_field(tag, "Reference tag", kMaxReferenceTagCharacters, true);
    if (!trimmed) return std::unexpected(trimmed.error());
    if (trimmed->empty()) continue;
    if (keys.insert(to_lower_full(*trimmed)).second) kept.push_back(std::move(*trimmed));
  }
  return kept;
}

}  // namespace sonvira::store
