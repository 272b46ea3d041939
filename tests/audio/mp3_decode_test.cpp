// The MP3 loop over the committed fixtures, checked against the library's own command-line decoder.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/analysis/analysis.h"
#include "audio/audio_files.h"
#include "audio/meter/metrics.h"
#include "audio/meter/true_peak.h"
#include "audio/mp3/analysis.h"
#include "audio/mp3/decode.h"
#include "support/child_process.h"

namespace sonvira::audio {
namespace {

using testing::file_bytes;
using testing::fixture;
using testing::TempFolder;

// The samples the command-line decoder gives with the same settings: 32-bit float, no gapless trimming, as
// decoded (a lossy stream may overshoot full scale).
std::vector<float> command_line_decode(const std::string& path) {
  test_support::ChildOptions options;
  options.args = {"--no-gapless", "-q", "-e", "f32", "-s", path};
  options.input = test_support::Stream::inherit;
  options.errors = test_support::Stream::null;
  const std::string bytes = test_support::run_program("mpg123", options).output;
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// The same, clamped to full scale as the whole-file decode keeps them.
std::vector<float> reference_decode(const std::string& path) {
  std::vector<float> samples = command_line_decode(path);
  for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
  return samples;
}

struct Recorded {
  std::vector<double> values;
  ProgressTarget target() {
    return {[this](std::string_view, const JobProgressPayload& p) { values.push_back(p.progress); }, "job"};
  }
};

TEST(Mp3Decode, FixturesDecodeLikeTheCommandLineDecoder) {
  struct Case {
    const char* file;
    std::uint32_t rate;
    std::uint16_t channels;
    std::optional<std::uint32_t> bitrate;
  };
  const Case cases[] = {
      {"cbr_stereo_44k.mp3", 44100, 2, 128},
      {"vbr_stereo_44k.mp3", 44100, 2, std::nullopt},
      {"mono_22k.mp3", 22050, 1, 32},
      {"junk_middle.mp3", 44100, 2, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto decoded = drive_mp3_decoder(fixture(c.file));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
    EXPECT_EQ(decoded->sample_rate, c.rate);
    EXPECT_EQ(decoded->channels, c.channels);
    if (c.bitrate) {
      EXPECT_EQ(decoded->bitrate, c.bitrate);
    }
    EXPECT_TRUE(decoded->bitrate.has_value());
    const std::vector<float> reference = reference_decode(fixture(c.file));
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(decoded->samples.size(), reference.size());
    EXPECT_EQ(decoded->samples, reference);
    EXPECT_EQ(decoded->samples.size() % c.channels, 0u);
  }
}

// Decoders hand their library handles on to later ones: what a file decodes to does not depend on what was
// decoded before it (a file cut short of its Info header, one refused for a rate change, junk, other rates
// and channel counts), in one order or the other, and every file still decodes as the command-line decoder
// decodes it.
TEST(Mp3Decode, AFileDecodesTheSameWhateverWasDecodedBefore) {
  TempFolder folder;
  const std::vector<std::string> files = {
      fixture("truncated.mp3"),
      fixture("cbr_stereo_44k.mp3"),
      fixture("rate_change.mp3"),
      fixture("vbr_stereo_44k.mp3"),
      folder.write("junk.mp3", std::string(3000, 'x')),
      fixture("mono_22k.mp3"),
      fixture("junk_middle.mp3"),
      fixture("full_scale_master.mp3"),
  };
  using Outcome = std::expected<DecodedMp3, Mp3DecodeError>;
  std::vector<Outcome> forward;
  for (const std::string& file : files) forward.push_back(drive_mp3_decoder(file));
  std::vector<Outcome> backward(files.size());
  for (std::size_t i = files.size(); i-- > 0;) backward[i] = drive_mp3_decoder(files[i]);
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    ASSERT_EQ(forward[i].has_value(), backward[i].has_value());
    if (!forward[i]) {
      EXPECT_EQ(forward[i].error(), backward[i].error());
      continue;
    }
    EXPECT_EQ(forward[i]->samples, backward[i]->samples);
    EXPECT_EQ(forward[i]->bitrate, backward[i]->bitrate);
    EXPECT_EQ(forward[i]->samples, reference_decode(files[i]));
  }
  EXPECT_FALSE(forward[0].has_value());
  EXPECT_FALSE(forward[2].has_value());
  EXPECT_FALSE(forward[4].has_value());
}

TEST(Mp3Decode, LargeLeadingTagAndTrailingTagAreSkipped) {
  // A 100 KB ID3v2 tag (as with embedded cover art) spans many feeds before the first frame; an ID3v1 tag
  // and a few junk bytes after the last frame are consumed without frames.
  TempFolder folder;
  const std::size_t tag_body = 100000;
  std::string tag = std::string("ID3\x03\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<char>((tag_body >> shift) & 0x7F));
  tag += std::string(tag_body, '\0');
  const std::string trailer = "TAG" + std::string(125, ' ') + "xyz";
  const std::string path =
      folder.write("tagged.mp3", tag + file_bytes(fixture("cbr_stereo_44k.mp3")) + trailer);
  const auto decoded = drive_mp3_decoder(path);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  EXPECT_EQ(decoded->samples, reference_decode(path));
  const auto plain = drive_mp3_decoder(fixture("cbr_stereo_44k.mp3"));
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(decoded->samples, plain->samples);
}

TEST(Mp3Decode, AFileLongerThanTheReadWindowDecodesWhole) {
  // Several read windows' worth of frames, so refills fall at every offset within a frame.
  TempFolder folder;
  const std::string one = file_bytes(fixture("cbr_stereo_44k.mp3"));
  std::string joined;
  for (int i = 0; i < 400; ++i) joined += one;
  ASSERT_GT(joined.size(), 2u << 20);
  const std::string path = folder.write("long.mp3", joined);
  const auto decoded = drive_mp3_decoder(path);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
  EXPECT_EQ(decoded->samples, reference_decode(path));
  const auto counted = scan_mp3_stream(path);
  ASSERT_TRUE(counted.has_value());
  EXPECT_EQ(counted->sample_count, decoded->samples.size());
}

#if !defined(__SANITIZE_ADDRESS__)
// The file is read through a small window, never held whole, so a long ID3v2 tag costs no more than the
// library's own input buffer while it skips the tag. The file: a 64 MiB ID3v2 tag of padding (sparse on
// disk) before real frames; the child process decoding it may map one copy of the tag and 32 MiB more.
// (Address space limits and the address sanitizer's shadow memory do not mix.)
TEST(Mp3DecodeDeathTest, AFileIsReadThroughAWindow) {
  TempFolder folder;
  const std::size_t tag_body = 64u << 20;
  std::string header = std::string("ID3\x03\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7)
    header.push_back(static_cast<char>((tag_body >> shift) & 0x7F));
  const std::string path = (folder.path() / "padded.mp3").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << header;
    out.seekp(static_cast<std::streamoff>(header.size() + tag_body));
    out << file_bytes(fixture("cbr_stereo_44k.mp3"));
  }
  const auto plain = drive_mp3_decoder(fixture("cbr_stereo_44k.mp3"));
  ASSERT_TRUE(plain.has_value());
  EXPECT_EXIT(
      {
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max =
            pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + tag_body + (32u << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        const auto decoded = drive_mp3_decoder(path);
        std::_Exit(decoded && decoded->samples == plain->samples ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

// The fixtures' Info headers declare their frame counts (13 for the 44.1 kHz files). A stream that ends
// well short of that was cut off and is refused by the decoding, the analysis and the header probe's count
// alike, as WAV and AIFF refuse a file that ends early; a frame or two less is taken (the library drops a
// damaged frame and goes on).
TEST(Mp3Decode, AStreamEndingWellShortOfItsInfoHeaderIsCut) {
  TempFolder folder;
  const std::string cbr = file_bytes(fixture("cbr_stereo_44k.mp3"));
  struct Case {
    std::string name;
    std::string bytes;
    std::size_t frames;  // decoded, of 13 declared
    bool refused;
  };
  const std::vector<Case> cases = {
      {"one-frame-less.mp3", cbr.substr(0, cbr.size() - 418), 12, false},
      {"three-frames-less.mp3", cbr.substr(0, cbr.size() - 900), 10, true},
      {"truncated.mp3", file_bytes(fixture("truncated.mp3")), 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.name, c.bytes);
    const auto facts = scan_mp3_stream(path);
    const auto decoded = drive_mp3_decoder(path);
    const auto analysed = run_audio_analysis(path, std::make_shared<std::atomic<bool>>(false), {});
    if (!c.refused) {
      ASSERT_TRUE(facts.has_value()) << facts.error().message;
      EXPECT_EQ(facts->sample_count, c.frames * 1152 * 2);
      ASSERT_TRUE(decoded.has_value()) << decoded.error().message;
      EXPECT_EQ(decoded->samples, reference_decode(path));
      ASSERT_TRUE(analysed.has_value()) << analysed.error().message();
      continue;
    }
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error(), (Mp3DecodeError{Mp3DecodeErrorKind::Corrupted, "Unexpected end of file."}));
    ASSERT_FALSE(facts.has_value());
    EXPECT_EQ(facts.error(), decoded.error());
    ASSERT_FALSE(analysed.has_value());
    EXPECT_EQ(analysed.error().message(), "Audio file is corrupted: Unexpected end of file.");
  }
}

TEST(Mp3Decode, VariableBitrateKeepsTheFirstFrameBitrate) {
  // The first audio frame of a VBR file decides the codec text, whatever the later frames use.
  const auto decoded = drive_mp3_decoder(fixture("vbr_stereo_44k.mp3"));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_TRUE(decoded->bitrate.has_value());
  EXPECT_GT(*decoded->bitrate, 0u);
}

TEST(Mp3Decode, FailuresCarryTheirTexts) {
  TempFolder folder;
  const std::string cbr = file_bytes(fixture("cbr_stereo_44k.mp3"));
  const std::string mono = file_bytes(fixture("mono_22k.mp3"));
  struct Case {
    std::string name;
    std::string bytes;
    Mp3DecodeErrorKind kind;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty.mp3", "", Mp3DecodeErrorKind::Corrupted, "MP3 file is empty."},
      {"text.mp3", std::string(3000, 'x'), Mp3DecodeErrorKind::Corrupted,
       "No decodable MP3 frames were found."},
      {"rate.mp3", file_bytes(fixture("rate_change.mp3")), Mp3DecodeErrorKind::Unsupported,
       "MP3 files with sample-rate or channel-count changes are not supported."},
      {"channels.mp3", mono + cbr, Mp3DecodeErrorKind::Unsupported,
       "MP3 files with sample-rate or channel-count changes are not supported."},
      // Found by fuzzing: 230 bytes whose ID3v2 header claims 90 MB, once allocated whole by the library.
      {"tag-claim.mp3", file_bytes(fixture("id3_tag_claims_90mb.mp3")), Mp3DecodeErrorKind::Corrupted,
       "No decodable MP3 frames were found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = drive_mp3_decoder(folder.write(c.name, c.bytes));
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error(), (Mp3DecodeError{c.kind, c.message}));
  }
  const auto missing = drive_mp3_decoder((folder.path() / "gone.mp3").string());
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, Mp3DecodeErrorKind::Io);
}

TEST(Mp3Decode, ProgressFormRisesToThreeQuartersAndHonoursCancel) {
  Recorded recorded;
  const auto flag = std::make_shared<std::atomic<bool>>(false);
  const auto decoded =
      drive_mp3_decoder_with_progress(fixture("cbr_stereo_44k.mp3"), flag, recorded.target());
  ASSERT_TRUE(decoded.has_value());
  ASSERT_GE(recorded.values.size(), 3u);
  EXPECT_EQ(recorded.values.front(), 0.0);
  EXPECT_EQ(recorded.values.back(), 0.75);
  EXPECT_TRUE(std::is_sorted(recorded.values.begin(), recorded.values.end()));

  Recorded cancelled;
  flag->store(true);
  const auto stopped =
      drive_mp3_decoder_with_progress(fixture("cbr_stereo_44k.mp3"), flag, cancelled.target());
  ASSERT_FALSE(stopped.has_value());
  EXPECT_EQ(stopped.error().kind, Mp3DecodeErrorKind::Cancelled);
  EXPECT_EQ(cancelled.values, std::vector<double>{0.0});

  TempFolder folder;
  Recorded empty;
  EXPECT_FALSE(drive_mp3_decoder_with_progress(folder.write("e.mp3", ""), flag, empty.target()).has_value());
  EXPECT_TRUE(empty.values.empty());
}

TEST(Mp3Decode, CountingFormMatchesTheDecodedSamples) {
  for (const char* name : {"cbr_stereo_44k.mp3", "vbr_stereo_44k.mp3", "mono_22k.mp3"}) {
    SCOPED_TRACE(name);
    const auto decoded = drive_mp3_decoder(fixture(name));
    const auto facts = scan_mp3_stream(fixture(name));
    ASSERT_TRUE(decoded.has_value());
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->sample_count, decoded->samples.size());
    EXPECT_EQ(facts->bitrate, decoded->bitrate);
    EXPECT_EQ(facts->sample_rate, decoded->sample_rate);
    EXPECT_EQ(facts->channels, decoded->channels);
  }
}

TEST(Mp3Analysis, MatchesTheCommandLineDecodeWithinAHundredthOfADecibel) {
  for (const char* name : {"cbr_stereo_44k.mp3", "vbr_stereo_44k.mp3", "mono_22k.mp3"}) {
    SCOPED_TRACE(name);
    const auto result = analyze_mp3_stream(fixture(name), std::make_shared<std::atomic<bool>>(false), {});
    ASSERT_TRUE(result.has_value()) << result.error().message();
    const std::vector<float> reference = reference_decode(fixture(name));
    const auto decoded = drive_mp3_decoder(fixture(name));
    ASSERT_TRUE(decoded.has_value());
    MetricsAccumulator meter(decoded->sample_rate, decoded->channels);
    const std::vector<double> widened(reference.begin(), reference.end());
    meter.accumulate_frames(widened);
    const codec::AudioAnalysisResult expected = std::move(meter).finish();
    EXPECT_EQ(result->sampleFrames, expected.sampleFrames);
    EXPECT_NEAR(result->samplePeakDbfs, expected.samplePeakDbfs, 0.01);
    EXPECT_NEAR(result->rmsDbfs, expected.rmsDbfs, 0.01);
    EXPECT_NEAR(result->truePeakDbtp, expected.truePeakDbtp, 0.01);
    ASSERT_EQ(result->integratedLufs.has_value(), expected.integratedLufs.has_value());
    if (expected.integratedLufs) {
      EXPECT_NEAR(*result->integratedLufs, *expected.integratedLufs, 0.01);
    }
  }
}

// A plucked chord driven into a hard clip at full scale, 2 s of 16-bit stereo at 44.1 kHz, encoded at
// 128 kbps CBR; the decoded stream peaks at +0.65 dBFS. Made once with:
//   python3 -c "import math,struct,wave;w=wave.open('master.wav','wb');w.setnchannels(2);w.setsampwidth(2);
//   w.setframerate(44100);w.writeframes(b''.join(struct.pack('<hh',*[int(32767*max(-1,min(1,3*math.exp(-6*
//   (n%22050)/44100)*(math.sin(2*math.pi*f*n/44100)+0.5*math.sin(2*math.pi*3*f*n/44100))))) for f in (110,
//   165)]) for n in range(88200)))" && lame --quiet -b 128 --cbr master.wav full_scale_master.mp3
// (the python command is one line; LAME 3.100).
constexpr const char* kFullScaleMaster = "full_scale_master.mp3";

// What the meter reads from samples: the analysis of the frames in one piece on the calling thread.
codec::AudioAnalysisResult measure(const std::vector<float>& samples, std::uint32_t rate,
                                   std::uint16_t channels) {
  MetricsAccumulator meter(rate, channels);
  meter.accumulate_frames(std::vector<double>(samples.begin(), samples.end()));
  return std::move(meter).finish();
}

TEST(Mp3Analysis, TruePeakReadsTheOversOfTheDecodedStream) {
  const std::string path = fixture(kFullScaleMaster);
  const std::vector<float> decoded = command_line_decode(path);
  ASSERT_FALSE(decoded.empty());
  double decoded_peak = 0.0;
  for (const float s : decoded) decoded_peak = std::max(decoded_peak, std::abs(static_cast<double>(s)));
  ASSERT_GT(decoded_peak, 1.0);  // the fixture overshoots full scale once decoded

  // The true peak of the decoded values by the meter's own interpolation, and every other measure as the
  // meter reads the samples clamped to full scale.
  const auto clamped = drive_mp3_decoder(path);
  ASSERT_TRUE(clamped.has_value());
  TruePeakMeter interpolated(clamped->sample_rate, clamped->channels);
  const std::vector<double> widened(decoded.begin(), decoded.end());
  interpolated.accumulate_frames(widened.data(), widened.size() / clamped->channels);
  const double expected_dbtp = 20.0 * std::log10(interpolated.peak());
  ASSERT_GE(interpolated.peak(), decoded_peak);
  codec::AudioAnalysisResult expected = measure(clamped->samples, clamped->sample_rate, clamped->channels);

  const auto driven = run_audio_analysis(path, std::make_shared<std::atomic<bool>>(false), {});
  ASSERT_TRUE(driven.has_value()) << driven.error().message();
  EXPECT_NEAR(driven->truePeakDbtp, expected_dbtp, 0.2);
  EXPECT_GT(driven->truePeakDbtp, 20.0 * std::log10(decoded_peak) - 0.01);
  EXPECT_EQ(driven->samplePeakDbfs, 0.0);
  EXPECT_EQ(driven->samplePeak, 1.0);
  // As read before the true peak saw the decoded values.
  ASSERT_TRUE(driven->integratedLufs.has_value());
  EXPECT_NEAR(*driven->integratedLufs, -2.54, 0.01);

  expected.truePeak = driven->truePeak;
  expected.truePeakDbtp = driven->truePeakDbtp;
  for (const unsigned threads : {0u, 1u, 2u, 5u, 7u}) {
    SCOPED_TRACE(threads);
    const auto result = analyze_mp3_stream(path, std::make_shared<std::atomic<bool>>(false), {}, threads);
    ASSERT_TRUE(result.has_value()) << result.error().message();
    // Only the true peak differs from a reading of the clamped samples.
    EXPECT_EQ(*result, expected);
  }
}

TEST(Mp3Analysis, DecodingAheadReadsTheSameTruePeak) {
  const std::string path = fixture(kFullScaleMaster);
  const auto analyse = [&](const Mp3ReadOptions& read) {
    return analyze_streamed_frames(
        [&](AnalysisFrameConsumer& consumer) {
          return stream_mp3_frames(path, std::make_shared<std::atomic<bool>>(false), {}, consumer, read);
        },
        0);
  };
  const auto one = analyse({});
  ASSERT_TRUE(one.has_value()) << one.error().message();
  ASSERT_GT(one->truePeakDbtp, 0.0);
  // Stretches small enough that the file is cut into several, and a read that asks for clamped values: the
  // analysis takes the decoded values all the same.
  for (const Mp3ReadOptions& read :
       {Mp3ReadOptions{.decoder_threads = 2, .stretch_bytes = 4096, .warm_up_bytes = 2048},
        Mp3ReadOptions{.decoder_threads = 3,
        .stretch_bytes = 8192,
        .warm_up_bytes = 4096,
        .values = Mp3SampleValues::Clamped}}) {
    SCOPED_TRACE(read.decoder_threads);
    const auto ahead = analyse(read);
    ASSERT_TRUE(ahead.has_value()) << ahead.error().message();
    EXPECT_EQ(ahead->truePeak, one->truePeak);
    EXPECT_EQ(*ahead, *one);
  }
}

TEST(Mp3Decode, StreamingFormHandsOnClampedOrDecodedValues) {
  const std::string path = fixture(kFullScaleMaster);
  const std::vector<float> decoded = command_line_decode(path);
  const auto collect = [&](Mp3SampleValues values) {
    std::vector<float> samples;
    const auto facts = stream_mp3_decoder(path, std::make_shared<std::atomic<bool>>(false), {},
                                          [&](std::span<const float> frame, const Mp3StreamFacts&) {
                                            samples.insert(samples.end(), frame.begin(), frame.end());
                                          },
                                          {.values = values});
    EXPECT_TRUE(facts.has_value());
    return samples;
  };
  EXPECT_EQ(collect(Mp3SampleValues::AsDecoded), decoded);
  EXPECT_EQ(collect(Mp3SampleValues::Clamped), reference_decode(path));
  const auto whole = drive_mp3_decoder(path);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->samples, reference_decode(path));
}

TEST(Mp3Analysis, DriverReportsProgressAndMapsErrors) {
  Recorded recorded;
  const auto flag = std::make_shared<std::atomic<bool>>(false);
  const auto result = run_audio_analysis(fixture("cbr_stereo_44k.mp3"), flag, recorded.target());
  ASSERT_TRUE(result.has_value());
  ASSERT_GE(recorded.values.size(), 2u);
  EXPECT_EQ(recorded.values.front(), 0.0);
  EXPECT_EQ(recorded.values.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(recorded.values.begin(), recorded.values.end()));

  const auto changed = run_audio_analysis(fixture("rate_change.mp3"), flag, {});
  ASSERT_FALSE(changed.has_value());
  EXPECT_EQ(changed.error().message(),
            "Unsupported audio data: MP3 files with sample-rate or channel-count changes are not supported.");

  flag->store(true);
  Recorded cancelled;
  const auto stopped = run_audio_analysis(fixture("cbr_stereo_44k.mp3"), flag, cancelled.target());
  ASSERT_FALSE(stopped.has_value());
  EXPECT_EQ(stopped.error().message(), "Audio analysis was cancelled.");
  EXPECT_EQ(std::count(cancelled.values.begin(), cancelled.values.end(), 1.0), 0);
}

TEST(Mp3Analysis, CancelWhileDecodingEndsTheJob) {
  // The flag is set by the first event past 0: the next decoder call or block of frames stops the job.
  const CancelFlag flag = std::make_shared<std::atomic<bool>>(false);
  std::vector<double> seen;
  const ProgressTarget target{[&](std::string_view, const JobProgressPayload& p) {
                                seen.push_back(p.progress);
                                if (p.progress > 0.0) flag->store(true);
                              },
                              "job"};
  const auto result = analyze_mp3_stream(fixture("vbr_stereo_44k.mp3"), flag, target);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), AnalysisError::cancelled());
  EXPECT_GE(seen.size(), 2u);
}

TEST(Mp3Analysis, FeedsTheDecodedSamplesInBlocksOf4096FramesAndStopsBeforeTheNextBlock) {
  struct Fed final : AnalysisFrameConsumer {
    std::vector<double> samples;
    std::vector<std::size_t> feeds;
    CancelFlag cancel_on_feed;
    void begin(std::uint32_t, std::uint16_t) override {}
    void feed(std::span<const double> interleaved) override {
      samples.insert(samples.end(), interleaved.begin(), interleaved.end());
      feeds.push_back(interleaved.size());
      if (cancel_on_feed) cancel_on_feed->store(true);
    }
  };
  for (const char* name : {"cbr_stereo_44k.mp3", "mono_22k.mp3"}) {
    SCOPED_TRACE(name);
    const auto decoded = drive_mp3_decoder(fixture(name));
    ASSERT_TRUE(decoded.has_value());
    const std::size_t block = 4096 * std::size_t{decoded->channels};
    ASSERT_GT(decoded->samples.size(), 2 * block);  // decoded frames end inside blocks

    Fed fed;
    ASSERT_TRUE(stream_mp3_frames(fixture(name), std::make_shared<std::atomic<bool>>(false), {}, fed));
    EXPECT_EQ(fed.samples, std::vector<double>(decoded->samples.begin(), decoded->samples.end()));
    ASSERT_FALSE(fed.feeds.empty());
    for (std::size_t i = 0; i + 1 < fed.feeds.size(); ++i) EXPECT_EQ(fed.feeds[i], block);
    EXPECT_LE(fed.feeds.back(), block);

    Fed first_only;
    first_only.cancel_on_feed = std::make_shared<std::atomic<bool>>(false);
    const auto stopped = stream_mp3_frames(fixture(name), first_only.cancel_on_feed, {}, first_only);
    ASSERT_FALSE(stopped.has_value());
    EXPECT_EQ(stopped.error(), AnalysisError::cancelled());
    EXPECT_EQ(first_only.feeds, std::vector<std::size_t>{block});
  }
}

}  // namespace
}  // namespace sonvira::audio
