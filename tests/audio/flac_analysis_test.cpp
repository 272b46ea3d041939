// FLAC through libFLAC: the analysis reader, the whole-file decoder and the probe against WAV and AIFF copies
// of the same content.

#include <gtest/gtest.h>

#include <functional>

#include "audio/analysis/analysis.h"
#include "audio/audio_files.h"
#include "audio/decode/decode_audio_file.h"
#include "audio/flac/analysis.h"
#include "audio/flac_encode.h"
#include "audio/meter/metrics.h"

namespace sonvira::audio {
namespace {

using namespace testing;

std::vector<std::int32_t> widen(const std::vector<std::int16_t>& samples) {
  return {samples.begin(), samples.end()};
}

struct Recorded {
  std::vector<double> values;
  ProgressTarget target() {
    return {[this](std::string_view, const JobProgressPayload& p) { values.push_back(p.progress); }, "job"};
  }
};

CancelFlag fresh_flag() {
  return std::make_shared<std::atomic<bool>>(false);
}

class FlacFiles : public ::testing::Test {
 protected:
  static constexpr unsigned kRate = 44100;
  static constexpr std::size_t kFrames = 44100 * 3 / 2;
  void SetUp() override {
    signal_ = test_signal_16(kFrames, 2, kRate);
    wav_ = folder_.write("mix.wav", riff(fmt_chunk(1, 2, kRate, 16) + chunk_le("data", pcm16_le(signal_))));
    aiff_ = folder_.write("mix.aiff", form("AIFF", chunk_be("COMM", comm_body(2, kFrames, 16, kRate)) +
                                                       chunk_be("SSND", ssnd_body(pcm16_be(signal_)))));
    flac_ = (folder_.path() / "mix.flac").string();
    ASSERT_TRUE(encode_flac(flac_, widen(signal_), 2, 16, kRate));
  }
  TempFolder folder_;
  std::vector<std::int16_t> signal_;
  std::string wav_, aiff_, flac_;
};

TEST_F(FlacFiles, SameContentGivesTheSameAnalysisAsWavAndAiff) {
  const auto wav = run_audio_analysis(wav_, fresh_flag(), {});
  const auto aiff = run_audio_analysis(aiff_, fresh_flag(), {});
  const auto flac = run_audio_analysis(flac_, fresh_flag(), {});
  ASSERT_TRUE(wav.has_value()) << wav.error().message();
  ASSERT_TRUE(aiff.has_value()) << aiff.error().message();
  ASSERT_TRUE(flac.has_value()) << flac.error().message();
  EXPECT_EQ(flac->sampleFrames, kFrames);
  EXPECT_EQ(*flac, *wav);
  EXPECT_EQ(*flac, *aiff);
}

TEST_F(FlacFiles, DecodedSamplesEqualWhatTheAnalysisReadersFeed) {
  for (const std::string& path : {wav_, aiff_, flac_}) {
    SCOPED_TRACE(path);
    const auto decoded = decode_audio_file(path);
    ASSERT_TRUE(decoded.has_value()) << decode_error_message(decoded.error());
    EXPECT_EQ(decoded->sample_rate, kRate);
    EXPECT_EQ(decoded->channels, 2);
    ASSERT_EQ(decoded->samples.size(), signal_.size());
    for (std::size_t i = 0; i < signal_.size(); i += 997)
      EXPECT_EQ(decoded->samples[i], signal_[i] / 32768.0f);
    // Fed to a meter, the decoded samples give the reader's result exactly.
    MetricsAccumulator meter(decoded->sample_rate, decoded->channels);
    meter.accumulate_frames(std::vector<double>(decoded->samples.begin(), decoded->samples.end()));
    const auto analysed = run_audio_analysis(path, fresh_flag(), {});
    ASSERT_TRUE(analysed.has_value());
    EXPECT_EQ(std::move(meter).finish(), *analysed);
  }
}

TEST_F(FlacFiles, ProgressOnlyWhenTheStreamStatesItsLength) {
  Recorded known;
  ASSERT_TRUE(run_audio_analysis(flac_, fresh_flag(), known.target()).has_value());
  // 132300 samples: one event per 16384 of them, between the driver's 0 and 1.
  ASSERT_EQ(known.values.size(), 2 + 2 * kFrames / 16384);
  EXPECT_TRUE(std::is_sorted(known.values.begin(), known.values.end()));
  EXPECT_DOUBLE_EQ(known.values[1], 16384.0 / (2 * kFrames));

  const std::string unknown_path = (folder_.path() / "stream.flac").string();
  ASSERT_TRUE(encode_flac(unknown_path, widen(signal_), 2, 16, kRate, false));
  Recorded unknown;
  const auto result = run_audio_analysis(unknown_path, fresh_flag(), unknown.target());
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(unknown.values, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(result->sampleFrames, kFrames);
}

TEST_F(FlacFiles, CancelStopsTheAnalysis) {
  const CancelFlag flag = fresh_flag();
  int events = 0;
  // The flag is set by the first progress event inside the stream; the next sample stops the job.
  const ProgressTarget target{[&](std::string_view, const JobProgressPayload& p) {
                                ++events;
                                if (p.progress > 0.0) flag->store(true);
                              },
                              "job"};
  const auto result = run_audio_analysis(flac_, flag, target);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(), "Audio analysis was cancelled.");
  EXPECT_EQ(events, 2);
}

// Keeps what the reader feeds: the samples, and the size of every hand-over.
struct FedFrames final : AnalysisFrameConsumer {
  std::uint16_t channels = 0;
  std::vector<double> samples;
  std::vector<std::size_t> feeds;  // in samples
  std::function<void()> on_feed;
  void begin(std::uint32_t, std::uint16_t stream_channels) override { channels = stream_channels; }
  void feed(std::span<const double> interleaved) override {
    samples.insert(samples.end(), interleaved.begin(), interleaved.end());
    feeds.push_back(interleaved.size());
    if (on_feed) on_feed();
  }
};

struct ReaderCase {
  unsigned channels;
  unsigned bits;
  unsigned block_frames;
  std::size_t frames;
};

// Channel counts whose progress points fall inside frames, blocks shorter and longer than the reader's
// 4096-frame runs, and runs that reach two progress points (8 channels: one point every 2048 frames).
constexpr ReaderCase kReaderCases[] = {
    {1, 16, 1024, 70001}, {2, 24, 16384, 50000}, {3, 16, 4608, 40000}, {8, 16, 8192, 20000}};

std::string encode_case(const TempFolder& folder, const ReaderCase& c) {
  std::vector<std::int32_t> samples = widen(test_signal_16(c.frames, c.channels, 44100));
  if (c.bits == 24) {
    for (std::int32_t& s : samples) s *= 256;
  }
  const std::string path =
      (folder.path() / ("c" + std::to_string(c.channels) + "-" + std::to_string(c.block_frames) + ".flac"))
          .string();
  EXPECT_TRUE(encode_flac(path, samples, c.channels, c.bits, 44100, true, c.block_frames));
  return path;
}

TEST(FlacReader, FeedsTheDecodedSamplesInRunsWithProgressEvery16384Samples) {
  TempFolder folder;
  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels, blocks of " << c.block_frames);
    const std::string path = encode_case(folder, c);
    Recorded progress;
    FedFrames fed;
    ASSERT_TRUE(stream_flac_frames(path, fresh_flag(), progress.target(), fed).has_value());

    const auto decoded = decode_audio_file(path);
    ASSERT_TRUE(decoded.has_value()) << decode_error_message(decoded.error());
    EXPECT_EQ(fed.channels, c.channels);
    EXPECT_EQ(fed.samples, std::vector<double>(decoded->samples.begin(), decoded->samples.end()));
    for (std::size_t size : fed.feeds) {
      EXPECT_EQ(size % c.channels, 0u);
      EXPECT_LE(size, 4096u * c.channels);
    }

    const std::size_t total = c.frames * c.channels;
    std::vector<double> expected;
    for (std::size_t point = 16384; point <= total; point += 16384)
      expected.push_back(static_cast<double>(point) / static_cast<double>(total));
    EXPECT_EQ(progress.values, expected);
  }
}

TEST(FlacReader, CancelStopsWithinARunAndBeforeTheNextProgressEvent) {
  TempFolder folder;
  for (const ReaderCase& c : kReaderCases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels, blocks of " << c.block_frames);
    const std::string path = encode_case(folder, c);

    // Set by the first progress event: no later event (with 8 channels the same run reaches a second
    // point), and the run that reached it is not fed.
    const CancelFlag by_progress = fresh_flag();
    int events = 0;
    const ProgressTarget target{[&](std::string_view, const JobProgressPayload&) {
                                  ++events;
                                  by_progress->store(true);
                                },
                                "job"};
    FedFrames fed;
    const auto stopped = stream_flac_frames(path, by_progress, target, fed);
    ASSERT_FALSE(stopped.has_value());
    EXPECT_EQ(stopped.error(), AnalysisError::cancelled());
    EXPECT_EQ(events, 1);
    EXPECT_LT(fed.samples.size(), 16384u);

    // Set while the first run is handed over: the reader stops before the next one.
    const CancelFlag by_consumer = fresh_flag();
    FedFrames first_only;
    first_only.on_feed = [&] { by_consumer->store(true); };
    const auto cancelled = stream_flac_frames(path, by_consumer, {}, first_only);
    ASSERT_FALSE(cancelled.has_value());
    EXPECT_EQ(cancelled.error(), AnalysisError::cancelled());
    ASSERT_EQ(first_only.feeds.size(), 1u);
    EXPECT_EQ(first_only.feeds[0], std::min(4096u, c.block_frames) * c.channels);
  }
}

TEST(FlacScaling, BitDepthsScaleBySignedRange) {
  TempFolder folder;
  struct Case {
    unsigned bits;
    std::int32_t sample;
    float value;
  };
  const Case cases[] = {{16, 32767, 0.999969482421875f},
                        {16, -32768, -1.0f},
                        {24, 4194304, 0.5f},
                        {8, -128, -1.0f},
                        {12, 1024, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::string path = (folder.path() / ("b" + std::to_string(c.bits) + ".flac")).string();
    std::vector<std::int32_t> samples(2048, c.sample);
    ASSERT_TRUE(encode_flac(path, samples, 1, c.bits, 48000));
    const auto decoded = decode_audio_file(path);
    ASSERT_TRUE(decoded.has_value()) << decode_error_message(decoded.error());
    ASSERT_EQ(decoded->samples.size(), 2048u);
    EXPECT_EQ(decoded->samples.front(), c.value);
    EXPECT_EQ(decoded->samples.back(), c.value);
  }
}

// The decoder's refusals are worded as the file's faults, one sentence each, alike on the analysis and the
// whole-file decode; a file that is no FLAC is refused with the header's words, as the probe refuses it. A
// frame of verbatim samples shows each fault alone: a changed sample breaks only the frame's checksum, a
// changed header byte only the header's.
TEST(FlacErrors, DecoderFailuresAreCorruptedWithTheirTexts) {
  TempFolder folder;
  const std::string good = (folder.path() / "good.flac").string();
  ASSERT_TRUE(encode_flac(good, widen(test_signal_16(20000, 2, 44100)), 2, 16, 44100));
  const std::string bytes = file_bytes(good);
  std::string damaged = bytes;
  for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) damaged[i] = static_cast<char>(0xFF);
  const FlacBytes verbatim = variable_block_flac(test_signal_16(4096, 2, 44100), 2, 44100, {1024});
  std::string crc = verbatim.bytes;
  crc[verbatim.frame_starts[2] + 40] ^= 0x01;
  std::string header = verbatim.bytes;
  header[verbatim.frame_starts[2] + 3] ^= 0x10;  // three channels said, the frame header's checksum broken

  struct Case {
    std::string name;
    std::string bytes;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"noise.flac", std::string(4096, '\x5A'), "Expected FLAC stream marker."},
      {"marker-only.flac", "fLaC", "FLAC file is too short."},
      {"damaged.flac", damaged,
       "FLAC audio data is damaged or cut off: the decoder lost track of its frames."},
      {"checksum.flac", crc, "FLAC audio data is damaged: a frame does not match its checksum."},
      {"header.flac", header, "FLAC audio data is damaged: a frame header cannot be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.name, c.bytes);
    const auto decoded = decode_audio_file(path);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decode_error_message(decoded.error()), "Audio file is corrupted: " + c.text);
    const auto analysed = run_audio_analysis(path, fresh_flag(), {});
    ASSERT_FALSE(analysed.has_value());
    EXPECT_EQ(analysed.error().kind, AnalysisErrorKind::Corrupted);
    EXPECT_EQ(analysed.error().message(), "Audio file is corrupted: " + c.text);
  }
}

