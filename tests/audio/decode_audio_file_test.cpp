// The whole-file decoder: path checks, each format's reader and every failure text it words itself.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "audio/analysis/analysis.h"
#include "audio/audio_files.h"
#include "audio/decode/decode_audio_file.h"
#include "audio/decode/probe.h"
#include "audio/flac_encode.h"
#include "audio/meter/spectrum.h"
#include "audio/mp3/decode.h"
#include "audio/playback/runtime.h"

namespace sonvira::audio {
namespace {

using namespace testing;

std::string wav16(const std::vector<std::int16_t>& samples, std::uint16_t channels = 1) {
  return riff(fmt_chunk(1, channels, 8000, 16) + chunk_le("data", pcm16_le(samples)));
}

TEST(DecodeAudioFile, FailureTexts) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "dir.wav");
  const std::string wav_ok = wav16({1, 2, 3, 4});
  struct Case {
    std::string path;  // relative to the folder unless it starts with a blank
    std::optional<std::string> bytes;
    std::string text;
  };
  const std::string base = folder.path().string() + "/";
  const std::vector<Case> cases = {
      {"   ", std::nullopt, "Path is empty."},
      {"take.aifc", std::string("FORM"),
       "Unsupported audio extension 'aifc'. Supported: wav, wave, aif, aiff, flac, mp3."},
      {"noext", std::string("x"),
       "Unsupported audio extension ''. Supported: wav, wave, aif, aiff, flac, mp3."},
      {"gone.ogg", std::nullopt,
       "Unsupported audio extension 'ogg'. Supported: wav, wave, aif, aiff, flac, mp3."},
      {"gone.mp3", std::nullopt, "Audio file is unavailable or was moved: " + base + "gone.mp3"},
      {"dir.wav", std::nullopt, "Path is not a file: " + base + "dir.wav"},
      {"short.wav", std::string(11, 'R'), "Audio file is corrupted: WAV header is too short."},
      {"header.wav", "RIFX" + le32(4) + "WAVE", "Audio file is corrupted: Expected RIFF/WAVE header."},
      {"rf64.wav", "RF64" + le32(0xFFFFFFFF) + "WAVE" + chunk_le("ds64", std::string(28, '\0')),
       "Audio file is corrupted: Expected RIFF/WAVE header."},
      {"beyond.wav", riff(fmt_chunk(1, 1, 8000, 16) + "data" + le32(1000) + "abcd"),
       "Audio file is corrupted: WAV chunk extends beyond file size."},
      {"nofmt.wav", riff(chunk_le("data", "abcd")), "Audio file is corrupted: WAV fmt chunk was not found."},
      {"nodata.wav", riff(fmt_chunk(1, 1, 8000, 16)),
       "Audio file is corrupted: WAV data chunk was not found."},
      {"shortfmt.wav", riff(chunk_le("fmt ", std::string(14, '\0'))),
       "Audio file is corrupted: WAV fmt chunk is too short."},
      {"ext.wav", riff(fmt_chunk(65534, 2, 8000, 16) + chunk_le("data", "")),
       "Unsupported audio data: WAV format code 65534 is not supported in this stage."},
      {"nine.wav", riff(fmt_chunk(1, 9, 8000, 16) + chunk_le("data", "")),
       "Unsupported audio data: Channel count 9 is not supported in this stage."},
      {"zero.wav", riff(fmt_chunk(1, 2, 8000, 16, 0) + chunk_le("data", "")),
       "Audio file is corrupted: Audio header contains zero audio parameters."},
      {"pcm12.wav", riff(fmt_chunk(1, 1, 8000, 12, 2) + chunk_le("data", "")),
       "Unsupported audio data: WAV PCM bit depth 12 is not supported."},
      {"float16.wav", riff(fmt_chunk(3, 1, 8000, 16) + chunk_le("data", "")),
       "Unsupported audio data: WAV float bit depth 16 is not supported."},
      {"align.wav", riff(fmt_chunk(1, 2, 8000, 16, 2) + chunk_le("data", "abcd")),
       "Audio file is corrupted: WAV block align 2 is smaller than one frame of 4 bytes."},
      {"short.aiff", "FORM" + be32(0), "Audio file is corrupted: AIFF header is too short."},
      {"type.aif", form("WAVE", ""), "Audio file is corrupted: Expected FORM/AIFF or FORM/AIFC header."},
      {"pcm8.aiff",
       form("AIFF", chunk_be("COMM", comm_body(1, 2, 8, 8000)) + chunk_be("SSND", ssnd_body("ab"))),
       "Unsupported audio data: PCM bit depth 8 is not supported."},
      {"fl32.aif", form("AIFC", chunk_be("COMM", comm_body(1, 0, 32, 8000, std::string("fl32")))),
       "Unsupported audio data: AIFC compression 'fl32' is not supported in this stage."},
      {"nossnd.aiff", form("AIFF", chunk_be("COMM", comm_body(1, 0, 16, 8000))),
       "Audio file is corrupted: AIFF SSND chunk was not found."},
      {"nocomm.aiff", form("AIFF", chunk_be("SSND", ssnd_body(""))),
       "Audio file is corrupted: AIFF COMM chunk was not found."},
      {"offset.aiff",
       form("AIFF", chunk_be("COMM", comm_body(1, 0, 16, 8000)) + chunk_be("SSND", be32(9) + be32(0) + "x")),
       "Audio file is corrupted: AIFF SSND offset exceeds chunk size."},
      {"rate.aiff",
       form("AIFF",
            chunk_be("COMM", be16(1) + be32(0) + be16(16) + std::string("\xC0\x0E\xAC\x44\0\0\0\0\0\0", 10))),
       "Audio file is corrupted: AIFF sample rate is invalid."},
      {"empty.mp3", std::string(), "Audio file is corrupted: MP3 file is empty."},
      {"text.mp3", std::string(2000, 't'), "Audio file is corrupted: No decodable MP3 frames were found."},
      {"noise.flac", std::string(100, '\x5A'), "Audio file is corrupted: Expected FLAC stream marker."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const bool blank = c.path.find_first_not_of(' ') == std::string::npos;
    const std::string path = blank ? c.path : base + c.path;
    if (c.bytes) folder.write(c.path, *c.bytes);
    const auto decoded = decode_audio_file(path);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decode_error_message(decoded.error()), c.text);
  }
  const auto rate_change = decode_audio_file(fixture("rate_change.mp3"));
  ASSERT_FALSE(rate_change.has_value());
  EXPECT_EQ(decode_error_message(rate_change.error()),
            "Unsupported audio data: MP3 files with sample-rate or channel-count changes are not supported.");
}

