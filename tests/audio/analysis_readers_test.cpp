#include "audio/analysis/analysis_readers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "audio/audio_files.h"
#include "audio/flac/stream.h"
#include "audio/meter/metrics.h"
#include "audio/mp3/decode.h"
#include "audio/pcm/file_reader.h"
#include "audio/pcm/samples.h"

namespace sonvira::audio {
namespace {

using namespace testing;

// A stereo 997 Hz tone with a fade, as 16-bit samples.
std::vector<std::int16_t> stereo_tone(std::size_t frames) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < frames; ++i) {
    const double x = 0.6 * std::sin(2 * std::numbers::pi * 997.0 * static_cast<double>(i) / 44100.0) *
                     (static_cast<double>(i) / static_cast<double>(frames));
    out.push_back(static_cast<std::int16_t>(std::lround(x * 32767)));
    out.push_back(static_cast<std::int16_t>(std::lround(-0.5 * x * 32767)));
  }
  return out;
}

class ReaderTest : public ::testing::Test {
 protected:
  AnalysisOutcome wav(const std::string& bytes) {
    const auto path = folder_.write("file.wav", bytes);
    return analyze_wav_stream(path, bytes.size(), nullptr, ProgressTarget{});
  }
  AnalysisOutcome aiff(const std::string& bytes) {
    const auto path = folder_.write("file.aiff", bytes);
    return analyze_aiff_stream(path, bytes.size(), nullptr, ProgressTarget{});
  }
  static std::string message(const AnalysisOutcome& outcome) {
    return outcome ? std::string("(result)") : outcome.error().message();
  }
  TempFolder folder_;
};

