// MP3 decoded ahead on several threads: whatever the stretch length and thread count, the callback gets the
// frames, the facts and the errors exactly as from one decoder, joined files, junk, damage and cuts
// included, and a cancel leaves no thread behind. A tag in front reaches one decoder only, a long run of
// bytes without frames is searched through once, and a cancel ends such a search at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_files.h"
#include "audio/mp3/analysis.h"
#include "audio/mp3/decode.h"
#include "audio/threads.h"

namespace sonvira::audio {
namespace {

using testing::fixture_bytes;
using testing::repeated;
using testing::settled_thread_count;
using testing::TempFolder;
using testing::thread_count;

struct Read {
  std::expected<Mp3StreamFacts, Mp3DecodeError> outcome;
  std::vector<std::uint64_t> frames;  // a hash of each frame's samples and its sample count
  std::uint64_t facts_seen = 0;       // a hash of the facts handed with the frames
  std::size_t threads_at_first_frame = 0;
};

Read read(const std::string& path, const Mp3ReadOptions& options, std::size_t cancel_after = SIZE_MAX) {
  Read result;
  const CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
  result.outcome = stream_mp3_decoder(
      path, cancel, ProgressTarget{},
      [&](std::span<const float> samples, const Mp3StreamFacts& facts) {
        std::uint64_t hash = 1469598103934665603ull ^ samples.size();
        for (const float s : samples) {
          std::uint32_t bits = 0;
          std::memcpy(&bits, &s, sizeof bits);
          hash = (hash ^ bits) * 1099511628211ull;
        }
        result.frames.push_back(hash);
        result.facts_seen = (result.facts_seen ^ facts.sample_count ^ (facts.sample_rate << 8) ^
                             facts.channels ^ (facts.bitrate.value_or(0) << 24)) *
                            1099511628211ull;
        if (result.frames.size() == 1) result.threads_at_first_frame = thread_count();
        if (result.frames.size() == cancel_after) cancel->store(true);
      },
      options);
  return result;
}

void expect_same_read(const std::string& path, const Mp3ReadOptions& options) {
  const Read one = read(path, {});
  const Read ahead = read(path, options);
  SCOPED_TRACE(::testing::Message() << path << " on " << options.decoder_threads << " threads, stretches of "
                                    << options.stretch_bytes << " bytes");
  ASSERT_EQ(ahead.outcome.has_value(), one.outcome.has_value());
  if (one.outcome) {
    EXPECT_EQ(ahead.outcome->sample_count, one.outcome->sample_count);
    EXPECT_EQ(ahead.outcome->sample_rate, one.outcome->sample_rate);
    EXPECT_EQ(ahead.outcome->channels, one.outcome->channels);
    EXPECT_EQ(ahead.outcome->bitrate, one.outcome->bitrate);
  } else {
    EXPECT_EQ(ahead.outcome.error(), one.outcome.error());
  }
  EXPECT_EQ(ahead.frames.size(), one.frames.size());
  EXPECT_TRUE(ahead.frames == one.frames);
  EXPECT_EQ(ahead.facts_seen, one.facts_seen);
}

const Mp3ReadOptions kAheadOptions[] = {
    {.decoder_threads = 2, .stretch_bytes = 4096, .warm_up_bytes = 2048},
    {.decoder_threads = 3, .stretch_bytes = 6001, .warm_up_bytes = 2048},
    {.decoder_threads = 2, .stretch_bytes = 20000, .warm_up_bytes = 4096},
};

// MPEG-1 streams (constant and variable bitrate) are decoded ahead all through. In the MPEG-2 mono stream
// a decoder that starts later stays a last bit apart from one that started at the beginning: its first seam
// does not hold, and one decoder reads it.
TEST(Mp3DecodeAhead, GivesTheFramesOfOneDecoder) {
  TempFolder folder;
  const std::string files[] = {
      folder.write("cbr.mp3", repeated("cbr_stereo_44k.mp3", 40)),
      folder.write("vbr.mp3", repeated("vbr_stereo_44k.mp3", 40)),
      folder.write("mono.mp3", repeated("mono_22k.mp3", 30)),
  };
  const std::size_t before = thread_count();
  for (const std::string& path : files) {
    for (const Mp3ReadOptions& options : kAheadOptions) {
      expect_same_read(path, options);
      if (!path.ends_with("mono.mp3")) {
        EXPECT_EQ(read(path, options).threads_at_first_frame, before + options.decoder_threads) << path;
      }
    }
  }
  EXPECT_LE(settled_thread_count(before), before);
}

// Junk between frames, damaged bytes anywhere, a format change, a cut inside a frame, a file ending in a
// truncated stream: the read ends (or goes on) where one decoder's does, with its text, after the same
// frames.
TEST(Mp3DecodeAhead, JunkDamageAndCutsReadAsWithOneDecoder) {
  TempFolder folder;
  const std::string clean = repeated("cbr_stereo_44k.mp3", 10);
  std::vector<std::string> variants = {
      repeated("junk_middle.mp3", 8),
      repeated("cbr_stereo_44k.mp3", 5) + repeated("rate_change.mp3", 2),
      repeated("cbr_stereo_44k.mp3", 6) + fixture_bytes("truncated.mp3"),
      repeated("vbr_stereo_44k.mp3", 4) + std::string(9000, '\0') + repeated("vbr_stereo_44k.mp3", 4),
  };
  for (const double at : {0.1, 0.35, 0.5, 0.8, 0.97}) {
    const auto place = static_cast<std::size_t>(static_cast<double>(clean.size()) * at);
    for (const char junk : {'\xFF', '\x5A'}) {
      std::string damaged = clean;
      for (std::size_t i = place; i < std::min(clean.size(), place + 700); ++i) damaged[i] = junk;
      variants.push_back(damaged);
    }
    variants.push_back(clean.substr(0, place));
  }
  int file = 0;
  for (const std::string& bytes : variants) {
    const std::string path = folder.write("variant-" + std::to_string(file++) + ".mp3", bytes);
    for (const Mp3ReadOptions& options : kAheadOptions) expect_same_read(path, options);
  }
}

TEST(Mp3DecodeAhead, ACancelEndsTheReadAndLeavesNoThread) {
  TempFolder folder;
  const std::string path = folder.write("long.mp3", repeated("cbr_stereo_44k.mp3", 30));
  read(path, kAheadOptions[0], 1);
  const std::size_t before = thread_count();
  for (const std::size_t after : {1u, 5u, 40u, 200u}) {
    for (const Mp3ReadOptions& options : kAheadOptions) {
      const Read ahead = read(path, options, after);
      ASSERT_FALSE(ahead.outcome.has_value());
      EXPECT_EQ(ahead.outcome.error().kind, Mp3DecodeErrorKind::Cancelled);
      const Read one = read(path, {}, after);
      EXPECT_TRUE(ahead.frames == one.frames);
      EXPECT_EQ(ahead.frames.size(), after);
      EXPECT_LE(settled_thread_count(before), before);
    }
  }
}

}  // namespace
}  // namespace sonvira::audio