TEST(DecodeAudioFile, WavValuesChunksAndPadding) {
  TempFolder folder;
  // 8-bit bytes 0, 128, 255; a float sample beyond full scale; two data chunks around a 7-byte LIST chunk.
  const auto eight = decode_audio_file(folder.write(
      "e.wav", riff(fmt_chunk(1, 1, 8000, 8) + chunk_le("data", std::string("\x00\x80\xFF", 3)))));
  ASSERT_TRUE(eight.has_value());
  EXPECT_EQ(eight->samples, (std::vector<float>{-1.0f, 0.0f, 0.9921875f}));

  std::string f32(4, '\0');
  const float big = 1.5f;
  std::memcpy(f32.data(), &big, 4);
  const auto floats =
      decode_audio_file(folder.write("f.wav", riff(fmt_chunk(3, 1, 8000, 32) + chunk_le("data", f32))));
  ASSERT_TRUE(floats.has_value());
  EXPECT_EQ(floats->samples, std::vector<float>{1.5f});

  const auto trimmed = decode_audio_file(
      "  " +
      folder.write("c.WAV", riff(chunk_le("data", pcm16_le({-32768})) + chunk_le("LIST", "1234567") +
                                 fmt_chunk(1, 1, 8000, 16) + chunk_le("data", pcm16_le({16384})))) +
      " ");
  ASSERT_TRUE(trimmed.has_value());
  EXPECT_EQ(trimmed->samples, (std::vector<float>{-1.0f, 0.5f}));
  EXPECT_EQ(trimmed->path, (folder.path() / "c.WAV").string());

  // A block align beyond the frame's samples is padding, stepped over.
  const auto padded = decode_audio_file(folder.write(
      "p.wav", riff(fmt_chunk(1, 1, 8000, 16, 4) + chunk_le("data", pcm16_le({100, 7777, 200, 7777})))));
  ASSERT_TRUE(padded.has_value());
  EXPECT_EQ(padded->samples, (std::vector<float>{100 / 32768.0f, 200 / 32768.0f}));
}

