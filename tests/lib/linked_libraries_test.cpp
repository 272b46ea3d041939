// The backend licence notice against what the built programs load: every shared object named in a program's
// dynamic section (its NEEDED entries) is named in the notice's list of libraries, so a library linked in
// without a notice fails here rather than shipping unnamed.

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/temp_folder.h"

namespace {

using sonvira::platform::testing::read_bytes;

template <typename T>
std::optional<T> read_at(const std::string& image, std::uint64_t offset) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, image.data() + offset, sizeof(T));
  return value;
}

// The NEEDED names of a 64-bit little-endian ELF file, read through its section table: the dynamic section
// and the string table it links to. An error text when the file is not one.
std::variant<std::vector<std::string>, std::string> needed_libraries(const std::string& image) {
  const auto header = read_at<Elf64_Ehdr>(image, 0);
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_ident[EI_DATA] != ELFDATA2LSB ||
      header->e_shentsize != sizeof(Elf64_Shdr)) {
    return std::string("not a 64-bit little-endian ELF file");
  }
  const auto section = [&](std::uint64_t index) {
    return read_at<Elf64_Shdr>(image, header->e_shoff + index * sizeof(Elf64_Shdr));
  };
  for (std::uint64_t index = 0; index < header->e_shnum; ++index) {
    const auto dynamic = section(index);
    if (!dynamic) return std::string("section table past the end of the file");
    if (dynamic->sh_type != SHT_DYNAMIC) continue;
    const auto strings = section(dynamic->sh_link);
    if (!strings || strings->sh_offset > image.size())
      return std::string("dynamic string table out of the file");
    std::vector<std::string> needed;
    for (std::uint64_t at = dynamic->sh_offset;
         at + sizeof(Elf64_Dyn) <= dynamic->sh_offset + dynamic->sh_size; at += sizeof(Elf64_Dyn)) {
      const auto entry = read_at<Elf64_Dyn>(image, at);
      if (!entry) return std::string("dynamic section past the end of the file");
      if (entry->d_tag == DT_NULL) break;
      if (entry->d_tag != DT_NEEDED) continue;
      const std::uint64_t name = strings->sh_offset + entry->d_un.d_val;
      if (entry->d_un.d_val >= strings->sh_size || name >= image.size())
        return std::string("name out of its table");
      needed.emplace_back(image.c_str() + name);
    }
    return needed;
  }
  return std::string("no dynamic section");
}

// The shared objects the notice's list of libraries names: the words in parentheses of the lines above its
// first section rule, "  fmt  libfmt9 9.1.0: text formatting, linked (libfmt.so.9)".
std::vector<std::string> notice_objects(const std::string& notice) {
  std::vector<std::string> objects;
  std::istringstream lines(notice);
  std::string line;
  while (std::getline(lines, line) && !line.starts_with("=====")) {
    const std::size_t open = line.rfind(" (");
    if (!line.starts_with("  ") || open == std::string::npos || !line.ends_with(")")) continue;
    std::istringstream words(line.substr(open + 2, line.size() - open - 3));
    for (std::string word; words >> word;) objects.push_back(word);
  }
  return objects;
}

// The system's C and C++ runtime (and the sanitizers' runtime in the sanitizer build): every program loads
// them from the system, and the programs carry none of them.
bool is_system_runtime(const std::string& object) {
  for (const char* prefix :
       {"libc.so.", "libm.so.", "libstdc++.so.", "libgcc_s.so.", "ld-linux", "libasan.so.", "libubsan.so."}) {
    if (object.starts_with(prefix)) return true;
  }
  return false;
}

TEST(LinkedLibraries, TheNoticeListReadsTheObjectsOfEachLibrary) {
  EXPECT_EQ(notice_objects(
                "Title\n\n  fmt            libfmt9 9: text formatting, linked (libfmt.so.9)\n"
                "  Asio           libasio-dev 1: the worker pool, compiled in from its headers\n"
                "  GTK 3          libgtk-3-0 3: the desktop window, linked (libgtk-3.so.0 libgdk-3.so.0)\n"
                "\n=====\nfmt\n=====\n  (libc.so.6)\n"),
            (std::vector<std::string>{"libfmt.so.9", "libgtk-3.so.0", "libgdk-3.so.0"}));
}

TEST(LinkedLibraries, ReadingTheDynamicSectionRefusesWhatIsNotAnElfFile) {
  for (const std::string& image : {std::string(), std::string("#!/bin/sh\n"), std::string(ELFMAG) + "\x01"}) {
    const auto read = needed_libraries(image);
    EXPECT_TRUE(std::holds_alternative<std::string>(read)) << image;
  }
}

TEST(LinkedLibraries, EveryLibraryTheProgramsNeedIsNamedInTheBackendNotice) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' link keeps every library of the link line, used or not (GTK's whole pkg-config list);
  // the notice is held to the programs as they are built to be shipped, which the plain build checks.
  GTEST_SKIP() << "checked in the build without sanitizers";
#endif
  const std::string notice =
      read_bytes(std::filesystem::path(SONVIRA_SOURCE_DIR) / "licenses" / "backend-notices.txt");
  const std::vector<std::string> named = notice_objects(notice);
  ASSERT_FALSE(named.empty());
  for (const char* program : {"sonvira", "sonvira-web", "sonvira-invoke"}) {
    const std::filesystem::path path = std::filesystem::path(SONVIRA_BINARY_DIR) / program;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const auto read = needed_libraries(read_bytes(path));
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(read))
        << program << ": " << std::get<std::string>(read);
    const auto& needed = std::get<std::vector<std::string>>(read);
    // libstdc++ at least: a reading that finds nothing has read the wrong table.
    EXPECT_TRUE(std::any_of(needed.begin(), needed.end(), is_system_runtime)) << program;
    for (const std::string& object : needed) {
      if (is_system_runtime(object)) continue;
      EXPECT_TRUE(std::find(named.begin(), named.end(), object) != named.end())
          << program << " needs " << object
          << ", which licenses/backend-notices.txt does not name (add it to scripts/backend-notices.sh)";
    }
  }
}

}  // namespace
