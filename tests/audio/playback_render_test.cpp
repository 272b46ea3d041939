/*
 * Checks how a playing runtime is turned into device samples, with plain buffers in place of a
 * device. A test puts audio into a slot, starts it and calls render_playback_buffer, which fills
 * the buffer and moves the slot's position. Expectations therefore cover both the samples written
 * and the position left behind, and a second render on the same runtime would go on from there.
 * The last test covers the names of the output formats and which of them are supported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "audio/playback/output.h"
#include "audio/playback/runtime.h"
#include "playback_test_support.h"

namespace sonvira::audio {
namespace {

using Id = PlaybackSlotId;

// A runtime playing `audio` in slot A on a device of the given format.
PlaybackRuntime playing(MeasuredSlotAudio audio, unsigned device_channels, std::uint32_t device_rate) {
  // Playing comes last because play on an empty runtime yields only silence. The device format is
  // set first, so every render uses the requested channels and rate.
  PlaybackRuntime runtime;
  runtime.set_output_format(device_channels, device_rate);
  runtime.install(Id::A, std::move(audio));
  runtime.play();
  return runtime;
}

// Interleaved samples that rise by `step` per frame, each channel 0.5 above the one before. On a
// straight line the interpolated value is `step` times the position, so an error in position shows
// directly in the output.
std::vector<float> ramp(std::size_t frames, std::uint16_t channels, float step) {
  std::vector<float> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    for (std::uint16_t c = 0; c < channels; ++c) samples.push_back(step * static_cast<float>(i) + 0.5f * c);
  }
  return samples;
}

TEST(PlaybackRender, SameRatePassesSamplesThroughUnchanged) {
  const std::vector<float> source = {0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f, 0.7f, -0.8f};
  PlaybackRuntime runtime = playing(slot_audio(source, 48000, 2), 2, 48000);
  // Six samples are 3 stereo frames of the 4 in the source, so the slot does not reach its end.
  std::vector<float> buffer(6);
  render_playback_buffer<float>(runtime, buffer);
  EXPECT_EQ(buffer, std::vector<float>(source.begin(), source.begin() + 6));
  EXPECT_DOUBLE_EQ(runtime.active().position, 3.0);
}

TEST(PlaybackRender, ResamplesByTheRatioOfSourceToDeviceRate) {
  // 44100 Hz on a 48000 Hz device: 0.91875 source frames per device frame, linear in between.
  PlaybackRuntime runtime = playing(slot_audio(ramp(100, 1, 0.01f), 44100, 1), 1, 48000);
  std::vector<float> buffer(10);
  render_playback_buffer<float>(runtime, buffer);
  EXPECT_NEAR(runtime.active().position, 10 * 0.91875, 1e-12);
  // For example, device frame 3 reads source position 3 x 0.91875 = 2.75625 and gives 0.0275625.
  for (std::size_t k = 0; k < buffer.size(); ++k) EXPECT_NEAR(buffer[k], 0.01f * 0.91875f * k, 1e-6f) << k;
  // The other way round the slot moves faster than the device: 48000 Hz on 44100 Hz.
  PlaybackRuntime faster = playing(slot_audio(ramp(100, 1, 0.01f), 48000, 1), 1, 44100);
  // The buffer is reused and overwritten; only the position matters here, 10 x 1.0884 = 10.884
  // source frames.
  render_playback_buffer<float>(faster, buffer);
  EXPECT_NEAR(faster.active().position, 10 * 48000.0 / 44100.0, 1e-12);
}

TEST(PlaybackRender, ChannelsMapToTheDevice) {
  // Mono on stereo: both device channels carry the one source channel.
  PlaybackRuntime mono = playing(slot_audio({0.25f, -0.5f}, 48000, 1), 2, 48000);
  std::vector<float> stereo(4);
  render_playback_buffer<float>(mono, stereo);
  EXPECT_EQ(stereo, (std::vector<float>{0.25f, 0.25f, -0.5f, -0.5f}));

  // Stereo on six channels: left on channel 0, right repeated on channels 1 to 5.
  PlaybackRuntime two = playing(slot_audio({0.1f, 0.2f, 0.3f, 0.4f}, 48000, 2), 6, 48000);
  std::vector<float> six(12);
  render_playback_buffer<float>(two, six);
  EXPECT_EQ(six,
            (std::vector<float>{0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f}));

  // Three channels on stereo: the third is not heard.
  PlaybackRuntime three = playing(slot_audio({0.1f, 0.2f, 0.9f}, 48000, 3), 2, 48000);
  std::vector<float> out(2);
  render_playback_buffer<float>(three, out);
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.2f}));
}

TEST(PlaybackRender, SampleFormatsAtTheirLimits) {
  // Volume 1.5 over full-scale samples is limited to full scale in every format.
  const std::vector<float> source = {1.0f, -1.0f, 0.0f, 0.5f};
  // The source is a single frame of 4 channels, used up by one render, so each format gets a
  // runtime of its own.
  const auto loud = [&](unsigned channels) {
    PlaybackRuntime runtime = playing(slot_audio(source, 48000, 4), channels, 48000);
    runtime.set_volume(1.5f);
    return runtime;
  };
  {
    PlaybackRuntime runtime = loud(4);
    std::vector<float> f32(4);
    render_playback_buffer<float>(runtime, f32);
    // 1.0 x 1.5 is limited to 1.0, while 0.5 x 1.5 = 0.75 passes unchanged. The integer cases
    // below start from these same values.
    EXPECT_EQ(f32, (std::vector<float>{1.0f, -1.0f, 0.0f, 0.75f}));
  }
  {
    PlaybackRuntime runtime = loud(4);
    std::vector<double> f64(4);
    render_playback_buffer<double>(runtime, f64);
    EXPECT_EQ(f64, (std::vector<double>{1.0, -1.0, 0.0, 0.75}));
  }
  {
    PlaybackRuntime runtime = loud(4);
    std::vector<std::int16_t> i16(4);
    render_playback_buffer<std::int16_t>(runtime, i16);
    EXPECT_EQ(i16, (std::vector<std::int16_t>{32767, -32767, 0, 24575}));  // 0.75 x 32767 truncated
  }
  {
    PlaybackRuntime runtime = loud(4);
    std::vector<std::uint16_t> u16(4);
    render_playback_buffer<std::uint16_t>(runtime, u16);
    EXPECT_EQ(u16, (std::vector<std::uint16_t>{65535, 0, 32768, 57343}));  // round(0.875 x 65535)
  }
  // Unsigned output has its silence at mid-scale: 0.0 maps to 0.5 x 65535 = 32767.5, which rounds
  // to 32768. Filling with 0 would instead hold the signal at its negative limit.
  EXPECT_EQ(output_silence<std::uint16_t>(), 32768);
  EXPECT_EQ(output_silence<std::int16_t>(), 0);
  EXPECT_EQ(output_silence<float>(), 0.0f);
  EXPECT_EQ(output_silence<double>(), 0.0);
  // Signed output scales by 32767 in both directions, so -32768 is not reached even at full scale.
  EXPECT_EQ(to_output_sample<std::int16_t>(-1.0f), -32767);
  EXPECT_EQ(to_output_sample<std::uint16_t>(-1.0f), 0);
}

// Converting NaN to an integer is undefined in C++, so it has to be replaced before the
// conversion. The other channel of the frame keeps its value: 0.5 x 32767 = 16383.5, truncated to
// 16383.
TEST(PlaybackRender, NotANumberPlaysAsSilence) {
  PlaybackRuntime runtime =
      playing(slot_audio({std::numeric_limits<float>::quiet_NaN(), 0.5f}, 48000, 2), 2, 48000);
  std::vector<std::int16_t> buffer(2);
  render_playback_buffer<std::int16_t>(runtime, buffer);
  EXPECT_EQ(buffer, (std::vector<std::int16_t>{0, 16383}));
}

TEST(PlaybackRender, EndOfSlotMidBufferStopsAndSilencesTheRest) {
  PlaybackRuntime runtime = playing(slot_audio(std::vector<float>(10 * 2, 0.5f), 48000, 2), 2, 48000);
  // Filled with 1, which is neither the expected sample nor silence, so a sample left unwritten is
  // noticed.
  std::vector<std::uint16_t> buffer(16 * 2, 1);
  render_playback_buffer<std::uint16_t>(runtime, buffer);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    // The slot's 10 frames fill the first 20 samples; the remaining 6 frames, 12 samples, must be
    // silence.
    EXPECT_EQ(buffer[i], i < 20 ? to_output_sample<std::uint16_t>(0.5f) : 32768) << i;
  }
  EXPECT_EQ(runtime.stored_status(), PlaybackStatus::Stopped);
  const PlaybackState state = runtime.snapshot();
  EXPECT_EQ(state.status, PlaybackStatus::Stopped);
  // The position stays at the end after stopping, so a caller can see that the slot was played
  // through.
  EXPECT_DOUBLE_EQ(state.slots.a.positionSeconds, state.slots.a.durationSeconds);
  // The next play starts again from the beginning.
  runtime.play();
  EXPECT_DOUBLE_EQ(runtime.active().position, 0.0);
}

// The three device frames read source positions 0, 0.91875 and 1.8375. The last lies beyond the
// final source frame, index 1, which has no successor to blend with.
TEST(PlaybackRender, LastFrameInterpolatesWithItself) {
  PlaybackRuntime runtime = playing(slot_audio({0.2f, 0.6f}, 44100, 1), 1, 48000);
  std::vector<float> buffer(3);
  render_playback_buffer<float>(runtime, buffer);
  EXPECT_FLOAT_EQ(buffer[0], 0.2f);
  EXPECT_FLOAT_EQ(buffer[1], 0.2f + 0.4f * 0.91875f);
  EXPECT_FLOAT_EQ(buffer[2], 0.6f);  // frame 1 at t = 0.8375, with itself as the next frame
}

TEST(PlaybackRender, SilenceUnlessPlaying) {
  PlaybackRuntime runtime = playing(slot_audio(std::vector<float>(20, 0.5f), 48000, 2), 2, 48000);
  runtime.pause();
  // Prefilled with 7.0 to show that silence is really written; a buffer merely left alone would
  // fail.
  std::vector<float> buffer(8, 7.0f);
  render_playback_buffer<float>(runtime, buffer);
  EXPECT_EQ(buffer, std::vector<float>(8, 0.0f));
  EXPECT_DOUBLE_EQ(runtime.active().position, 0.0);  // a paused slot does not move

  // With nothing installed, play does not make the runtime produce sound, and the buffer still
  // gets the format's own silence.
  PlaybackRuntime empty;
  empty.play();
  std::vector<std::uint16_t> u16(4, 1);
  render_playback_buffer<std::uint16_t>(empty, u16);
  EXPECT_EQ(u16, std::vector<std::uint16_t>(4, 32768));
}

TEST(PlaybackRender, ShortLastChunkAndGainFromLoudnessMatch) {
  // A buffer of 5 samples on a stereo device: two whole frames and one sample of a third.
  PlaybackRuntime runtime;
  // No device format is set here, so the runtime's default applies, with the two channels and
  // equal rate this test relies on. Matching -9 to -14 turns A down by 5 dB, a factor of 0.5623,
  // so 0.5 comes out as about 0.2812.
  runtime.install(Id::A, slot_audio(std::vector<float>(8, 0.5f), 48000, 2, -9.0));
  runtime.install(Id::B, slot_audio(std::vector<float>(8, 0.5f), 48000, 2, -14.0));
  runtime.set_loudness_match_enabled(true);
  runtime.play();
  std::vector<float> buffer(5);
  render_playback_buffer<float>(runtime, buffer);
  const float expected = 0.5f * runtime.effective_gain(Id::A);
  EXPECT_NEAR(expected, 0.5f * 0.5623413f, 1e-6f);
  // Exact equality works because a constant source at equal rates leaves interpolation nothing to
  // change.
  EXPECT_EQ(buffer, std::vector<float>(5, expected));
  // The incomplete third frame moves the position by a whole frame, giving 3 and not 2.5. The slot
  // holds 4 frames, so its end plays no part.
  EXPECT_DOUBLE_EQ(runtime.active().position, 3.0);
}

}  // namespace
}  // namespace sonvira::audio

namespace sonvira::audio {
namespace {

// The four supported formats correspond to the float, double, int16 and uint16 buffers rendered
// above. Only formats listed in this table are checked, so a new one needs its own row.
TEST(PlaybackOutputFormats, FourFormatsHaveADataCallback) {
  const std::pair<OutputSampleFormat, const char*> names[] = {
      {OutputSampleFormat::I8, "I8"},         {OutputSampleFormat::I16, "I16"},
      {OutputSampleFormat::I24, "I24"},       {OutputSampleFormat::I32, "I32"},
      {OutputSampleFormat::I64, "I64"},       {OutputSampleFormat::U8, "U8"},
      {OutputSampleFormat::U16, "U16"},       {OutputSampleFormat::U24, "U24"},
      {OutputSampleFormat::U32, "U32"},       {OutputSampleFormat::U64, "U64"},
      {OutputSampleFormat::F32, "F32"},       {OutputSampleFormat::F64, "F64"},
      {OutputSampleFormat::DsdU8, "DsdU8"},   {OutputSampleFormat::DsdU16, "DsdU16"},
      {OutputSampleFormat::DsdU32, "DsdU32"},
  };
  for (const auto& [format, name] : names) {
    EXPECT_EQ(output_sample_format_name(format), name);
    const bool supported = format == OutputSampleFormat::F32 || format == OutputSampleFormat::F64 ||
                           format == OutputSampleFormat::I16 || format == OutputSampleFormat::U16;
    EXPECT_EQ(is_supported_output_format(format), supported) << name;
  }
}

}  // namespace
}  // namespace sonvira::audio