TEST(DecodeAudioFile, AiffByteOrdersAndFrameBounds) {
  TempFolder folder;
  const std::vector<std::int16_t> values{1000, -2000, 3000, -4000};
  const auto none = decode_audio_file(
      folder.write("n.aif", form("AIFC", chunk_be("COMM", comm_body(2, 2, 16, 44100, std::string("NONE"))) +
                                             chunk_be("SSND", ssnd_body(pcm16_be(values))))));
  const auto sowt = decode_audio_file(
      folder.write("s.aiff", form("AIFC", chunk_be("COMM", comm_body(2, 2, 16, 44100, std::string("sowt"))) +
                                              chunk_be("SSND", ssnd_body(pcm16_le(values))))));
  ASSERT_TRUE(none.has_value());
  ASSERT_TRUE(sowt.has_value());
  EXPECT_EQ(none->samples, sowt->samples);
  EXPECT_EQ(none->sample_rate, 44100u);
  // COMM claims more frames than SSND holds: only the held ones come out.
  const auto bounded = decode_audio_file(
      folder.write("b.aiff", form("AIFF", chunk_be("COMM", comm_body(2, 1000, 16, 44100)) +
                                              chunk_be("SSND", ssnd_body(pcm16_be(values))))));
  ASSERT_TRUE(bounded.has_value());
  EXPECT_EQ(bounded->samples.size(), 4u);
}

TEST(DecodeAudioFile, Mp3IsTheLoopsOutput) {
  const auto decoded = decode_audio_file(fixture("cbr_stereo_44k.mp3"));
  const auto loop = drive_mp3_decoder(fixture("cbr_stereo_44k.mp3"));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_TRUE(loop.has_value());
  EXPECT_EQ(decoded->samples, loop->samples);
  EXPECT_EQ(decoded->channels, 2);
  EXPECT_EQ(decoded->sample_rate, 44100u);
}

// An ID3v2.4 tag of `body` bytes (all padding), as a tagger puts in front of an MP3 or a FLAC stream.
std::string id3_tag(std::uint32_t body) {
  std::string out("ID3\x04\x00\x00", 6);
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<char>((body >> shift) & 0x7F));
  return out + std::string(body, '\0');
}

// The first bytes of a file decide whether it can be of the format its extension names: a file whose
// content plainly is another format is refused alike by the probe, the analysis, the whole-file decoder and
// a playback slot's load, with both formats named. (A WAV under .mp3 would otherwise be measured as noise:
// the MP3 decoder finds a false frame sync in its PCM bytes.)
TEST(AudioFileContent, AnotherFormatUnderAnExtensionIsRefusedOnEveryRoad) {
  TempFolder folder;
  const std::vector<std::int16_t> tone = test_signal_16(4410, 2, 44100);
  const std::string wav = riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", pcm16_le(tone)));
  const std::string aiff = form(
      "AIFF", chunk_be("COMM", comm_body(2, 4410, 16, 44100)) + chunk_be("SSND", ssnd_body(pcm16_be(tone))));
  const std::string flac_path = (folder.path() / "tone.flac").string();
  ASSERT_TRUE(encode_flac(flac_path, std::vector<std::int32_t>(tone.begin(), tone.end()), 2, 16, 44100));
  const std::string flac = file_bytes(flac_path);
  const std::string mp3 = file_bytes(fixture("cbr_stereo_44k.mp3"));
  struct Case {
    std::string name;
    std::string bytes;
    std::string holds, named;
  };
  const std::vector<Case> cases = {
      {"wav.mp3", wav, "WAV", "MP3"},
      {"aiff.mp3", aiff, "AIFF", "MP3"},
      {"aifc.mp3", form("AIFC", ""), "AIFF", "MP3"},
      {"flac.mp3", flac, "FLAC", "MP3"},
      {"tagged-flac.mp3", id3_tag(100) + flac, "FLAC", "MP3"},
      {"mp3.wav", mp3, "MP3", "WAV"},
      {"mp3.flac", mp3, "MP3", "FLAC"},
      {"mp3.aif", mp3, "MP3", "AIFF"},
      {"tagged-mp3.flac", id3_tag(300 * 1024) + mp3, "MP3", "FLAC"},
      {"flac.wav", flac, "FLAC", "WAV"},
      {"wav.aiff", wav, "WAV", "AIFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.name, c.bytes);
    const std::string refusal = "Unsupported audio data: The file holds " + c.holds + " audio, not " +
                                c.named + ": its content does not match its extension.";
    const auto probed = probe_audio_file(path);
    ASSERT_FALSE(probed.has_value());
    EXPECT_EQ(probe_error_message(probed.error()), refusal);
    const auto analysed = run_audio_analysis(path, std::make_shared<std::atomic<bool>>(false), {});
    ASSERT_FALSE(analysed.has_value());
    EXPECT_EQ(analysed.error().message(), refusal);
    const auto decoded = decode_audio_file(path);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decode_error_message(decoded.error()), refusal);
    const auto slot = decode_and_measure_slot_audio(path, 2);
    ASSERT_FALSE(slot.has_value());
    EXPECT_EQ(decode_error_message(slot.error()), refusal);
  }
}