TEST_F(ReaderTest, WavRefusals) {
  const std::string data = chunk_le("data", pcm16_le({1, 2, 3, 4}));
  const std::pair<std::string, std::string> cases[] = {
      {riff("").substr(0, 11), "Audio file is corrupted: WAV header is too short."},
      {"RIFX" + le32(4) + "WAVE", "Audio file is corrupted: Expected RIFF/WAVE header."},
      {"RIFF" + le32(4) + "AVI ", "Audio file is corrupted: Expected RIFF/WAVE header."},
      {"RF64" + le32(0xFFFFFFFF) + "WAVE" + chunk_le("ds64", std::string(28, '\0')) +
           fmt_chunk(1, 2, 44100, 16) + data,
       "Audio file is corrupted: Expected RIFF/WAVE header."},
      {riff(fmt_chunk(1, 2, 44100, 16) + "data" + le32(100) + "xx"),
       "Audio file is corrupted: WAV chunk extends beyond file size."},
      {riff(chunk_le("fmt ", fmt_body(1, 2, 44100, 16).substr(0, 14)) + data),
       "Audio file is corrupted: WAV fmt chunk is too short."},
      {riff(data), "Audio file is corrupted: WAV fmt chunk was not found."},
      {riff(fmt_chunk(1, 2, 44100, 16)), "Audio file is corrupted: WAV data chunk was not found."},
      {riff(chunk_le("LIST", "abc")), "Audio file is corrupted: WAV fmt chunk was not found."},
      {riff(fmt_chunk(65534, 2, 44100, 16) + data),
       "Unsupported audio data: WAV format code 65534 is not supported in this stage."},
      {riff(fmt_chunk(2, 2, 44100, 16) + data),
       "Unsupported audio data: WAV format code 2 is not supported in this stage."},
      {riff(fmt_chunk(1, 2, 44100, 12, 4) + data),
       "Unsupported audio data: WAV PCM bit depth 12 is not supported."},
      {riff(fmt_chunk(3, 2, 44100, 16) + data),
       "Unsupported audio data: WAV float bit depth 16 is not supported."},
      {riff(fmt_chunk(1, 0, 44100, 16, 4) + data),
       "Audio file is corrupted: Audio header contains zero audio parameters."},
      {riff(fmt_chunk(1, 2, 0, 16) + data),
       "Audio file is corrupted: Audio header contains zero audio parameters."},
      {riff(fmt_chunk(1, 2, 44100, 16, 0) + data),
       "Audio file is corrupted: Audio header contains zero audio parameters."},
      {riff(fmt_chunk(1, 9, 44100, 16) + data),
       "Unsupported audio data: Channel count 9 is not supported in this stage."},
      {riff(fmt_chunk(1, 2, 44100, 16, 3) + data),
       "Audio file is corrupted: WAV block align 3 is smaller than one frame of 4 bytes."},
      // The first fault in file order is reported: a bad later fmt chunk fails the file.
      {riff(fmt_chunk(1, 2, 44100, 16) + data + fmt_chunk(1, 2, 44100, 20, 4)),
       "Unsupported audio data: WAV PCM bit depth 20 is not supported."},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(message(wav(bytes)), text);
}

TEST_F(ReaderTest, AiffRefusals) {
  const std::string comm = chunk_be("COMM", comm_body(2, 2, 16, 44100));
  const std::string ssnd = chunk_be("SSND", ssnd_body(pcm16_be({1, 2, 3, 4})));
  std::string negative_rate = comm_body(2, 2, 16, 44100);
  negative_rate[8] = static_cast<char>(0xC0);
  std::string huge_rate = comm_body(2, 2, 16, 44100);
  huge_rate[8] = 0x40;
  huge_rate[9] = 0x40;  // exponent far beyond 2^32
  const std::pair<std::string, std::string> cases[] = {
      {form("AIFF", "").substr(0, 11), "Audio file is corrupted: AIFF header is too short."},
      {form("WAVE", comm + ssnd), "Audio file is corrupted: Expected FORM/AIFF or FORM/AIFC header."},
      {form("AIFF", comm + "SSND" + be32(1000)),
       "Audio file is corrupted: AIFF chunk extends beyond file size."},
      {form("AIFF", comm + chunk_be("SSND", "1234")),
       "Audio file is corrupted: AIFF SSND chunk is too short."},
      {form("AIFF", comm + chunk_be("SSND", be32(5) + be32(0) + "abcd")),
       "Audio file is corrupted: AIFF SSND offset exceeds chunk size."},
      {form("AIFF", chunk_be("COMM", comm_body(2, 2, 16, 44100).substr(0, 16)) + ssnd),
       "Audio file is corrupted: AIFF COMM chunk is too short."},
      {form("AIFC", comm + ssnd), "Audio file is corrupted: AIFC COMM chunk has no compression type."},
      {form("AIFC", chunk_be("COMM", comm_body(2, 2, 16, 44100, "fl32")) + ssnd),
       "Unsupported audio data: AIFC compression 'fl32' is not supported in this stage."},
      {form("AIFC", chunk_be("COMM", comm_body(2, 2, 16, 44100,
                                               "a\xff"
                                               "bc")) +
                        ssnd),
       "Unsupported audio data: AIFC compression 'a\xEF\xBF\xBD"
       "bc' is not supported in this stage."},
      {form("AIFF", chunk_be("COMM", negative_rate) + ssnd),
       "Audio file is corrupted: AIFF sample rate is invalid."},
      {form("AIFF", chunk_be("COMM", huge_rate) + ssnd),
       "Audio file is corrupted: AIFF sample rate is outside supported range."},
      {form("AIFF", ssnd), "Audio file is corrupted: AIFF COMM chunk was not found."},
      {form("AIFF", comm), "Audio file is corrupted: AIFF SSND chunk was not found."},
      {form("AIFF", chunk_be("COMM", comm_body(0, 2, 16, 44100)) + ssnd),
       "Audio file is corrupted: Audio header contains zero audio parameters."},
      {form("AIFF", chunk_be("COMM", comm_body(9, 2, 16, 44100)) + ssnd),
       "Unsupported audio data: Channel count 9 is not supported in this stage."},
      {form("AIFF", chunk_be("COMM", comm_body(1, 2, 8, 44100)) + ssnd),
       "Unsupported audio data: PCM bit depth 8 is not supported."},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(message(aiff(bytes)), text);

  // An 8-bit AIFF without frames passes: the depth is refused only at the first sample.
  const auto empty =
      aiff(form("AIFF", chunk_be("COMM", comm_body(1, 0, 8, 44100)) + chunk_be("SSND", ssnd_body(""))));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->sampleFrames, 0u);
}

TEST_F(ReaderTest, SameContentGivesTheSameResultInEveryContainer) {
  const auto samples = stereo_tone(30000);
  const auto frames = static_cast<std::uint32_t>(samples.size() / 2);
  std::vector<std::int16_t> swapped;
  const auto from_wav = wav(riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", pcm16_le(samples))));
  const auto from_aiff = aiff(form("AIFF", chunk_be("COMM", comm_body(2, frames, 16, 44100)) +
                                               chunk_be("SSND", ssnd_body(pcm16_be(samples), 4))));
  const auto from_none = aiff(form("AIFC", chunk_be("COMM", comm_body(2, frames, 16, 44100, "NONE")) +
                                               chunk_be("SSND", ssnd_body(pcm16_be(samples)))));
  const auto from_sowt = aiff(form("AIFC", chunk_be("COMM", comm_body(2, frames, 16, 44100, "sowt")) +
                                               chunk_be("SSND", ssnd_body(pcm16_le(samples)))));
  ASSERT_TRUE(from_wav.has_value()) << from_wav.error().message();
  ASSERT_TRUE(from_aiff.has_value()) << from_aiff.error().message();
  ASSERT_TRUE(from_none.has_value());
  ASSERT_TRUE(from_sowt.has_value());
  EXPECT_EQ(from_wav->sampleFrames, 30000u);
  EXPECT_EQ(*from_wav, *from_aiff);
  EXPECT_EQ(*from_wav, *from_none);
  EXPECT_EQ(*from_wav, *from_sowt);

  // The samples fed are those of the file: the meter fed directly gives the same result.
  std::vector<double> direct;
  for (auto s : samples) direct.push_back(s / 32768.0);
  MetricsAccumulator meter(44100, 2);
  meter.accumulate_frames(direct);
  EXPECT_EQ(*from_wav, std::move(meter).finish());
}

TEST_F(ReaderTest, WavChunkWalk) {
  const auto samples = stereo_tone(10000);
  const std::vector<std::int16_t> first(samples.begin(), samples.begin() + 7000);
  const std::vector<std::int16_t> second(samples.begin() + 7000, samples.end());
  const auto plain = wav(riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", pcm16_le(samples))));
  ASSERT_TRUE(plain.has_value());

  // Data before fmt, an odd LIST chunk with its pad byte, two data chunks, a short tail after the last chunk.
  const auto walked = wav(riff(chunk_le("data", pcm16_le(first)) + chunk_le("LIST", "odd") +
                               fmt_chunk(1, 2, 44100, 16) + chunk_le("data", pcm16_le(second)) + "tail"));
  ASSERT_TRUE(walked.has_value()) << walked.error().message();
  EXPECT_EQ(*walked, *plain);

  // A block align with padding after each frame's samples: the padding is stepped over.
  std::string padded;
  for (std::size_t i = 0; i < samples.size(); i += 2)
    padded += pcm16_le({samples[i], samples[i + 1]}) + "\x7f\x7f";
  const auto stepped = wav(riff(fmt_chunk(1, 2, 44100, 16, 6) + chunk_le("data", padded)));
  ASSERT_TRUE(stepped.has_value());
  EXPECT_EQ(*stepped, *plain);

  // A data chunk smaller than one block adds no frame; an empty one gives an empty result.
  const auto small = wav(riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", "\x01\x02\x03") +
                              chunk_le("data", pcm16_le(samples))));
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(*small, *plain);
  const auto empty = wav(riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", "")));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->sampleFrames, 0u);
  EXPECT_EQ(empty->samplePeakDbfs, -120.0);
  EXPECT_FALSE(empty->integratedLufs.has_value());
}

TEST_F(ReaderTest, AiffFrameCountIsTheSmallerOfCommAndSsnd) {
  const auto samples = stereo_tone(1000);
  const std::string data = pcm16_be(samples);
  const auto more_in_ssnd =
      aiff(form("AIFF", chunk_be("COMM", comm_body(2, 600, 16, 44100)) + chunk_be("SSND", ssnd_body(data))));
  ASSERT_TRUE(more_in_ssnd.has_value());
  EXPECT_EQ(more_in_ssnd->sampleFrames, 600u);
  const auto more_in_comm =
      aiff(form("AIFF", chunk_be("COMM", comm_body(2, 5000, 16, 44100)) + chunk_be("SSND", ssnd_body(data))));
  ASSERT_TRUE(more_in_comm.has_value());
  EXPECT_EQ(more_in_comm->sampleFrames, 1000u);
}

TEST_F(ReaderTest, EveryWavEncodingReadsTheSameSignal) {
  // A full-scale-free ramp that every depth holds exactly.
  std::vector<double> values;
  for (int i = -64; i < 64; ++i) values.push_back(i / 128.0);
  auto encode = [&](std::uint16_t tag, std::uint16_t bits) {
    std::string data;
    for (double v : values) {
      if (tag == 3 && bits == 32) {
        const float f = static_cast<float>(v);
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        data += le32(u);
      } else if (tag == 3) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        data += le32(static_cast<std::uint32_t>(u)) + le32(static_cast<std::uint32_t>(u >> 32));
      } else if (bits == 8) {
        data.push_back(static_cast<char>(static_cast<int>(std::lround(v * 128)) + 128));
      } else {
        const auto s = static_cast<std::int64_t>(std::llround(v * std::ldexp(1.0, bits - 1)));
        for (int b = 0; b < bits / 8; ++b) data.push_back(static_cast<char>((s >> (8 * b)) & 0xFF));
      }
    }
    return wav(riff(fmt_chunk(tag, 1, 8000, bits) + chunk_le("data", data)));
  };
  const auto reference = encode(1, 16);
  ASSERT_TRUE(reference.has_value());
  for (const auto& [tag, bits] : {std::pair{1, 8}, {1, 24}, {1, 32}, {3, 32}, {3, 64}}) {
    const auto other = encode(static_cast<std::uint16_t>(tag), static_cast<std::uint16_t>(bits));
    ASSERT_TRUE(other.has_value()) << bits;
    EXPECT_EQ(*other, *reference) << tag << "/" << bits;
  }
}

TEST(SampleConversion, ValuesByEncoding) {
  using pcm::ByteOrder;
  using pcm::SampleKind;
  struct Case {
    std::string bytes;
    pcm::SampleEncoding encoding;
    double expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::uint32_t nan_bits;
  std::memcpy(&nan_bits, &nan, 4);
  const float one_and_half = 1.5f;
  std::uint32_t one_and_half_bits;
  std::memcpy(&one_and_half_bits, &one_and_half, 4);
  const Case cases[] = {
      {std::string(1, '\0'), {SampleKind::UnsignedByte, 8, ByteOrder::Little}, -1.0},
      {"\x80", {SampleKind::UnsignedByte, 8, ByteOrder::Little}, 0.0},
      {"\xff", {SampleKind::UnsignedByte, 8, ByteOrder::Little}, 0.9921875},
      {le16(0x8000), {SampleKind::SignedInteger, 16, ByteOrder::Little}, -1.0},
      {be16(0x7FFF), {SampleKind::SignedInteger, 16, ByteOrder::Big}, 32767.0 / 32768.0},
      {std::string("\x00\x00\x80", 3), {SampleKind::SignedInteger, 24, ByteOrder::Little}, -1.0},
      {"\xff\xff\xff", {SampleKind::SignedInteger, 24, ByteOrder::Big}, -1.0 / 8388608.0},
      {le32(0x80000000u), {SampleKind::SignedInteger, 32, ByteOrder::Little}, -1.0},
      {le32(one_and_half_bits), {SampleKind::Float, 32, ByteOrder::Little}, 1.5},
      {le32(nan_bits), {SampleKind::Float, 32, ByteOrder::Little}, 0.0},
  };
  for (const Case& c : cases) {
    double out = 99.0;
    ASSERT_TRUE(pcm::convert_frames(reinterpret_cast<const std::byte*>(c.bytes.data()), 1, c.bytes.size(), 1,
                                    c.encoding, &out));
    EXPECT_EQ(out, c.expected) << c.encoding.bits;
  }
  double out = 0.0;
  const auto refused = pcm::convert_frames(reinterpret_cast<const std::byte*>("\x01\x02"), 1, 2, 1,
                                           {SampleKind::SignedInteger, 12, ByteOrder::Big}, &out);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "PCM bit depth 12 is not supported.");
}

TEST_F(ReaderTest, FloatWavWithNotANumberReadsAsSilence) {
  auto float_file = [&](float middle) {
    std::string data;
    for (int i = 0; i < 4000; ++i) {
      float v = i == 2000 ? middle : 0.25f * static_cast<float>(std::sin(i * 0.05));
      std::uint32_t u;
      std::memcpy(&u, &v, 4);
      data += le32(u);
    }
    return wav(riff(fmt_chunk(3, 1, 8000, 32) + chunk_le("data", data)));
  };
  const auto with_nan = float_file(std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(with_nan.has_value());
  EXPECT_EQ(*with_nan, *float_file(0.0f));
}

TEST_F(ReaderTest, FloatWavBeyondFullScaleReachesTheTruePeakOnly) {
  // A 500 Hz sine at +6 dB over full scale, stored as 32-bit float.
  std::string data;
  for (int i = 0; i < 8000; ++i) {
    const float v = 2.0f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 500.0 * i / 8000.0 + 0.3));
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    data += le32(u);
  }
  const auto result = wav(riff(fmt_chunk(3, 1, 8000, 32) + chunk_le("data", data)));
  ASSERT_TRUE(result.has_value());
  EXPECT_NEAR(result->truePeakDbtp, 6.02, 0.1);
  EXPECT_EQ(result->samplePeakDbfs, 0.0);
  EXPECT_EQ(result->samplePeak, 1.0);
}

TEST_F(ReaderTest, TinyFileDeclaringAHugeRate) {
  const auto result =
      wav(riff(fmt_chunk(1, 2, 4294967295u, 16, 4) + chunk_le("data", pcm16_le(stereo_tone(100)))));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->sampleRate, 4294967295u);
  EXPECT_EQ(result->sampleFrames, 100u);
  EXPECT_EQ(result->truePeakOversamplingFactor, 1);
}

