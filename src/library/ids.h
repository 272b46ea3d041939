#pragma once

// Identifiers of new stored elements: a prefix, the command's `now` in decimal, "-" and a counter in
// decimal. The counter starts at the length of the receiving list before the insert and is raised until
// no element of that list has the identifier: the same millisecond (a clock before 1970 or stepped back
// included) could otherwise give two elements one identifier, and deleting one would remove both.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace sonvira::library {

inline constexpr std::string_view kProjectIdPrefix = "project-";
inline constexpr std::string_view kVersionIdPrefix = "version-";
inline constexpr std::string_view kReferenceIdPrefix = "reference-";
inline constexpr std::string_view kCustomItemIdPrefix = "custom-";
inline constexpr std::string_view kLinkedFileIdPrefix = "linked-";
inline constexpr std::string_view kAnalysisIdPrefix = "analysis-";
inline constexpr std::string_view kImportedAnalysisIdPrefix = "analysis-import-";

// "{prefix}{now}-{counter}".
std::string element_id(std::string_view prefix, std::uint64_t now, std::uint64_t counter);

// The identifier of a new element of `list` (any range of elements); `id_of(element)` gives an element's
// identifier. The counter is the list's length, raised by one while that identifier is taken.
template <class List, class IdOf>
std::string new_element_id(std::string_view prefix, std::uint64_t now, const List& list, IdOf&& id_of) {
  std::uint64_t counter = static_cast<std::uint64_t>(std::size(list));
  for (;;) {
    std::string id = element_id(prefix, now, counter);
    bool taken = false;
    for (const auto& element : list) {
      if (std::string_view(id_of(element)) == id) {
        taken = true;
        break;
      }
    }
    if (!taken) return id;
    ++counter;
  }
}

// The same for elements with an `id` member.
template <class List>
std::string new_element_id(std::string_view prefix, std::uint64_t now, const List& list) {
  return new_element_id(prefix, now, list,
                        [](const auto& element) -> const std::string& { return element.id; });
}

}  // namespace sonvira::library