// Behind an ID3v2 tag the content check tells what it finds, alike on every road: a WAV or AIFF header is
// refused as a header with data in front of it, a tag with nothing behind it as no audio, another format's
// stream as that format. Only the MP3 reader words a tag alone itself, as a stream without frames.
TEST(AudioFileContent, WhatLiesBehindATagIsToldAsFound) {
  TempFolder folder;
  const std::vector<std::int16_t> tone = test_signal_16(441, 2, 44100);
  const std::string wav = riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", pcm16_le(tone)));
  const std::string aiff = form(
      "AIFF", chunk_be("COMM", comm_body(2, 441, 16, 44100)) + chunk_be("SSND", ssnd_body(pcm16_be(tone))));
  const std::string behind = " header: audio behind a tag is read only from FLAC and MP3 files.";
  const std::string no_audio = "Unsupported audio data: The file holds an ID3 tag and no audio.";
  const struct {
    std::string name, bytes, text;
  } cases[] = {
      {"tagged.wav", id3_tag(64) + wav,
       "Unsupported audio data: The file holds an ID3 tag in front of its WAV" + behind},
      {"tagged.aiff", id3_tag(64) + aiff,
       "Unsupported audio data: The file holds an ID3 tag in front of its AIFF" + behind},
      {"tagged-wav.mp3", id3_tag(64) + wav,
       "Unsupported audio data: The file holds WAV audio, not MP3: its content does not match its "
       "extension."},
      {"tag.wav", id3_tag(64), no_audio},
      {"tag.aif", id3_tag(64), no_audio},
      {"tag.flac", id3_tag(64), no_audio},
      {"tag.mp3", id3_tag(64), "Audio file is corrupted: No decodable MP3 frames were found."},
      {"tagged-junk.wav", id3_tag(64) + std::string(100, 'j'),
       "Audio file is corrupted: Expected RIFF/WAVE header."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.name, c.bytes);
    const auto probed = probe_audio_file(path);
    ASSERT_FALSE(probed.has_value());
    EXPECT_EQ(probe_error_message(probed.error()), c.text);
    const auto analysed = run_audio_analysis(path, std::make_shared<std::atomic<bool>>(false), {});
    ASSERT_FALSE(analysed.has_value());
    EXPECT_EQ(analysed.error().message(), c.text);
    const auto decoded = decode_audio_file(path);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decode_error_message(decoded.error()), c.text);
  }
}

