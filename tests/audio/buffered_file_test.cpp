#include "audio/file/buffered_file.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/audio_files.h"

namespace sonvira::audio {
namespace {

using testing::TempFolder;

constexpr std::size_t kBuffer = 4096;

std::string numbered_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// A decoder's walk through the window: uneven consumption, each window refilled from where the last left
// off. Every byte is seen once and in order, each window holds what was asked for until the file's tail,
// and the end is told only once every byte was consumed.
TEST(BufferedFile, WindowWalksEveryByteInOrderAcrossRefills) {
  TempFolder folder;
  const std::string bytes = numbered_bytes(kBuffer * 3 + kBuffer / 2 + 5);
  const auto path = folder.write("data.bin", bytes);
  struct Walk {
    std::size_t at_least;
    std::size_t step;
  };
  for (const Walk walk : {Walk{1024, 1000}, Walk{1024, 7}, Walk{kBuffer, 4093}, Walk{kBuffer * 2, 4096}}) {
    SCOPED_TRACE(::testing::Message() << "at least " << walk.at_least << ", step " << walk.step);
    auto file = BufferedFile::open(path, kBuffer);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->length(), bytes.size());
    std::string seen;
    while (true) {
      auto window = file->window(walk.at_least);
      ASSERT_TRUE(window.has_value());
      const std::size_t left = bytes.size() - seen.size();
      ASSERT_GE(window->size(), std::min({walk.at_least, kBuffer, left}));
      ASSERT_LE(window->size(), left);
      if (window->empty()) break;
      EXPECT_FALSE(file->exhausted());
      const std::size_t take = std::min(walk.step, window->size());
      seen.append(reinterpret_cast<const char*>(window->data()), take);
      file->consume(take);
      ASSERT_EQ(file->position(), seen.size());
    }
    EXPECT_TRUE(file->exhausted());
    EXPECT_EQ(seen, bytes);
  }
}

// A seek inside the bytes held, behind them, and back to the start after the end was met: each window
// starts at the byte asked for, and one that met the end earlier reads again once moved away from it.
TEST(BufferedFile, SeeksInsideBehindAndAfterTheEnd) {
  TempFolder folder;
  const std::string bytes = numbered_bytes(kBuffer * 2 + 100);
  const auto path = folder.write("data.bin", bytes);
  auto file = BufferedFile::open(path, kBuffer);
  ASSERT_TRUE(file.has_value());
  const auto window_at = [&](std::uint64_t position, std::size_t at_least) {
    file->seek(position);
    auto window = file->window(at_least);
    EXPECT_TRUE(window.has_value());
    EXPECT_EQ(file->position(), position);
    return window ? std::string(reinterpret_cast<const char*>(window->data()), window->size())
                  : std::string();
  };
  EXPECT_EQ(window_at(kBuffer + 50, 10).substr(0, 10), bytes.substr(kBuffer + 50, 10));
  EXPECT_EQ(window_at(kBuffer + 60, 10).substr(0, 10), bytes.substr(kBuffer + 60, 10));  // inside
  EXPECT_EQ(window_at(3, 10).substr(0, 10), bytes.substr(3, 10));                        // behind
  EXPECT_EQ(window_at(bytes.size() - 20, kBuffer), bytes.substr(bytes.size() - 20));     // the tail
  file->consume(20);
  EXPECT_TRUE(file->exhausted());
  EXPECT_EQ(window_at(0, kBuffer), bytes.substr(0, kBuffer));
  EXPECT_FALSE(file->exhausted());

  // Exact reads from the same buffer, then the file ending inside one.
  file->seek(kBuffer - 3);
  std::vector<std::byte> out(kBuffer + 6);
  ASSERT_TRUE(file->read_exact(out).has_value());
  EXPECT_EQ(std::memcmp(out.data(), bytes.data() + kBuffer - 3, out.size()), 0);
  file->seek(bytes.size() - 1);
  std::vector<std::byte> past(2);
  const auto ended = file->read_exact(past);
  ASSERT_FALSE(ended.has_value());
  EXPECT_TRUE(ended.error().end_of_file());
}

// A read that returns fewer bytes than asked and then fails: this process's own memory read through
// /proc/self/mem (a regular file) at a page followed by an unmapped one. The exact read is served from the
// short read; the next byte gives the system's error, not an end of file; the window reports the error.
TEST(BufferedFile, ShortReadThenAnErrorMidFile) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* first = static_cast<unsigned char*>(mapped);
  for (std::size_t i = 0; i < page; ++i) first[i] = static_cast<unsigned char>(i * 13);
  ASSERT_EQ(::munmap(first + page, page), 0);
  const auto at = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(first));

  auto file = BufferedFile::open("/proc/self/mem", 4 * page);
  ASSERT_TRUE(file.has_value());
  file->seek(at);
  std::vector<std::byte> out(page);
  ASSERT_TRUE(file->read_exact(out).has_value());
  EXPECT_EQ(std::memcmp(out.data(), first, page), 0);
  std::vector<std::byte> one(1);
  const auto failed = file->read_exact(one);
  ASSERT_FALSE(failed.has_value());
  EXPECT_FALSE(failed.error().end_of_file());
  EXPECT_EQ(failed.error().error, std::errc::io_error);

  file->seek(at);
  const auto window = file->window(2 * page);
  ASSERT_FALSE(window.has_value());
  EXPECT_EQ(window.error(), std::errc::io_error);
  ::munmap(first, page);
}

}  // namespace
}  // namespace sonvira::audio