namespace sonvira::audio {
namespace {

// The pieces of the file handed to the frame decoders, from whichever thread.
class FeedLog {
 public:
  Mp3FeedObserver observer() {
    return [this](std::uint64_t offset, std::size_t bytes) {
      const std::lock_guard lock(mutex_);
      pieces_.emplace_back(offset, bytes);
    };
  }
  // How many of the bytes handed over lie in [begin, end), counted as often as they were handed over.
  std::uint64_t bytes_within(std::uint64_t begin, std::uint64_t end) {
    const std::lock_guard lock(mutex_);
    std::uint64_t total = 0;
    for (const auto& [offset, bytes] : pieces_) {
      const std::uint64_t from = std::max(offset, begin);
      const std::uint64_t to = std::min(offset + bytes, end);
      if (from < to) total += to - from;
    }
    return total;
  }
  std::uint64_t furthest() {
    const std::lock_guard lock(mutex_);
    std::uint64_t end = 0;
    for (const auto& [offset, bytes] : pieces_) end = std::max(end, offset + bytes);
    return end;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::uint64_t, std::size_t>> pieces_;
};

std::string syncsafe(std::size_t value) {
  std::string out;
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<char>((value >> shift) & 0x7F));
  return out;
}

// Bytes in which neither a frame header nor a tag can start: pseudo-random, from 0x80 to 0xFE.
std::string frameless(std::size_t size, std::uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(0x80 + (seed >> 24) % 127);
  }
  return out;
}

// An ID3v2 tag of `body` bytes (after its header) holding a picture: a JPEG start, then pseudo-random bytes,
// 0xFF and frame-header-like pairs included, as compressed image data has them.
std::string picture_tag(std::size_t body, char version = 3, char flags = 0) {
  std::string tag = std::string("ID3", 3) + version + std::string(1, '\0') + flags + syncsafe(body);
  std::string frame = std::string("\0image/jpeg\0\x03\0\xFF\xD8\xFF\xE0", 17);
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  while (frame.size() < body - 10) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    frame.push_back(static_cast<char>(state & 0xFF));
  }
  const std::size_t size = frame.size();
  tag += "APIC";
  for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<char>((size >> shift) & 0xFF));
  tag += std::string("\0\0", 2) + frame;
  return tag;
}

codec::AudioAnalysisResult analysed(const std::string& path, const Mp3ReadOptions& options) {
  const CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
  auto result = analyze_streamed_frames(
      [&](AnalysisFrameConsumer& consumer) {
        return stream_mp3_frames(path, cancel, ProgressTarget{}, consumer, options);
      },
      7);
  EXPECT_TRUE(result.has_value()) << path << ": " << result.error().message();
  return result.value_or(codec::AudioAnalysisResult{});
}

