#include "platform/path.h"

#include <vector>

namespace sonvira::platform {
namespace {

// The components of a path: a leading "/" as its own component, then every non-empty name except ".",
// with "." kept only as the first component of a relative path (the way "./a" differs from "a" is
// not needed here, so it is dropped as well).
struct Components {
  bool absolute = false;
  std::vector<std::string_view> names;
};

Components split(std::string_view path) {
  Components parts;
  parts.absolute = !path.empty() && path.front() == '/';
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    if (!name.empty() && name != ".") parts.names.push_back(name);
    start = end + 1;
  }
  return parts;
}

std::string assemble(const Components& parts, std::size_t count) {
  std::string out = parts.absolute ? "/" : "";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '/';
    out += parts.names[i];
  }
  return out;
}

}  // namespace

std::string join_path(std::string_view base, std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  if (base.empty()) return std::string(name);
  std::string out(base);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::optional<std::string> parent_path(std::string_view path) {
  const Components parts = split(path);
  if (parts.names.empty()) return std::nullopt;
  return assemble(parts, parts.names.size() - 1);
}

std::optional<std::string> file_name(std::string_view path) {
  const Components parts = split(path);
  if (parts.names.empty() || parts.names.back() == "..") return std::nullopt;
  return std::string(parts.names.back());
}

bool same_path(std::string_view a, std::string_view b) {
  const Components left = split(a);
  const Components right = split(b);
  return left.absolute == right.absolute && left.names == right.names;
}

}  // namespace sonvira::platform
