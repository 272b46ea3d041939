// Where the audio of an MP3 file starts: past the ID3v2 tags in front, each by the size its header states
// (with its footer when the header says it has one), and the zero padding around them.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "audio/audio_files.h"
#include "audio/file/buffered_file.h"
#include "audio/mp3/audio_start.h"

namespace sonvira::audio::mp3 {
namespace {

using testing::TempFolder;

std::string tag(std::size_t body, char version = 3, char flags = 0) {
  std::string out = std::string("ID3", 3) + version + std::string(1, '\0') + flags;
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<char>((body >> shift) & 0x7F));
  return out + std::string(body, 'x');
}

// An MPEG-1 Layer III frame header (128 kbit/s, 44.1 kHz, stereo) and some of its body.
const std::string kFrame = std::string("\xFF\xFB\x90\x64", 4) + std::string(60, 'a');

TEST(Mp3AudioStart, IsPastTheTagsAndPaddingInFront) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t start;
    bool cancelled = false;
  };
  std::string bad_size = tag(100);
  bad_size[7] = '\x80';
  std::string bad_version = tag(100);
  bad_version[3] = '\xFF';
  const Case cases[] = {
      {"no tag", kFrame, 0},
      {"one tag", tag(5000) + kFrame, 5010},
      {"a footer", tag(5000, 4, 0x10) + kFrame, 5020},
      {"padding behind the tag", tag(300) + std::string(200000, '\0') + kFrame, 200310},
      {"two tags with padding between", tag(300) + std::string(1000, '\0') + tag(70000) + kFrame, 71320},
      {"zeros at the start", std::string(100, '\0') + tag(50) + kFrame, 160},
      {"a size byte with its high bit set", bad_size + kFrame, 0},
      {"a version of 0xFF", bad_version + kFrame, 0},
      {"a size beyond the file", tag(10).substr(0, 6) + std::string("\x7F\x7F\x7F\x7F", 4) + kFrame, 74},
      {"only a tag", tag(400), 410},
      {"a cancel", std::string(std::size_t{4} << 20, '\0') + kFrame, 0, true},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = BufferedFile::open(folder.write("start.mp3", c.bytes), 64 * 1024);
    ASSERT_TRUE(file.has_value());
    const CancelFlag cancel = std::make_shared<std::atomic<bool>>(c.cancelled);
    EXPECT_EQ(mp3_audio_start(*file, cancel), c.start);
  }
}

}  // namespace
}  // namespace sonvira::audio::mp3