// What a file of the named format may start with is left to its reader: an MP3 with junk or a large ID3v2
// tag before its first frame, a FLAC stream behind an ID3v2 tag. Content of no known format keeps the
// reader's own text.
TEST(AudioFileContent, WhatAFormatMayStartWithIsLeftToItsReader) {
  TempFolder folder;
  const std::string mp3 = file_bytes(fixture("cbr_stereo_44k.mp3"));
  const auto plain = decode_audio_file(fixture("cbr_stereo_44k.mp3"));
  ASSERT_TRUE(plain.has_value());
  const std::vector<std::int16_t> tone = test_signal_16(4410, 2, 44100);
  const std::string flac_path = (folder.path() / "tone.flac").string();
  ASSERT_TRUE(encode_flac(flac_path, std::vector<std::int32_t>(tone.begin(), tone.end()), 2, 16, 44100));
  struct Case {
    std::string name;
    std::string bytes;
    std::size_t samples;
  };
  const std::vector<Case> cases = {
      {"junk-first.mp3", std::string(700, 'x') + mp3, plain->samples.size()},
      {"big-tag.mp3", id3_tag(2 * 1024 * 1024) + mp3, plain->samples.size()},
      {"tagged.flac", id3_tag(1000) + file_bytes(flac_path), tone.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.write(c.name, c.bytes);
    const auto probed = probe_audio_file(path);
    ASSERT_TRUE(probed.has_value()) << probe_error_message(probed.error());
    const auto analysed = run_audio_analysis(path, std::make_shared<std::atomic<bool>>(false), {});
    ASSERT_TRUE(analysed.has_value()) << analysed.error().message();
    const auto decoded = decode_audio_file(path);
    ASSERT_TRUE(decoded.has_value()) << decode_error_message(decoded.error());
    EXPECT_EQ(decoded->samples.size(), c.samples);
    EXPECT_EQ(probed->sampleFrames, c.samples / 2);
    EXPECT_EQ(analysed->sampleFrames, c.samples / 2);
  }
  const struct {
    std::string name, bytes, text;
  } others[] = {
      {"text.mp3", std::string(5000, 'z'), "Audio file is corrupted: No decodable MP3 frames were found."},
      {"image.mp3", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'p'),
       "Audio file is corrupted: No decodable MP3 frames were found."},
      {"image.wav", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'p'),
       "Audio file is corrupted: Expected RIFF/WAVE header."},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.name);
    const auto decoded = decode_audio_file(folder.write(other.name, other.bytes));
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decode_error_message(decoded.error()), other.text);
  }
}

// Files whose length is known only at the end are decoded into the buffer they are handed on in: the samples
// are the loop's, and the buffer holds little room beyond them (a few MiB, or an eighth). The second file
// changes its bytes per sample halfway (a constant, then a variable bitrate), so the first estimate of its
// length is off.
TEST(DecodeAudioFile, LongMp3FilesFillOneBufferOfAboutTheirSize) {
  TempFolder folder;
  const std::string cbr = file_bytes(fixture("cbr_stereo_44k.mp3"));
  const std::string vbr = file_bytes(fixture("vbr_stereo_44k.mp3"));
  std::string steady;
  std::string changing;
  for (int i = 0; i < 300; ++i) steady += cbr;
  for (int i = 0; i < 150; ++i) changing += cbr;
  for (int i = 0; i < 600; ++i) changing += vbr;
  for (const std::string& path :
       {folder.write("steady.mp3", steady), folder.write("changing.mp3", changing)}) {
    SCOPED_TRACE(path);
    const auto decoded = decode_audio_file(path);
    const auto loop = drive_mp3_decoder(path);
    ASSERT_TRUE(decoded.has_value()) << decode_error_message(decoded.error());
    ASSERT_TRUE(loop.has_value());
    ASSERT_GT(loop->samples.size(), std::size_t{8} << 20);  // long enough for the length to be projected
    EXPECT_TRUE(decoded->samples == loop->samples);
    EXPECT_LE(decoded->samples.capacity(),
              decoded->samples.size() + decoded->samples.size() / 8 + (1u << 20));
  }
}

// The room reserved past a long decode's samples is faulted in ahead of the decoder and given back at its
// end: no whole page of it is still held once the samples are handed on, so the buffer costs what its
// samples take, whatever was reserved for them.
TEST(DecodeAudioFile, RoomPastTheSamplesIsNotHeld) {
  TempFolder folder;
  const std::string cbr = file_bytes(fixture("cbr_stereo_44k.mp3"));
  std::string steady;
  for (int i = 0; i < 300; ++i) steady += cbr;
  const auto decoded = decode_audio_file(folder.write("steady.mp3", steady));
  ASSERT_TRUE(decoded.has_value()) << decode_error_message(decoded.error());
  const std::vector<float>& samples = decoded->samples;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto data = reinterpret_cast<std::uintptr_t>(samples.data());
  const std::uintptr_t first = (data + samples.size() * sizeof(float) + page - 1) & ~(page - 1);
  const std::uintptr_t last = (data + samples.capacity() * sizeof(float)) & ~(page - 1);
  ASSERT_GT(last, first + 16 * page) << "the decode reserved no room to speak of past its samples";
  std::vector<unsigned char> resident((last - first) / page);
  ASSERT_EQ(::mincore(reinterpret_cast<void*>(first), last - first, resident.data()), 0);
  const auto held = std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; });
  EXPECT_EQ(held, 0) << "of " << resident.size() << " pages past the samples";
}

