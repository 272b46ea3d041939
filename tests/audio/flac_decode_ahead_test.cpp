// FLAC decoded ahead on several threads: whatever the stretch length and thread count, the handler gets the
// blocks, the errors and the stream's end exactly as from one decoder, damaged and cut-off files included,
// and a stop leaves no thread behind.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_files.h"
#include "audio/flac/stream.h"
#include "audio/flac_encode.h"
#include "audio/threads.h"

namespace sonvira::audio {
namespace {

using namespace testing;

struct Block {
  std::uint32_t channels = 0;
  std::uint32_t frames = 0;
  std::uint64_t hash = 0;
  bool operator==(const Block&) const = default;
};

// Every call the reader makes, with a hash of each block's samples; optionally stops at block `stop_at`.
class Recorder final : public FlacBlockHandler {
 public:
  explicit Recorder(std::size_t stop_at = SIZE_MAX) : stop_at_(stop_at) {}
  bool on_stream_info(const FlacStreamInfo& info) override {
    ++infos;
    rate = info.sample_rate;
    return true;
  }
  bool on_block(const std::int32_t* const* channel_samples, std::uint32_t channels,
                std::uint32_t frames) override {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t c = 0; c < channels; ++c) {
      for (std::uint32_t i = 0; i < frames; ++i) {
        hash = (hash ^ static_cast<std::uint32_t>(channel_samples[c][i])) * 1099511628211ull;
      }
    }
    blocks.push_back({channels, frames, hash});
    return blocks.size() <= stop_at_;
  }
  int infos = 0;
  std::uint32_t rate = 0;
  std::vector<Block> blocks;

 private:
  std::size_t stop_at_;
};

struct Read {
  FlacReadOutcome outcome;
  Recorder recorder;
};

Read read(const std::string& path, const FlacReadOptions& options, std::size_t stop_at = SIZE_MAX) {
  Read result{{}, Recorder(stop_at)};
  result.outcome = read_flac_file(path, result.recorder, options);
  return result;
}

void expect_same_read(const std::string& path, const FlacReadOptions& options) {
  const Read one = read(path, {});
  const Read ahead = read(path, options);
  SCOPED_TRACE(::testing::Message() << path << " on " << options.decoder_threads << " threads, "
                                    << options.stretch_blocks << " blocks a stretch");
  EXPECT_EQ(ahead.outcome.end, one.outcome.end);
  EXPECT_EQ(ahead.outcome.decoder_error, one.outcome.decoder_error);
  EXPECT_EQ(ahead.recorder.infos, 1);
  EXPECT_EQ(ahead.recorder.rate, one.recorder.rate);
  ASSERT_EQ(ahead.recorder.blocks.size(), one.recorder.blocks.size());
  EXPECT_TRUE(ahead.recorder.blocks == one.recorder.blocks);
}

const FlacReadOptions kAheadOptions[] = {
    {.decoder_threads = 2, .stretch_blocks = 1},
    {.decoder_threads = 2, .stretch_blocks = 3},
    {.decoder_threads = 3, .stretch_blocks = 7},
    {.decoder_threads = 2, .stretch_blocks = 0},
};

TEST(FlacDecodeAhead, GivesTheBlocksOfOneDecoder) {
  TempFolder folder;
  struct Case {
    const char* name;
    unsigned channels;
    unsigned bits;
    std::size_t frames;
    unsigned block_frames;
    bool state_total;
  };
  const Case cases[] = {
      {"stereo.flac", 2, 16, 44100 * 3 + 77, 1024, true},  // a short last block
      {"mono-24.flac", 1, 24, 44100 * 2, 4096, true},         {"six.flac", 6, 16, 30000, 1152, true},
      {"whole-stretches.flac", 2, 16, 1024 * 21, 1024, true}, {"one-block.flac", 2, 16, 700, 1024, true},
      {"unstated.flac", 2, 16, 44100, 1024, false},  // no length: one decoder reads it
  };
  for (const Case& c : cases) {
    const auto narrow = test_signal_16(c.frames, c.channels, 44100);
    std::vector<std::int32_t> samples(narrow.begin(), narrow.end());
    if (c.bits == 24) {
      for (std::int32_t& s : samples) s = s * 256 + (s & 0xFF);
    }
    const std::string path = (folder.path() / c.name).string();
    ASSERT_TRUE(encode_flac(path, samples, c.channels, c.bits, 44100, c.state_total, c.block_frames));
    for (const FlacReadOptions& options : kAheadOptions) expect_same_read(path, options);
  }
}

// Damage anywhere (inside a block, on a stretch's first block, where a seek looks) and cuts anywhere (at a
// block boundary, inside a block, in the metadata's wake) end the read where one decoder ends it, with its
// text, after the same blocks.
TEST(FlacDecodeAhead, DamagedAndCutFilesReadAsWithOneDecoder) {
  TempFolder folder;
  const std::string source = (folder.path() / "source.flac").string();
  const auto narrow = test_signal_16(1024 * 40 + 300, 2, 44100);
  ASSERT_TRUE(encode_flac(source, std::vector<std::int32_t>(narrow.begin(), narrow.end()), 2, 16, 44100));
  const std::string bytes = file_bytes(source);

  std::vector<std::size_t> block_starts;
  for (std::size_t i = 42; i + 1 < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xF8) {
      block_starts.push_back(i);
    }
  }
  ASSERT_GE(block_starts.size(), 41u);

