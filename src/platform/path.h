#pragma once

#include <optional>
#include <string>
#include <string_view>

// Path pieces for POSIX paths: "/" is the only separator. Paths are byte strings (UTF-8 in practice);
// nothing here touches the file system.
namespace sonvira::platform {

// `base` followed by `name`, with one "/" between them. An absolute `name` replaces `base`, and an empty
// `base` gives `name` itself.
std::string join_path(std::string_view base, std::string_view name);

// The path without its last component: "/a/b" gives "/a", "/a" gives "/", "a" gives "" (the current
// folder). "/" and "" have no parent. Trailing separators and "." components are ignored.
std::optional<std::string> parent_path(std::string_view path);

// The last component when it is a name: "/a/b.json" gives "b.json". "/", "" and a path ending in ".."
// have none.
std::optional<std::string> file_name(std::string_view path);

// Whether two paths name the same place when compared component by component: repeated separators,
// trailing separators and "." components do not count; ".." and letter case do.
bool same_path(std::string_view a, std::string_view b);

}  // namespace sonvira::platform