// A FLAC stream's stated length sizes its buffer only when the file's bytes can hold that many samples: a
// stream that claims hundreds of GiB is still decoded as far as it goes and refused for ending early.
TEST(DecodeAudioFile, FlacStatedLengthIsCheckedAgainstTheFile) {
  TempFolder folder;
  std::vector<std::int32_t> samples(44100 * 2 * 3);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int32_t>((i * 7919) % 20000) - 10000;
  const std::string path = (folder.path() / "three-seconds.flac").string();
  ASSERT_TRUE(encode_flac(path, samples, 2, 16, 44100));
  const auto decoded = decode_audio_file(path);
  ASSERT_TRUE(decoded.has_value()) << decode_error_message(decoded.error());
  ASSERT_EQ(decoded->samples.size(), samples.size());
  EXPECT_EQ(decoded->samples[1], static_cast<float>(samples[1]) / 32768.0f);
  EXPECT_EQ(decoded->samples.capacity(), samples.size());  // the stated length, exactly

  // The stream information's 36-bit total frame count, in the 8 bytes from offset 18 of the file.
  std::string bytes = file_bytes(path);
  std::uint64_t field = 0;
  for (int i = 0; i < 8; ++i) field = field << 8 | static_cast<std::uint8_t>(bytes[18 + i]);
  field = (field & ~((std::uint64_t{1} << 36) - 1)) | (std::uint64_t{1} << 35);
  for (int i = 7; i >= 0; --i, field >>= 8) bytes[18 + i] = static_cast<char>(field & 0xFF);
  const auto claimed = decode_audio_file(folder.write("claims-days.flac", bytes));
  ASSERT_FALSE(claimed.has_value());
  EXPECT_EQ(decode_error_message(claimed.error()), "Audio file is corrupted: Unexpected end of file.");
}

#if !defined(__SANITIZE_ADDRESS__)
// A sample buffer that cannot be had is an error of the decode, not the end of the process. The file is a
// sparse 8-bit WAV whose data chunk really holds 1 GiB (4 GiB of floats); the child process decoding it may
// map no more than 2 GiB. (Address space limits and the address sanitizer's shadow memory do not mix.)
TEST(DecodeAudioFileDeathTest, AFailedReservationAnswersAnError) {
  TempFolder folder;
  const std::uint32_t data_bytes = 1u << 30;
  const std::string header = riff(fmt_chunk(1, 1, 8000, 8)) + "data" + le32(data_bytes);
  std::string bytes = header;
  bytes.replace(4, 4, le32(static_cast<std::uint32_t>(header.size() - 8 + data_bytes)));
  const std::string path = folder.write("huge.wav", bytes);
  std::filesystem::resize_file(path, header.size() + data_bytes);
  EXPECT_EXIT(
      {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 2ull << 30;
        ::setrlimit(RLIMIT_AS, &limit);
        const auto decoded = decode_audio_file(path);
        const bool refused =
            !decoded && decode_error_message(decoded.error()) ==
                            "Unsupported audio data: Audio file is too large to decode in memory.";
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

TEST(DecodeAudioFile, SpectrumComparisonDecodesThroughIt) {
  const auto flag = std::make_shared<std::atomic<bool>>(false);
  const auto compared = run_spectrum_comparison(ProgressTarget{}, fixture("cbr_stereo_44k.mp3"),
                                                fixture("vbr_stereo_44k.mp3"), flag);
  ASSERT_TRUE(compared.has_value()) << compared.error();
  const auto missing =
      run_spectrum_comparison(ProgressTarget{}, fixture("cbr_stereo_44k.mp3"), fixture("gone.wav"), flag);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "Audio file is unavailable or was moved: " + fixture("gone.wav"));
}

}  // namespace
}  // namespace sonvira::audio
