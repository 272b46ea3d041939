// MP3 decoded ahead on several threads: whatever the stretch length and thread count, the callback gets the
// frames, the facts and the errors exactly as from one decoder, joined files, junk, damage and cuts
// included, and a cancel leaves no thread behind.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_files.h"
#include "audio/mp3/decode.h"
#include "audio/threads.h"

namespace sonvira::audio {
namespace {

using testing::settled_thread_count;
using testing::TempFolder;
using testing::thread_count;

std::string fixture_bytes(const std::string& name) {
  std::ifstream in(std::string(SONVIRA_SOURCE_DIR) + "/tests/audio/data/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string repeated(const std::string& name, int times) {
  const std::string once = fixture_bytes(name);
  std::string bytes;
  for (int i = 0; i < times; ++i) bytes += once;
  return bytes;
}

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
