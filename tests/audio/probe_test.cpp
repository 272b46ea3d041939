// The header probe: the facts of each format's header and every failure text, on small crafted files.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

#include "audio/analysis/analysis.h"
#include "audio/audio_files.h"
#include "audio/decode/decode_audio_file.h"
#include "audio/decode/probe.h"
#include "audio/flac_encode.h"

namespace sonvira::audio {
namespace {

using namespace testing;

// The marker and one STREAMINFO block whose bytes 10..17 carry rate, channels, bits and total samples.
std::string flac_header(std::uint32_t rate, unsigned channels, unsigned bits, std::uint64_t total,
                        unsigned first_type = 0, bool first_last = true) {
  std::string info(34, '\0');
  const std::uint64_t x = (static_cast<std::uint64_t>(rate) << 44) |
                          (static_cast<std::uint64_t>(channels - 1) << 41) |
                          (static_cast<std::uint64_t>(bits - 1) << 36) | total;
  for (int i = 0; i < 8; ++i) info[10 + i] = static_cast<char>((x >> (56 - 8 * i)) & 0xFF);
  std::string out = "fLaC";
  out.push_back(static_cast<char>((first_last ? 0x80 : 0) | first_type));
  out += std::string("\x00\x00\x22", 3);
  return out + info;
}

TEST(Probe, HeaderFactsByFormat) {
  TempFolder folder;
  const std::string flac_path = (folder.path() / "enc.flac").string();
  ASSERT_TRUE(encode_flac(flac_path, std::vector<std::int32_t>(2 * 4410, 0), 2, 24, 44100));
  struct Case {
    std::string path;
    std::string codec;
    std::optional<double> duration;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint32_t> rate;
    std::optional<std::uint16_t> channels;
    std::optional<std::uint16_t> bits;
    std::string label;
  };
  const std::vector<Case> cases = {
      {folder.write("Empty.WAV", riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", ""))), "PCM integer", 0.0,
       0, 44100, 2, 16, "WAV"},
      {folder.write("late.wav", riff(chunk_le("data", std::string(8000, '\0')) + chunk_le("LIST", "odd") +
                                     fmt_chunk(3, 1, 8000, 32))),
       "IEEE float", 0.25, 2000, 8000, 1, 32, "WAV"},
      // Any bit depth passes the probe.
      {folder.write("odd.wav", riff(fmt_chunk(1, 1, 8000, 12, 2) + chunk_le("data", std::string(16, '\0')))),
       "PCM integer", 0.001, 8, 8000, 1, 12, "WAV"},
      {folder.write("no-ssnd.aiff", form("AIFF", chunk_be("COMM", comm_body(2, 88200, 24, 44100)))),
       "PCM big-endian", 2.0, 88200, 44100, 2, 24, "AIFF"},
      {folder.write("sowt.aif",
                    form("AIFC", chunk_be("COMM", comm_body(1, 48000, 16, 48000, std::string("sowt"))))),
       "PCM little-endian", 1.0, 48000, 48000, 1, 16, "AIFF"},
      {flac_path, "FLAC", 0.1, 4410, 44100, 2, 24, "FLAC"},
      {folder.write("unknown.flac", flac_header(48000, 1, 16, 0)), "FLAC", std::nullopt, std::nullopt, 48000,
       1, 16, "FLAC"},
      {fixture("cbr_stereo_44k.mp3"), "MP3 (128 kbps)", 14976.0 / 44100, 14976, 44100, 2, std::nullopt,
       "MP3"},
      {fixture("mono_22k.mp3"), "MP3 (32 kbps)", 10368.0 / 22050, 10368, 22050, 1, std::nullopt, "MP3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto info = probe_audio_file(c.path);
    ASSERT_TRUE(info.has_value()) << probe_error_message(info.error());
    EXPECT_EQ(info->path, c.path);
    EXPECT_EQ(info->fileName, std::filesystem::path(c.path).filename().string());
    EXPECT_EQ(info->formatLabel, c.label);
    EXPECT_EQ(info->codec, c.codec);
    EXPECT_EQ(info->fileSizeBytes, std::filesystem::file_size(c.path));
    ASSERT_EQ(info->durationSeconds.has_value(), c.duration.has_value());
    if (c.duration) {
      EXPECT_NEAR(*info->durationSeconds, *c.duration, 1e-12);
    }
    EXPECT_EQ(info->sampleFrames, c.frames);
    EXPECT_EQ(info->sampleRate, c.rate);
    EXPECT_EQ(info->channels, c.channels);
    EXPECT_EQ(info->bitDepth, c.bits);
  }
}

TEST(Probe, RecordAsCompactJson) {
  TempFolder folder;
  const std::string path = folder.write("Mix.WAV", riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", "")));
  const auto info = probe_audio_file("  " + path + "\t");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(
      codec::serialize_audio_file_info(*info),
      "{\"path\":\"" + path +
          "\",\"fileName\":\"Mix.WAV\",\"extension\":\"wav\",\"format\":\"wav\",\"formatLabel\":\"WAV\","
          "\"codec\":\"PCM integer\",\"fileSizeBytes\":44,\"durationSeconds\":0.0,\"sampleRate\":44100,"
          "\"channels\":2,\"bitDepth\":16,\"sampleFrames\":0}");
  const auto mp3 = probe_audio_file(fixture("vbr_stereo_44k.mp3"));
  ASSERT_TRUE(mp3.has_value());
  EXPECT_NE(codec::serialize_audio_file_info(*mp3).find("\"format\":\"mp3\""), std::string::npos);
  EXPECT_NE(codec::serialize_audio_file_info(*mp3).find("\"bitDepth\":null"), std::string::npos);
  const codec::HistoryAudioFileInfo stored = codec::history_audio_file_info(*mp3);
  EXPECT_EQ(stored.format, "mp3");
  EXPECT_EQ(stored.sampleFrames, mp3->sampleFrames);
}

TEST(Probe, FailureTexts) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "x.wav");
  const std::string base = folder.path().string() + "/";
  struct Case {
    std::string name;
    std::optional<std::string> bytes;
    std::string text;
  };
  const std::string list = "Supported: wav, wave, aif, aiff, flac, mp3.";
  const std::vector<Case> cases = {
      {"song.ogg", std::nullopt, "Unsupported audio extension 'ogg'. " + list},
      {"SONG.OGG", std::string("x"), "Unsupported audio extension 'OGG'. " + list},
      {"nodot", std::string("x"), "Unsupported audio extension ''. " + list},
      {"enddot.", std::string("x"), "Unsupported audio extension ''. " + list},
      {"x.WAV.missing.wav", std::nullopt,
       "Audio file is unavailable or was moved: " + base + "x.WAV.missing.wav"},
      {"x.wav", std::nullopt, "Path is not a file: " + base + "x.wav"},
      {"short.wav", std::string(11, '\0'), "Audio file is corrupted: WAV header is too short."},
      {"head.wav", "RIFF" + le32(4) + "AVI ", "Audio file is corrupted: Expected RIFF/WAVE header."},
      // RF64, the form of WAV files past 4 GB, is not read.
      {"rf64.wav",
       "RF64" + le32(0xFFFFFFFF) + "WAVE" + chunk_le("ds64", std::string(28, '\0')) +
           riff(fmt_chunk(1, 2, 44100, 16)).substr(12),
       "Audio file is corrupted: Expected RIFF/WAVE header."},
      {"beyond.wav", riff("fmt " + le32(100) + std::string(16, '\0')),
       "Audio file is corrupted: WAV chunk extends beyond file size."},
      {"shortfmt.wav", riff(chunk_le("fmt ", std::string(12, '\0'))),
       "Audio file is corrupted: WAV fmt chunk is too short."},
      {"zero.wav", riff(fmt_chunk(1, 0, 8000, 16) + chunk_le("data", "")),
       "Audio file is corrupted: WAV fmt chunk contains zero audio parameters."},
      {"ext.wav", riff(fmt_chunk(65534, 2, 8000, 16) + chunk_le("data", "")),
       "Unsupported audio data: WAV format code 65534 is not supported in this stage."},
      {"nofmt.wav", riff(chunk_le("LIST", "abc")), "Audio file is corrupted: WAV fmt chunk was not found."},
      {"nodata.wav", riff(fmt_chunk(1, 1, 8000, 16)),
       "Audio file is corrupted: WAV data chunk was not found."},
      {"short.aif", std::string(8, 'F'), "Audio file is corrupted: AIFF header is too short."},
      {"head.aiff", form("8SVX", ""), "Audio file is corrupted: Expected FORM/AIFF or FORM/AIFC header."},
      {"beyond.aiff", form("AIFF", "COMM" + be32(50) + std::string(18, '\0')),
       "Audio file is corrupted: AIFF chunk extends beyond file size."},
      {"shortcomm.aiff", form("AIFF", chunk_be("COMM", std::string(16, '\0'))),
       "Audio file is corrupted: AIFF COMM chunk is too short."},
      {"nocomp.aif", form("AIFC", chunk_be("COMM", comm_body(1, 0, 16, 8000))),
       "Audio file is corrupted: AIFC COMM chunk has no compression type."},
      {"ulaw.aif", form("AIFC", chunk_be("COMM", comm_body(1, 0, 16, 8000, std::string("ulaw")))),
       "Unsupported audio data: AIFC compression 'ulaw' is not supported in this stage."},
      {"signrate.aiff",
       form("AIFF",
            chunk_be("COMM", be16(1) + be32(0) + be16(16) + std::string("\xC0\x0E\xAC\x44\0\0\0\0\0\0", 10))),
       "Audio file is corrupted: AIFF sample rate is invalid."},
      {"hugerate.aiff",
       form("AIFF",
            chunk_be("COMM", be16(1) + be32(0) + be16(16) + std::string("\x7F\xFE\x80\0\0\0\0\0\0\0", 10))),
       "Audio file is corrupted: AIFF sample rate is outside supported range."},
      {"zerobits.aiff", form("AIFF", chunk_be("COMM", comm_body(1, 0, 0, 8000))),
       "Audio file is corrupted: AIFF COMM chunk contains zero audio parameters."},
      {"nocomm.aiff", form("AIFF", chunk_be("SSND", ssnd_body(""))),
       "Audio file is corrupted: AIFF COMM chunk was not found."},
      {"short.flac", std::string(41, 'f'), "Audio file is corrupted: FLAC file is too short."},
      {"marker.flac", std::string(42, 'f'), "Audio file is corrupted: Expected FLAC stream marker."},
      {"pad.flac", flac_header(44100, 2, 16, 0, 1, true),
       "Audio file is corrupted: FLAC STREAMINFO block was not found."},
      {"beyond.flac", "fLaC" + std::string("\x80\x00\x01\x00", 4) + std::string(34, '\0'),
       "Audio file is corrupted: FLAC metadata block extends beyond file size."},
      {"length.flac", "fLaC" + std::string("\x80\x00\x00\x20", 4) + std::string(34, '\0'),
       "Audio file is corrupted: FLAC STREAMINFO block has invalid length."},
      {"zerorate.flac", flac_header(0, 2, 16, 0),
       "Audio file is corrupted: FLAC STREAMINFO sample rate is zero."},
      {"empty.mp3", std::string(), "Audio file is corrupted: MP3 file is empty."},
      {"text.mp3", std::string(5000, 'z'), "Audio file is corrupted: No decodable MP3 frames were found."},
  };
  EXPECT_EQ(probe_error_message(*std::optional<AudioProbeError>(probe_audio_file("   ").error())),
            "Path is empty.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes) folder.write(c.name, *c.bytes);
    const auto info = probe_audio_file(base + c.name);
    ASSERT_FALSE(info.has_value());
    EXPECT_EQ(probe_error_message(info.error()), c.text);
  }
  const auto change = probe_audio_file(fixture("rate_change.mp3"));
  ASSERT_FALSE(change.has_value());
  EXPECT_EQ(probe_error_message(change.error()),
            "Unsupported audio data: MP3 files with sample-rate or channel-count changes are not supported.");
  EXPECT_EQ(probe_error_message({AudioProbeErrorKind::Io, "Permission denied"}),
            "Audio file I/O error: Permission denied");
}

// The probe reads the chunk list and the stream the decoders read, so inspecting a file and analysing it
// tell the same frames, or the same refusal: every data chunk of a WAV counts, an AIFF holds the frames its
// sound data holds when that is less than COMM states, an MP3 cut short of its Info header is a file that
// ended early, and a FLAC stream behind an ID3v2 tag is described as the decoder reads it.
TEST(Probe, TellsWhatTheAnalysisReads) {
  TempFolder folder;
  const std::vector<std::int16_t> tone = test_signal_16(3000, 2, 8000);
  const std::string half(reinterpret_cast<const char*>(tone.data()), tone.size());  // 1500 frames
  std::string flac;
  {
    const std::string plain = folder.write("plain.flac", "");
    ASSERT_TRUE(encode_flac(plain, std::vector<std::int32_t>(tone.begin(), tone.end()), 2, 16, 8000));
    flac = file_bytes(plain);
  }
  const std::string id3 = std::string("ID3\x04\x00\x00\x00\x00\x02\x00", 10) + std::string(256, '\0');
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<std::uint64_t> frames;  // none: refused
  };
  const std::vector<Case> cases = {
      {"two-data.wav",
       riff(fmt_chunk(1, 2, 8000, 16) + chunk_le("data", half) + chunk_le("LIST", "info") +
            chunk_le("data", half)),
       3000},
      {"short-ssnd.aiff",
       form("AIFF", chunk_be("COMM", comm_body(2, 9000, 16, 8000)) + chunk_be("SSND", ssnd_body(half))),
       1500},
      {"tagged.flac", id3 + flac, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.name, c.bytes);
    const auto info = probe_audio_file(path);
    const auto analysed = run_audio_analysis(path, std::make_shared<std::atomic<bool>>(false), {}, 0);
    ASSERT_TRUE(info.has_value()) << probe_error_message(info.error());
    ASSERT_TRUE(analysed.has_value()) << analysed.error().message();
    EXPECT_EQ(info->sampleFrames, c.frames);
    EXPECT_EQ(analysed->sampleFrames, c.frames);
    EXPECT_EQ(info->durationSeconds, static_cast<double>(*c.frames) / 8000);
  }
  const auto cut = probe_audio_file(fixture("truncated.mp3"));
  const auto cut_analysed =
      run_audio_analysis(fixture("truncated.mp3"), std::make_shared<std::atomic<bool>>(false), {});
  ASSERT_FALSE(cut.has_value());
  ASSERT_FALSE(cut_analysed.has_value());
  EXPECT_EQ(probe_error_message(cut.error()), "Audio file is corrupted: Unexpected end of file.");
  EXPECT_EQ(cut_analysed.error().message(), "Audio file is corrupted: Unexpected end of file.");
}

// The verdict of the three roads on a file: the probe, the analysis (on one thread and with decoding
// ahead) and the whole-file decode of the playback slot. An empty error: all take it, with the same length.
struct Verdict {
  std::string name;
  std::string bytes;
  std::string error;  // empty: taken whole
};

void expect_roads_agree(TempFolder& folder, const std::vector<Verdict>& cases) {
  for (const Verdict& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.name, c.bytes);
    const auto info = probe_audio_file(path);
    const auto decoded = decode_audio_file(path);
    if (c.error.empty()) {
      ASSERT_TRUE(info.has_value()) << probe_error_message(info.error());
      ASSERT_TRUE(decoded.has_value()) << decoded.error().message();
    } else {
      ASSERT_FALSE(info.has_value());
      EXPECT_EQ(probe_error_message(info.error()), "Audio file is corrupted: " + c.error);
      ASSERT_FALSE(decoded.has_value());
      EXPECT_EQ(decoded.error().message(), "Audio file is corrupted: " + c.error);
    }
    for (const unsigned workers : {0u, 6u}) {
      SCOPED_TRACE(workers);
      const auto analysed = run_audio_analysis(path, std::make_shared<std::atomic<bool>>(false), {}, workers);
      if (c.error.empty()) {
        ASSERT_TRUE(analysed.has_value()) << analysed.error().message();
        if (info->sampleFrames) {
          EXPECT_EQ(info->sampleFrames, analysed->sampleFrames);
        }
        EXPECT_EQ(analysed->sampleFrames, decoded->samples.size() / decoded->channels);
        continue;
      }
      ASSERT_FALSE(analysed.has_value());
      EXPECT_EQ(analysed.error().message(), "Audio file is corrupted: " + c.error);
    }
  }
}

// The cuts of a FLAC stream that states its length, each refused with the text of a file that ends early
// or of the damaged frame it ends in: at a frame boundary, inside a frame's header or body, right after
// the metadata or one byte short. `frame(n)` is where the n-th frame starts; the stream has 45 or more.
std::vector<Verdict> cuts_of(const std::string& prefix, const std::string& bytes,
                             const std::function<std::size_t(int)>& frame) {
  const std::string ended = "Unexpected end of file.";
  const std::string lost = "FLAC audio data is damaged or cut off: the decoder lost track of its frames.";
  return {
      {prefix + "-whole.flac", bytes, ""},
      {prefix + "-after-metadata.flac", bytes.substr(0, frame(1)), ended},
      {prefix + "-in-first-sync.flac", bytes.substr(0, frame(1) + 1), ended},
      {prefix + "-in-first-frame.flac", bytes.substr(0, frame(1) + 100), lost},
      {prefix + "-at-frame.flac", bytes.substr(0, frame(30)), ended},
      {prefix + "-in-frame-header.flac", bytes.substr(0, frame(30) + 3), ended},
      {prefix + "-in-frame.flac", bytes.substr(0, frame(30) + 700), lost},
      {prefix + "-at-last-frame.flac", bytes.substr(0, frame(44)), ended},
      {prefix + "-one-byte-short.flac", bytes.substr(0, bytes.size() - 1), lost},
  };
}

// Where the n-th frame of a stream of fixed-size blocks made by libFLAC starts: frames begin with the sync
// code 0xFFF8.
std::function<std::size_t(int)> fixed_frames(const std::string& bytes) {
  return [&bytes](int n) {
    int found = 0;
    for (std::size_t i = 42; i + 1 < bytes.size(); ++i) {
      if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xF8 &&
          ++found == n) {
        return i;
      }
    }
    ADD_FAILURE() << "fewer than " << n << " frames";
    return bytes.size();
  };
}

