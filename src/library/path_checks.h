#pragma once

// Which of the stored paths of the references, the history and the projects still name a file. These
// checks use no store and no application-data folder: one metadata query per distinct non-empty path.

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/record.h"
#include "library/storage_frame.h"
#include "platform/file_system.h"

namespace sonvira::library {

struct PathAvailability {
  std::string path;  // trimmed
  bool available = false;

  bool operator==(const PathAvailability&) const = default;
};

constexpr auto json_table(codec::RecordTag<PathAvailability>) {
  using R = PathAvailability;
  return codec::record("PathAvailability", codec::field("path", &R::path),
                       codec::field("available", &R::available));
}

inline constexpr std::size_t kMaxReferencePathsToCheck = 250;
inline constexpr std::size_t kMaxHistoryPathsToCheck = 100;
inline constexpr std::size_t kMaxProjectPathsToCheck = 250;

// One given path: skipped (none) when blank or already seen in this request, else its availability.
std::optional<PathAvailability> check_path_available(platform::FileSystem& fs, std::string_view path,
                                                     std::set<std::string, std::less<>>& seen);

// At most one element per distinct non-empty trimmed path, in the order of first occurrence.
std::vector<PathAvailability> check_paths_available(platform::FileSystem& fs,
                                                    std::span<const std::string> paths);

// "Too many … paths to check. Maximum: {max}." past each command's limit, counted on the list as received.
CommandResult<std::vector<PathAvailability>> check_reference_paths(platform::FileSystem& fs,
                                                                   std::span<const std::string> paths);
CommandResult<std::vector<PathAvailability>> check_analysis_history_paths(platform::FileSystem& fs,
                                                                          std::span<const std::string> paths);
CommandResult<std::vector<PathAvailability>> check_project_paths(platform::FileSystem& fs,
                                                                 std::span<const std::string> paths);

// {"path":…,"available":…} appended to `out`.
void write_path_availability_compact(std::string& out, const PathAvailability& item);
// The JSON array of a command's answer appended to `out`.
void write_path_availability_list(std::string& out, std::span<const PathAvailability> items);

}  // namespace sonvira::library
