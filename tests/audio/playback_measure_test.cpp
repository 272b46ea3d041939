// A slot's audio decoded and measured in one pass gives what decoding and then measuring gives, for every
// format and however many threads measure beside the decoder (among them a FLAC stream of unknown length,
// whose buffer moves as it grows while the meter reads it), and the long-format decode joins its pieces
// without losing or moving a sample.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/audio_files.h"
#include "audio/decode/decode_audio_file.h"
#include "audio/flac_encode.h"
#include "audio/playback/runtime.h"
#include "audio/threads.h"

namespace sonvira::audio {
namespace {

using namespace testing;

// Encodes 16-bit samples, always marked as 44100 Hz, so signals passed in should be generated for
// that rate. With `state_total` false the file does not state its length. A failed encode is
// recorded, but the path is still returned.
std::string flac_of(const TempFolder& folder, const std::string& name,
                    const std::vector<std::int16_t>& samples, unsigned channels, bool state_total = true) {
  const std::string path = (folder.path() / name).string();
  EXPECT_TRUE(encode_flac(path, std::vector<std::int32_t>(samples.begin(), samples.end()), channels, 16,
                          44100, state_total));
  return path;
}

// Measurements must be identical, not just close. The fatal check leaves only this helper, so the
// calling loop goes on with its next case.
void expect_same_slot_audio(const MeasuredSlotAudio& got, const MeasuredSlotAudio& want,
                            const std::string& what) {
  EXPECT_EQ(got.path, want.path) << what;
  const SlotAudio& a = got.audio;
  const SlotAudio& b = want.audio;
  EXPECT_EQ(a.sample_rate, b.sample_rate) << what;
  EXPECT_EQ(a.channels, b.channels) << what;
  EXPECT_EQ(a.duration_seconds, b.duration_seconds) << what;
  EXPECT_EQ(a.integrated_lufs, b.integrated_lufs) << what;
  EXPECT_EQ(a.loudness_range_lu, b.loudness_range_lu) << what;
  EXPECT_EQ(a.stereo_correlation, b.stereo_correlation) << what;
  EXPECT_EQ(a.sample_peak, b.sample_peak) << what;
  EXPECT_EQ(a.rms_dbfs, b.rms_dbfs) << what;
  EXPECT_EQ(a.true_peak_dbtp, b.true_peak_dbtp) << what;
  ASSERT_TRUE(a.samples && b.samples) << what;
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole sample buffers.
  EXPECT_TRUE(*a.samples == *b.samples) << what;
}

TEST(SlotDecodeAndMeasure, GivesTheMeasurementOfDecodingThenMeasuring) {
  TempFolder folder;
  // The extra 77 frames keep the length from being a whole number of seconds: 264677 frames in
  // all.
  const std::size_t frames = 44100 * 6 + 77;
  const std::vector<std::int16_t> stereo = test_signal_16(frames, 2, 44100);
  const std::vector<std::int16_t> mono = test_signal_16(frames, 1, 44100);
  const std::string files[] = {
      folder.write("a.wav", riff(fmt_chunk(1, 2, 44100, 16) + chunk_le("data", pcm16_le(stereo)))),
      folder.write("m.aiff", form("AIFF", chunk_be("COMM", comm_body(1, static_cast<std::uint32_t>(frames),
                                                                     16, 44100)) +
                                              chunk_be("SSND", ssnd_body(pcm16_be(mono))))),
      flac_of(folder, "a.flac", stereo, 2),
      flac_of(folder, "unknown-length.flac", stereo, 2, false),
      repeated_mp3(folder, 10),
  };
  // Taken before the first decode, so that a worker left behind by any of the runs shows up in the
  // count at the end.
  const std::size_t before = thread_count();
  for (const std::string& path : files) {
    auto decoded = decode_audio_file(path);
    ASSERT_TRUE(decoded.has_value()) << path;
    const MeasuredSlotAudio want = measure_slot_audio(std::move(*decoded));
    // Without a loudness in the reference, the comparison could pass on two absent values and
    // prove little.
    ASSERT_TRUE(want.audio.integrated_lufs.has_value()) << path;
    // Zero workers covers the case with no helper thread at all; the result may not depend on the
    // number.
    for (const unsigned workers : {0u, 1u, 2u, 3u, 6u}) {
      auto got = decode_and_measure_slot_audio(path, workers);
      ASSERT_TRUE(got.has_value()) << path;
      expect_same_slot_audio(*got, want, path + " with " + std::to_string(workers) + " workers");
    }
  }
  EXPECT_LE(settled_thread_count(before), before);
}

// Twenty seconds of stereo are more than the first two pieces hold: every sample arrives once, in order.
TEST(SlotDecodeAndMeasure, LongFlacIsJoinedFromItsPiecesSampleForSample) {
  TempFolder folder;
  const std::vector<std::int16_t> samples = test_signal_16(44100 * 20, 2, 44100);
  const std::string path = flac_of(folder, "long.flac", samples, 2);
  const auto decoded = decode_audio_file(path);
  ASSERT_TRUE(decoded.has_value());
  // Must be fatal, since the loop below indexes the decoded samples by the source's length.
  ASSERT_EQ(decoded->samples.size(), samples.size());
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Dividing a 16-bit value by 32768 is exact in float (16384 gives 0.5), so plain inequality is
    // right. Mismatches are counted because a failed check for each of the 1,764,000 samples would
    // flood the output.
    mismatches += decoded->samples[i] != static_cast<float>(samples[i]) / 32768.0f ? 1 : 0;
  }
  EXPECT_EQ(mismatches, 0u);
}

// Workers may already be measuring when the decoder gives up. The error must be the same as from
// plain decoding, and the threads must be gone afterwards.
TEST(SlotDecodeAndMeasure, FailingDecodeGivesTheDecodersTextAndLeavesNoThread) {
  TempFolder folder;
  const std::string path = flac_of(folder, "damaged.flac", test_signal_16(44100 * 10, 2, 44100), 2);
  {
    // Opening for both reading and writing keeps the existing content; output mode alone would
    // truncate the file.
    std::fstream damage(path, std::ios::binary | std::ios::in | std::ios::out);
    // Damage in the middle leaves the start of the file intact, so the failure lies in the audio
    // and not in the header.
    damage.seekp(static_cast<std::streamoff>(std::filesystem::file_size(path) / 2));
    const std::string junk(4096, '\xA5');
    damage.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  const std::size_t before = thread_count();
  const auto whole = decode_audio_file(path);
  ASSERT_FALSE(whole.has_value());
  for (const unsigned workers : {1u, 6u}) {
    const auto measured = decode_and_measure_slot_audio(path, workers);
    ASSERT_FALSE(measured.has_value());
    EXPECT_EQ(measured.error(), whole.error());
    // rfind with position 0 can match only at the start, so this tests for the prefix.
    EXPECT_EQ(decode_error_message(measured.error()).rfind("Audio file is corrupted: ", 0), 0u);
  }
  // Checked as an upper bound, since only additional threads would mean that a worker was left
  // behind.
  EXPECT_LE(settled_thread_count(before), before);
}

}  // namespace
}  // namespace sonvira::audio