// Cover art of a few MB in front: the analysis decoded ahead gives exactly the result (levels, frames,
// markers, musical analysis) of the untagged file measured on one thread, and of the tag's bytes the
// decoders are handed each at most once (by the stream's first decoder, which skips the tag by its size).
TEST(Mp3DecodeAhead, ATagInFrontReachesOneDecoderAndChangesNoResult) {
  TempFolder folder;
  const std::string stream = repeated("cbr_stereo_44k.mp3", 40);
  const std::string plain_path = folder.write("plain.mp3", stream);
  const CancelFlag never = std::make_shared<std::atomic<bool>>(false);
  const auto plain = analyze_mp3_stream(plain_path, never, ProgressTarget{}, 0);
  ASSERT_TRUE(plain.has_value()) << plain.error().message();
  ASSERT_GT(plain->sampleFrames, 500000u);
  struct Case {
    const char* name;
    std::string tag;
  };
  const std::size_t mb = std::size_t{1} << 20;
  const Case cases[] = {
      {"picture", picture_tag(3 * mb)},
      // A version 4 tag with its footer, then zero padding behind it and a second tag.
      {"footer-padding-second-tag", picture_tag(2 * mb, 4, 0x10) + "3DI" + std::string("\x04\0\x10", 3) +
                                        syncsafe(2 * mb) + std::string(70000, '\0') + picture_tag(mb)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(std::string(c.name) + ".mp3", c.tag + stream);
    for (const unsigned threads : {2u, 3u}) {
      FeedLog log;
      const auto tagged = analysed(path, {.decoder_threads = threads, .fed = log.observer()});
      EXPECT_TRUE(tagged == *plain) << threads << " threads";
      EXPECT_EQ(tagged.sampleFrames, plain->sampleFrames);
      EXPECT_EQ(tagged.integratedLufs, plain->integratedLufs);
      EXPECT_EQ(tagged.truePeak, plain->truePeak);
      EXPECT_LE(log.bytes_within(0, c.tag.size()), c.tag.size()) << threads << " threads";
      EXPECT_GE(log.bytes_within(c.tag.size(), c.tag.size() + stream.size()), stream.size());
    }
  }
}

// A long run without frames in front (junk, a tag of another kind), between frames or at the end (as a large
// APE tag there) is searched through by one decoder at most: the bytes of the run handed to the decoders come
// to little more than the run itself, and the frames are those of one decoder.
TEST(Mp3DecodeAhead, ARunWithoutFramesIsSearchedOnce) {
  TempFolder folder;
  const std::string part = repeated("vbr_stereo_44k.mp3", 20);
  const std::string run = frameless(std::size_t{2} << 20, 7);
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"in-front", "", part + part},
      {"between", part, part},
      {"at-the-end", part + part, ""},
  };
  for (const Case& c : cases) {
    const std::string path = folder.write(std::string(c.name) + ".mp3", c.before + run + c.after);
    for (const Mp3ReadOptions& options : {Mp3ReadOptions{.decoder_threads = 2}, kAheadOptions[1]}) {
      SCOPED_TRACE(::testing::Message() << c.name << " on " << options.decoder_threads << " threads");
      FeedLog log;
      Mp3ReadOptions counted = options;
      counted.fed = log.observer();
      expect_same_read(path, counted);
      EXPECT_LE(log.bytes_within(c.before.size(), c.before.size() + run.size()), run.size() + run.size() / 4);
    }
  }
}

// A cancel while the decoders search 16 MB without frames for the first frame ends the job at once: no
// frame was decoded, no byte past the run was handed to a decoder, and no thread stays behind.
TEST(Mp3DecodeAhead, ACancelEndsASearchWithoutFrames) {
  TempFolder folder;
  const std::size_t run = std::size_t{16} << 20;
  const std::string path = folder.write("junk.mp3", frameless(run, 3) + repeated("cbr_stereo_44k.mp3", 10));
  const std::size_t before = thread_count();
  for (const unsigned threads : {0u, 2u, 3u}) {
    SCOPED_TRACE(::testing::Message() << threads << " decoder threads");
    const CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
    FeedLog log;
    const Mp3FeedObserver count = log.observer();
    const Mp3ReadOptions options{.decoder_threads = threads,
                                 .fed = [&](std::uint64_t offset, std::size_t bytes) {
                                   count(offset, bytes);
                                   // Once the search is well under way.
                                   if (offset >= (std::size_t{1} << 20)) cancel->store(true);
                                 }};
    std::size_t frames = 0;
    const auto outcome = analyze_streamed_frames(
        [&](AnalysisFrameConsumer& consumer) {
          struct Counting final : AnalysisFrameConsumer {
            AnalysisFrameConsumer& inner;
            std::size_t& frames;
            Counting(AnalysisFrameConsumer& consumer, std::size_t& count) : inner(consumer), frames(count) {}
            void begin(std::uint32_t rate, std::uint16_t channels) override { inner.begin(rate, channels); }
            void feed(std::span<const double> samples) override {
              frames += samples.size();
              inner.feed(samples);
            }
          } counting(consumer, frames);
          return stream_mp3_frames(path, cancel, ProgressTarget{}, counting, options);
        },
        7);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().message(), "Audio analysis was cancelled.");
    EXPECT_EQ(frames, 0u);
    EXPECT_LT(log.furthest(), run);
    EXPECT_LE(settled_thread_count(before), before);
  }
}

}  // namespace
}  // namespace sonvira::audio