  int file = 0;
  const auto check = [&](const std::string& changed) {
    const std::string path = folder.write("changed-" + std::to_string(file++) + ".flac", changed);
    for (const FlacReadOptions& options : kAheadOptions) expect_same_read(path, options);
  };
  for (const double at : {0.05, 0.3, 0.5, 0.77, 0.97}) {
    const auto middle = static_cast<std::size_t>(static_cast<double>(bytes.size()) * at);
    for (const char junk : {'\xFF', '\xA5', '\x00'}) {
      std::string damaged = bytes;
      for (std::size_t i = middle; i < std::min(bytes.size(), middle + 300); ++i) damaged[i] = junk;
      check(damaged);
    }
  }
  // A stream information that states fewer frames than the stream holds (the rest is read as one decoder
  // reads it), or more.
  for (const std::uint32_t stated : {1024u * 9 + 5u, 1024u * 21, 1024u * 80}) {
    std::string restated = bytes;
    restated[21] = static_cast<char>(restated[21] & 0xF0);
    for (int i = 0; i < 4; ++i) restated[22 + i] = static_cast<char>(stated >> (24 - 8 * i));
    check(restated);
  }
  for (const std::size_t block : {1u, 3u, 7u, 14u, 21u, 40u}) {
    std::string damaged = bytes;
    damaged[block_starts[block] + 5] ^= 0x5A;  // the block's header
    check(damaged);
    check(bytes.substr(0, block_starts[block]));       // cut at a block boundary
    check(bytes.substr(0, block_starts[block] + 99));  // cut inside a block
  }
}

TEST(FlacDecodeAhead, AStopEndsTheReadAndLeavesNoThread) {
  TempFolder folder;
  const std::string path = (folder.path() / "long.flac").string();
  const auto narrow = test_signal_16(44100 * 6, 2, 44100);
  ASSERT_TRUE(encode_flac(path, std::vector<std::int32_t>(narrow.begin(), narrow.end()), 2, 16, 44100));
  // A first read, so that threads a runtime starts on the first thread's creation (a sanitizer's) are there
  // before the count.
  read(path, kAheadOptions[0], 0);
  const std::size_t before = thread_count();
  for (const std::size_t stop_at : {0u, 1u, 9u, 100u}) {
    for (const FlacReadOptions& options : kAheadOptions) {
      const Read ahead = read(path, options, stop_at);
      EXPECT_EQ(ahead.outcome.end, FlacReadEnd::StoppedByHandler);
      const Read one = read(path, {}, stop_at);
      EXPECT_TRUE(ahead.recorder.blocks == one.recorder.blocks);
      EXPECT_EQ(ahead.recorder.blocks.size(), stop_at + 1);
      EXPECT_LE(settled_thread_count(before), before);
    }
  }
}

}  // namespace
}  // namespace sonvira::audio
