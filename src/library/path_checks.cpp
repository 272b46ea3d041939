#include "library/path_checks.h"

#include <fmt/format.h>

#include "codec/record.h"
#include "library/file_checks.h"
#include "library/text_checks.h"

namespace sonvira::library {
namespace {

CommandResult<std::vector<PathAvailability>> check_limited(platform::FileSystem& fs,
                                                           std::span<const std::string> paths,
                                                           std::size_t max, std::string_view kind) {
  if (paths.size() > max)
    return std::unexpected(fmt::format("Too many {} paths to check. Maximum: {}.", kind, max));
  return check_paths_available(fs, paths);
}

}  // namespace

std::optional<PathAvailability> check_path_available(platform::FileSystem& fs, std::string_view path,
                                                     std::set<std::string, std::less<>>& seen) {
  std::string trimmed = trim_text(path);
  if (trimmed.empty()) return std::nullopt;
  if (!seen.insert(trimmed).second) return std::nullopt;
  const bool available = is_existing_file(fs, trimmed);
  return PathAvailability{std::move(trimmed), available};
}

std::vector<PathAvailability> check_paths_available(platform::FileSystem& fs,
                                                    std::span<const std::string> paths) {
  std::set<std::string, std::less<>> seen;
  std::vector<PathAvailability> out;
  for (const std::string& path : paths) {
    if (auto item = check_path_available(fs, path, seen)) out.push_back(std::move(*item));
  }
  return out;
}

CommandResult<std::vector<PathAvailability>> check_reference_paths(platform::FileSystem& fs,
                                                                   std::span<const std::string> paths) {
  return check_limited(fs, paths, kMaxReferencePathsToCheck, "reference");
}

CommandResult<std::vector<PathAvailability>> check_analysis_history_paths(
    platform::FileSystem& fs, std::span<const std::string> paths) {
  return check_limited(fs, paths, kMaxHistoryPathsToCheck, "history");
}

CommandResult<std::vector<PathAvailability>> check_project_paths(platform::FileSystem& fs,
                                                                 std::span<const std::string> paths) {
  return check_limited(fs, paths, kMaxProjectPathsToCheck, "project");
}

void write_path_availability_compact(std::string& out, const PathAvailability& item) {
  codec::JsonWriter writer(out);
  codec::write_value(writer, item);
}

void write_path_availability_list(std::string& out, std::span<const PathAvailability> items) {
  codec::JsonWriter writer(out);
  writer.begin_array();
  for (const PathAvailability& item : items) codec::write_value(writer, item);
  writer.end_array();
}

}  // namespace sonvira::library