TEST(FileReader, ExactReadsAcrossTheBufferAndAtTheEnd) {
  TempFolder folder;
  std::string bytes(pcm::FileReader::kBufferBytes * 2 + 10, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  const auto path = folder.write("data.bin", bytes);
  auto file = pcm::FileReader::open(path);
  ASSERT_TRUE(file.has_value());
  std::vector<std::byte> out(pcm::FileReader::kBufferBytes + 3);
  file->seek(5);
  ASSERT_TRUE(file->read_exact(out).has_value());
  EXPECT_EQ(std::memcmp(out.data(), bytes.data() + 5, out.size()), 0);
  EXPECT_EQ(file->position(), 5 + out.size());
  file->seek(bytes.size() - 2);
  std::vector<std::byte> tail(4);
  const auto end = file->read_exact(tail);
  ASSERT_FALSE(end.has_value());
  EXPECT_EQ(end.error(), pcm::PcmError::corrupted("Unexpected end of file."));
  EXPECT_FALSE(pcm::FileReader::open(folder.path() / "missing").has_value());
}

struct NoBlocks final : FlacBlockHandler {
  bool on_stream_info(const FlacStreamInfo&) override { return true; }
  bool on_block(const std::int32_t* const*, std::uint32_t, std::uint32_t) override { return true; }
};

// A path checked as a regular file can hold a FIFO by the time it is opened. Every reader opens without
// waiting and refuses a handle that is not a regular file; before, the open of a FIFO without a writer
// blocked the worker for good (the alarm ends such a regression instead of the test run's timeout).
TEST(FileReader, OpensOnlyRegularFilesAndNeverWaits) {
  TempFolder folder;
  const std::string fifo = (folder.path() / "swapped.wav").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(30);
  for (const std::string& path : {fifo, folder.path().string()}) {
    SCOPED_TRACE(path);
    const auto opened = pcm::FileReader::open(path);
    ASSERT_FALSE(opened.has_value());
    EXPECT_TRUE(opened.error().not_regular);
    const auto analysed = analyze_wav_stream(path, 44, std::make_shared<std::atomic<bool>>(false), {});
    ASSERT_FALSE(analysed.has_value());
    EXPECT_EQ(analysed.error(), AnalysisError::not_a_file(path));
    NoBlocks handler;
    const FlacReadOutcome flac = read_flac_file(path, handler);
    EXPECT_EQ(flac.end, FlacReadEnd::DecoderError);
    EXPECT_EQ(flac.decoder_error, "FLAC file could not be opened.");
    const auto mp3 = drive_mp3_decoder(path);
    ASSERT_FALSE(mp3.has_value());
    EXPECT_EQ(mp3.error(), (Mp3DecodeError{Mp3DecodeErrorKind::Io, "the path is not a regular file"}));
  }
  ::alarm(0);
  const auto missing = pcm::FileReader::open(folder.path() / "missing");
  ASSERT_FALSE(missing.has_value());
  EXPECT_FALSE(missing.error().not_regular);
  EXPECT_EQ(missing.error().error, std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace sonvira::audio