// Blocks of another channel count than the stream information's: the analysis and the whole-file decoder
// refuse the stream alike at its first block, whether or not the stream states its length (without one
// the probe reads no frames, and only the decoders can tell). Stereo blocks under a stream information
// that says three channels.
TEST(FlacErrors, BlocksOfAnotherChannelCountAreRefusedAlike) {
  TempFolder folder;
  for (const bool state_total : {true, false}) {
    SCOPED_TRACE(state_total ? "stated length" : "no length");
    const std::string source = (folder.path() / "stereo.flac").string();
    ASSERT_TRUE(encode_flac(source, widen(test_signal_16(1001, 2, 44100)), 2, 16, 44100, state_total));
    std::string bytes = file_bytes(source);
    // The stream information's channel count less one sits in bits 3..1 of its thirteenth byte.
    bytes[20] = static_cast<char>((bytes[20] & ~0x0E) | (2 << 1));
    const std::string path = folder.write("three-said.flac", bytes);
    const auto analysed = run_audio_analysis(path, fresh_flag(), {});
    ASSERT_FALSE(analysed.has_value());
    EXPECT_EQ(
        analysed.error().message(),
        "Audio file is corrupted: FLAC header and audio disagree: the header states 3 channels at 44100 "
        "Hz and 16 bits, the audio frames hold 2 channels at 44100 Hz and 16 bits.");
    const auto decoded = decode_audio_file(path);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decode_error_message(decoded.error()), analysed.error().message());
  }
}