// The STREAMINFO's smallest block size (the first two bytes of its body) set to `frames`.
std::string with_smallest_block(std::string bytes, std::uint16_t frames) {
  bytes[8] = static_cast<char>(frames >> 8);
  bytes[9] = static_cast<char>(frames & 0xFF);
  return bytes;
}

// A FLAC stream that states its length and is cut short (a partial download) is refused by the probe with
// the text the analysis gives; the probe decodes only the last frames, so the cuts late in the file are
// found from a few frames before the end. With no frame size stated the probe bounds the frames itself. A
// stream that states no length is described as before.
TEST(Probe, AFlacCutShortIsRefusedAsTheAnalysisRefusesIt) {
  TempFolder folder;
  const std::vector<std::int16_t> tone = test_signal_16(44100, 2, 44100);  // 44 blocks of 1024 frames
  const std::vector<std::int32_t> samples(tone.begin(), tone.end());
  const auto encoded = [&](const std::string& name, bool state_total) {
    const std::string path = (folder.path() / name).string();
    EXPECT_TRUE(encode_flac(path, samples, 2, 16, 44100, state_total));
    return file_bytes(path);
  };
  const std::string stated = encoded("stated.flac", true);
  const std::string unstated = encoded("unstated.flac", false);
  // The STREAMINFO's largest frame size (bytes 7..9 of its body) cleared: "not known".
  std::string unsized = stated;
  unsized.replace(15, 3, std::string(3, '\0'));
  std::vector<Verdict> cases = {
      {"unstated-at-frame.flac", unstated.substr(0, fixed_frames(unstated)(30)), ""}};
  for (const auto& [prefix, bytes] :
       {std::pair{"stated", &stated}, std::pair{"unsized", &std::as_const(unsized)}}) {
    for (Verdict& cut : cuts_of(prefix, *bytes, fixed_frames(*bytes))) cases.push_back(std::move(cut));
  }
  expect_roads_agree(folder, cases);
}

