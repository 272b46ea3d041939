#include "library/file_checks.h"

namespace sonvira::library {

bool is_existing_file(platform::FileSystem& fs, const std::string& path) {
  if (!platform::names_a_file(path)) return false;
  const auto meta = fs.metadata(path);
  return meta && meta->kind != platform::FileKind::directory;
}

bool is_regular_file(platform::FileSystem& fs, const std::string& path) {
  if (!platform::names_a_file(path)) return false;
  const auto meta = fs.metadata(path);
  return meta && meta->kind == platform::FileKind::regular;
}

}  // namespace sonvira::library