// A stream that states its length and ends before it, at a frame boundary, was cut off: the analysis and
// the whole-file decoder (which playback loads through) refuse it as WAV and AIFF refuse a file that ends
// early. A cut inside a frame is the decoder's own error. A stream that does not state its length cannot be
// told from a whole one and is read to its end.
TEST(FlacErrors, AStreamEndingBeforeItsStatedLengthIsCorrupted) {
  TempFolder folder;
  const auto signal = widen(test_signal_16(8192, 2, 44100));  // eight blocks of 1024 frames
  const auto encoded = [&](const std::string& name, bool state_total) {
    const std::string path = (folder.path() / name).string();
    EXPECT_TRUE(encode_flac(path, signal, 2, 16, 44100, state_total));
    return file_bytes(path);
  };
  // Where the fifth frame starts: frames begin with the sync code 0xFFF8 (fixed block size).
  const auto fifth_frame = [](const std::string& bytes) {
    std::size_t found = 0;
    for (std::size_t i = 42; i + 1 < bytes.size(); ++i) {
      if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xF8 &&
          ++found == 5) {
        return i;
      }
    }
    ADD_FAILURE() << "fewer than five frames";
    return bytes.size();
  };
  const std::string stated = encoded("stated-source.flac", true);
  const std::string unstated = encoded("unstated-source.flac", false);

  struct Case {
    std::string name;
    std::string bytes;
    std::string error;  // empty: read whole
  };
  const std::vector<Case> cases = {
      {"whole.flac", stated, ""},
      {"cut-at-frame.flac", stated.substr(0, fifth_frame(stated)), "Unexpected end of file."},
      {"cut-before-audio.flac", stated.substr(0, stated.find('\xFF', 42)), "Unexpected end of file."},
      {"cut-inside-frame.flac", stated.substr(0, fifth_frame(stated) + 100),
       "FLAC audio data is damaged or cut off: the decoder lost track of its frames."},
      {"unstated-cut-at-frame.flac", unstated.substr(0, fifth_frame(unstated)), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.name, c.bytes);
    const auto analysed = run_audio_analysis(path, fresh_flag(), {});
    const auto decoded = decode_audio_file(path);
    if (c.error.empty()) {
      ASSERT_TRUE(analysed.has_value()) << analysed.error().message();
      ASSERT_TRUE(decoded.has_value()) << decode_error_message(decoded.error());
      EXPECT_EQ(analysed->sampleFrames, decoded->samples.size() / 2);
      continue;
    }
    ASSERT_FALSE(analysed.has_value());
    EXPECT_EQ(analysed.error().message(), "Audio file is corrupted: " + c.error);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decode_error_message(decoded.error()), "Audio file is corrupted: " + c.error);
  }
}

}  // namespace
}  // namespace sonvira::audio