// The STREAMINFO's sample rate, channel count and sample size (bytes 10..13 of its body) replaced.
std::string with_layout(std::string bytes, std::uint32_t rate, unsigned channels, unsigned bits) {
  const std::uint64_t total =
      (static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[21]) & 0x0F) << 32) |
      (static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[22])) << 24) |
      (static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[23])) << 16) |
      (static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[24])) << 8) |
      static_cast<unsigned char>(bytes[25]);
  const std::uint64_t x = (std::uint64_t{rate} << 44) | (std::uint64_t{channels - 1} << 41) |
                          (std::uint64_t{bits - 1} << 36) | total;
  for (int i = 0; i < 8; ++i) bytes[18 + i] = static_cast<char>((x >> (56 - 8 * i)) & 0xFF);
  return bytes;
}

// A STREAMINFO that its frames contradict (one flipped byte can say 7 channels, or another rate) is refused
// on every road that reads the frames, with a text that says what the header and the frames hold: read as
// the header says, the samples would give a wrong length, wrong levels or none.
TEST(Probe, AFlacWhoseFramesContradictItsHeaderIsRefused) {
  TempFolder folder;
  const std::vector<std::int16_t> tone = test_signal_16(44100, 2, 44100);
  const std::string path = (folder.path() / "stereo.flac").string();
  ASSERT_TRUE(encode_flac(path, std::vector<std::int32_t>(tone.begin(), tone.end()), 2, 16, 44100));
  const std::string stereo = file_bytes(path);
  const auto refusal = [](unsigned channels, std::uint32_t rate, unsigned bits) {
    return fmt::format(
        "FLAC header and audio disagree: the header states {} channels at {} Hz and {} bits, the audio "
        "frames hold 2 channels at 44100 Hz and 16 bits.",
        channels, rate, bits);
  };
  expect_roads_agree(folder,
                     {
                         {"same.flac", with_layout(stereo, 44100, 2, 16), ""},
                         {"seven.flac", with_layout(stereo, 44100, 7, 16), refusal(7, 44100, 16)},
                         {"mono.flac", with_layout(stereo, 44100, 1, 16), refusal(1, 44100, 16)},
                         {"rate-low.flac", with_layout(stereo, 41908, 2, 16), refusal(2, 41908, 16)},
                         {"rate-high.flac", with_layout(stereo, 1006660, 2, 16), refusal(2, 1006660, 16)},
                         {"bits.flac", with_layout(stereo, 44100, 2, 24), refusal(2, 44100, 24)},
                     });
}

