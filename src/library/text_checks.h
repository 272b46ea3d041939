#pragma once

// The argument checks of the storage commands. Texts are trimmed of Unicode White_Space before they are
// tested and stored; limits count code points. Identifiers given as arguments are never trimmed.

#include <cstddef>
#include <string>
#include <string_view>

#include "library/storage_frame.h"

namespace sonvira::library {

// A labelled text argument with its limit in characters.
struct TextField {
  std::string_view label;
  std::size_t max_characters;
  bool empty_allowed;
};

inline constexpr TextField kProjectName{"Project name", 80, false};
inline constexpr TextField kProjectNotes{"Project notes", 10000, true};
inline constexpr TextField kVersionLabel{"Version label", 100, false};
inline constexpr TextField kVersionNotes{"Version notes", 2000, true};
inline constexpr TextField kReferenceFileName{"Reference file name", 255, false};
inline constexpr TextField kReferenceTitle{"Reference title", 120, false};
inline constexpr TextField kReferenceArtist{"Reference artist", 120, true};
inline constexpr TextField kReferenceComment{"Reference comment", 2000, true};
inline constexpr TextField kReferenceTag{"Reference tag", 40, true};
inline constexpr TextField kCustomChecklistLabel{"Custom checklist label", 120, false};
inline constexpr TextField kLinkedFileLabel{"Linked file label", 100, false};
inline constexpr TextField kAudioFileName{"Audio file name", 255, false};
inline constexpr TextField kAudioFormat{"Audio format", 20, false};

// The text without leading and trailing White_Space.
std::string trim_text(std::string_view text);

// The trimmed text, or "{label} is empty." (EmptyField) when nothing is left and that is not allowed, or
// "{label} is longer than {max} characters." (FieldTooLong) past the limit.
StoreResult<std::string> check_text_field(std::string_view value, const TextField& field);

// The trimmed path, or "Path is empty." (EmptyPath). Reads nothing from the file system; no length limit.
StoreResult<std::string> check_path_argument(std::string_view path);

}  // namespace sonvira::library