// A stream whose STREAMINFO states a smallest block below its largest (allowed, and written by encoders that
// vary their block sizes or count the short last block) is checked to its end from the frames themselves:
// whole, it is taken, whether its length is a whole number of blocks or not; cut, it is refused at every cut
// as the decoders refuse it. So is a stream whose blocks do vary in size, which numbers its frames by their
// first sample.
TEST(Probe, AFlacOfVaryingBlockSizesIsCheckedToItsEndFromItsFrames) {
  TempFolder folder;
  const std::vector<std::int16_t> tone = test_signal_16(44100, 2, 44100);
  const std::vector<std::int16_t> whole_blocks(tone.begin(), tone.begin() + 2 * 4096 * 10);
  const auto encoded = [&](const std::string& name, const std::vector<std::int16_t>& signal, unsigned block) {
    const std::string path = (folder.path() / name).string();
    EXPECT_TRUE(encode_flac(path, std::vector<std::int32_t>(signal.begin(), signal.end()), 2, 16, 44100, true,
                            block));
    return with_smallest_block(file_bytes(path), 16);
  };
  const std::string smallest = encoded("smallest.flac", tone, 1024);
  const FlacBytes varying = variable_block_flac(tone, 2, 44100, {256, 16, 512, 576, 1024, 192});
  ASSERT_GE(varying.frame_starts.size(), 45u);
  std::vector<Verdict> cases = {
      {"smallest-4096.flac", encoded("tone-4096.flac", tone, 4096), ""},
      {"smallest-4096-whole-blocks.flac", encoded("whole-4096.flac", whole_blocks, 4096), ""},
  };
  for (Verdict& cut : cuts_of("smallest", smallest, fixed_frames(smallest))) cases.push_back(std::move(cut));
  const auto varying_frame = [&](int n) { return varying.frame_starts[static_cast<std::size_t>(n - 1)]; };
  for (Verdict& cut : cuts_of("varying", varying.bytes, varying_frame)) cases.push_back(std::move(cut));
  expect_roads_agree(folder, cases);
  const auto info = probe_audio_file(folder.write("v.flac", varying.bytes));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->sampleFrames, 44100u);
}

}  // namespace
}  // namespace sonvira::audio
