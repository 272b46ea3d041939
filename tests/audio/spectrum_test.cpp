#include "audio/meter/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace sonvira::audio {
namespace {

DecodedAudio tone(std::uint32_t rate, std::uint16_t channels, std::size_t frames, double hz,
                  double amplitude) {
  DecodedAudio audio{"tone.wav", {}, rate, channels};
  audio.samples.reserve(frames * channels);
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    for (std::uint16_t c = 0; c < channels; ++c) audio.samples.push_back(static_cast<float>(value));
  }
  return audio;
}

DecodedAudio noise(std::uint32_t rate, std::size_t frames, double amplitude, unsigned seed) {
  DecodedAudio audio{"noise.wav", {}, rate, 1};
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (std::size_t i = 0; i < frames; ++i)
    audio.samples.push_back(static_cast<float>(amplitude) * dist(generator));
  return audio;
}

SpectrumDecodeFn serve(DecodedAudio a, DecodedAudio b, std::vector<std::string>* opened = nullptr) {
  return [a = std::move(a), b = std::move(b),
          opened](std::string path) -> std::expected<DecodedAudio, AudioDecodeError> {
    if (opened) opened->push_back(path);
    if (path == "a.wav") return a;
    if (path == "b.wav") return b;
    return std::unexpected(AudioDecodeError::missing(path));
  };
}

const SpectrumBand& band(const FileSpectrum& spectrum, const std::string& id) {
  for (const SpectrumBand& b : spectrum.bands) {
    if (b.id == id) return b;
  }
  throw std::runtime_error("no band " + id);
}

TEST(SpectrumWindowOffsets, SpreadEvenlyFromStartToEnd) {
  struct Case {
    std::uint64_t frames;
    std::size_t count;
    std::uint64_t second;
    std::uint64_t last;
  };
  const Case cases[] = {
      {0, 1, 0, 0},                      // an empty stretch still gets the one zero-padded window
      {4096, 1, 0, 0},                   // exactly one window
      {4097, 1, 0, 0},                   // one frame over: less than a hop to move
      {6143, 1, 0, 0},                   // still under one hop
      {6144, 2, 2048, 2048},             // one hop: windows at both ends
      {48000, 22, 2090, 43904},          // a second at 48 kHz
      {26460000, 720, 36795, 26455904},  // ten minutes at 44.1 kHz: capped at 720
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    const std::vector<std::uint64_t> offsets = spectrum_window_offsets(c.frames);
    ASSERT_EQ(offsets.size(), c.count);
    EXPECT_EQ(offsets.front(), 0u);
    if (c.count > 1) {
      EXPECT_EQ(offsets[1], c.second);
    }
    EXPECT_EQ(offsets.back(), c.last);
    for (std::size_t i = 1; i < offsets.size(); ++i) EXPECT_GE(offsets[i] - offsets[i - 1], 2048u);
  }
  const std::vector<std::uint64_t> second = spectrum_window_offsets(48000);
  EXPECT_EQ(second[2], 4181u);
  EXPECT_EQ(second[3], 6272u);
}

TEST(SpectrumHannWindow, ZeroAtBothEndsAndOneInTheMiddle) {
  const std::vector<float> window = hann_window();
  ASSERT_EQ(window.size(), 4096u);
  EXPECT_NEAR(window.front(), 0.0f, 1e-6f);
  EXPECT_NEAR(window.back(), 0.0f, 1e-6f);
  EXPECT_NEAR(window[2047], 1.0f, 1e-6f);
  EXPECT_NEAR(window[1024], window[3071], 1e-6f);
}

TEST(SpectrumBinRanges, ReferenceSpansTwentyHzToTheUsableTop) {
  struct Case {
    std::uint32_t rate;
    double top;
    std::size_t first;
    std::size_t last;
  };
  const Case cases[] = {
      {44100, 20000, 2, 1858},
      {48000, 20000, 2, 1707},
      {8000, 4000, 10, 2048},
      {192000, 20000, 0, 427},  // above 163840 Hz the lowest bin is the DC bin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const SpectrumBinRange range = reference_power_range(c.rate, c.top);
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
  }
}

TEST(SpectrumLogBins, EdgesAt48kHzUseTheirOwnFftBins) {
  // Every FFT bin holds its own index, so a bin's level tells which FFT bins it averaged.
  std::vector<double> accumulator(kSpectrumFftBins);
  for (std::size_t k = 0; k < accumulator.size(); ++k) accumulator[k] = static_cast<double>(k);
  const std::vector<SpectrumBin> bins = log_spectrum_bins(accumulator, 48000, 20000, 1000.0);
  ASSERT_EQ(bins.size(), 72u);
  EXPECT_DOUBLE_EQ(bins.front().frequencyHz, 20.98);
  EXPECT_DOUBLE_EQ(bins.front().relativeDb, spectrum_relative_db(2.0, 1000.0));  // FFT bin 2 alone
  EXPECT_DOUBLE_EQ(bins.back().frequencyHz, 19063.24);
  EXPECT_DOUBLE_EQ(bins.back().relativeDb, spectrum_relative_db((1551.0 + 1707.0) / 2.0, 1000.0));
  for (std::size_t i = 1; i < bins.size(); ++i) EXPECT_GT(bins[i].frequencyHz, bins[i - 1].frequencyHz);
}

TEST(SpectrumRelativeDb, ClampedAndFloored) {
  EXPECT_DOUBLE_EQ(spectrum_relative_db(0.0, 1.0), -72.0);  // no energy at all
  EXPECT_DOUBLE_EQ(spectrum_relative_db(1e9, 1.0), 30.0);
  EXPECT_DOUBLE_EQ(spectrum_relative_db(0.5, 1.0), -3.01);
  EXPECT_DOUBLE_EQ(spectrum_relative_db(1.0, 1.0), 0.0);
}

TEST(SpectrumBands, HighBandAbsentWhenTheUsableTopIsBelowIt) {
  const std::vector<double> accumulator(kSpectrumFftBins, 1.0);
  const std::vector<SpectrumBand> bands = spectrum_band_levels(4000, accumulator, 8000, 1.0);
  ASSERT_EQ(bands.size(), 5u);
  EXPECT_EQ(bands[3].id, "highMid");
  EXPECT_DOUBLE_EQ(bands[3].endHz, 4000.0);
  EXPECT_EQ(bands[3].relativeDb, 0.0);
  EXPECT_EQ(bands[4].id, "high");
  EXPECT_DOUBLE_EQ(bands[4].startHz, 6000.0);
  EXPECT_DOUBLE_EQ(bands[4].endHz, 4000.0);
  EXPECT_EQ(bands[4].relativeDb, std::nullopt);
}

TEST(SpectrumBandDifferences, AMinusBAndNullWhenEitherIsMissing) {
  std::vector<SpectrumBand> a =
      spectrum_band_levels(20000, std::vector<double>(kSpectrumFftBins, 1.0), 48000, 1.0);
  std::vector<SpectrumBand> b = a;
  a[0].relativeDb = -10.0;
  b[0].relativeDb = -14.0;
  b[4].relativeDb = std::nullopt;
  const std::vector<SpectrumBandDifference> differences = spectrum_band_differences(a, b);
  ASSERT_EQ(differences.size(), 5u);
  EXPECT_EQ(differences[0].id, "low");
  EXPECT_EQ(differences[0].differenceDb, 4.0);
  EXPECT_EQ(differences[1].differenceDb, 0.0);
  EXPECT_EQ(differences[4].differenceDb, std::nullopt);
}

TEST(SpectrumFile, ToneLandsInItsBandAndEveryBinStaysInRange) {
  const std::atomic<bool> cancelled{false};
  const auto spectrum = compute_file_spectrum(tone(48000, 1, 48000, 1000.0, 0.5), cancelled, 0.05, nullptr);
  ASSERT_TRUE(spectrum.has_value());
  EXPECT_EQ(spectrum->sampleRate, 48000u);
  EXPECT_DOUBLE_EQ(spectrum->analyzedSeconds, 1.0);
  EXPECT_NEAR(spectrum->levelDbfs, -9.03, 0.02);
  ASSERT_EQ(spectrum->bins.size(), 72u);
  for (const SpectrumBin& bin : spectrum->bins) {
    EXPECT_GE(bin.relativeDb, -72.0);
    EXPECT_LE(bin.relativeDb, 30.0);
  }
  const double mid = *band(*spectrum, "mid").relativeDb;
  for (const char* other : {"low", "lowMid", "highMid", "high"})
    EXPECT_GT(mid, *band(*spectrum, other).relativeDb + 20.0);
}

TEST(SpectrumFile, AnalysedSecondsForShortAndCappedFiles) {
  const std::atomic<bool> cancelled{false};
  const auto short_file = compute_file_spectrum(noise(48000, 1000, 0.5, 1), cancelled, 0.0, nullptr);
  ASSERT_TRUE(short_file.has_value());
  EXPECT_DOUBLE_EQ(short_file->analyzedSeconds, 0.02);
  // 70 s at 44.1 kHz needs more than 720 windows: only 720 x 4096 frames are analysed.
  const auto long_file = compute_file_spectrum(noise(44100, 70 * 44100, 0.5, 2), cancelled, 0.0, nullptr);
  ASSERT_TRUE(long_file.has_value());
  EXPECT_DOUBLE_EQ(long_file->analyzedSeconds, 66.87);
}

TEST(SpectrumFile, InvalidAndSilentAudio) {
  const std::atomic<bool> cancelled{false};
  struct Case {
    const char* name;
    DecodedAudio audio;
    SpectrumError error;
  };
  Case cases[] = {
      {"no channels", {"x", {0.1f, 0.2f}, 48000, 0}, SpectrumError::EmptyOrInvalidAudio},
      {"fewer samples than channels", {"x", {0.1f}, 48000, 2}, SpectrumError::EmptyOrInvalidAudio},
      {"zero rate", {"x", {0.1f, 0.2f}, 0, 1}, SpectrumError::EmptyOrInvalidAudio},
      {"40 Hz", tone(40, 1, 400, 5.0, 0.5), SpectrumError::EmptyOrInvalidAudio},
      {"digital silence", {"x", std::vector<float>(96000, 0.0f), 48000, 2}, SpectrumError::SilentAudio},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto spectrum = compute_file_spectrum(c.audio, cancelled, 0.0, nullptr);
    ASSERT_FALSE(spectrum.has_value());
    EXPECT_EQ(spectrum.error(), c.error);
  }
  // 41 Hz is the lowest rate with a usable range above 20 Hz.
  EXPECT_TRUE(compute_file_spectrum(tone(41, 1, 400, 10.0, 0.5), cancelled, 0.0, nullptr).has_value());
  EXPECT_EQ(spectrum_error_message(SpectrumError::EmptyOrInvalidAudio), "Audio data is empty or invalid.");
  EXPECT_EQ(spectrum_error_message(SpectrumError::SilentAudio),
            "The audio is silent; a spectrum is unavailable.");
  EXPECT_EQ(spectrum_error_message(SpectrumError::Cancelled), "Audio analysis was cancelled.");
}

TEST(SpectrumComparisonRun, ProgressSequenceForTwoStereoFiles) {
  const DecodedAudio stereo = tone(48000, 2, 48000, 440.0, 0.5);  // 22 windows per channel: N = 44
  std::vector<double> seen;
  const std::atomic<bool> cancelled{false};
  const auto result = run_spectrum_comparison(
      "a.wav", "b.wav", cancelled, [&](double p) { seen.push_back(p); }, serve(stereo, stereo));
  ASSERT_TRUE(result.has_value()) << result.error();
  std::vector<double> expected = {0.0, 0.05, 0.05};
  for (int j : {8, 16, 24, 32, 40, 44}) expected.push_back(0.05 + 0.4 * j / 44.0);
  expected.insert(expected.end(), {0.5, 0.55, 0.55});
  for (int j : {8, 16, 24, 32, 40, 44}) expected.push_back(0.55 + 0.4 * j / 44.0);
  expected.push_back(1.0);
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-12) << "event " << i;
  EXPECT_NEAR(seen[3], 0.1227, 1e-4);
  EXPECT_DOUBLE_EQ(seen[8], 0.45);
  EXPECT_EQ(result->a, result->b);
  EXPECT_DOUBLE_EQ(result->aToBLevelMatchDb, 0.0);
}

TEST(SpectrumComparisonRun, LevelMatchIsBMinusA) {
  // The same programme, B 3 dB up in mean square: the tonal balance is identical and only the level differs.
  const std::atomic<bool> cancelled{false};
  const DecodedAudio a = tone(48000, 1, 96000, 1000.0, 0.5);
  DecodedAudio b = a;
  for (float& sample : b.samples) sample *= static_cast<float>(std::pow(10.0, 0.15));
  const auto result = run_spectrum_comparison("a.wav", "b.wav", cancelled, nullptr, serve(a, b));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_DOUBLE_EQ(result->aToBLevelMatchDb, 3.0);
  for (const SpectrumBandDifference& difference : result->bandDifferences) {
    EXPECT_NEAR(*difference.differenceDb, 0.0, 0.011) << difference.id;
  }
}

TEST(SpectrumComparisonRun, BandDifferencesFollowTheTonalBalance) {
  // A is a low tone, B a mid tone: A leads in "low", B in "mid".
  const std::atomic<bool> cancelled{false};
  const auto result =
      run_spectrum_comparison("a.wav", "b.wav", cancelled, nullptr,
                              serve(tone(48000, 1, 96000, 80.0, 0.5), tone(48000, 1, 96000, 1000.0, 0.5)));
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_NEAR(result->aToBLevelMatchDb, 0.0, 0.05);
  ASSERT_EQ(result->bandDifferences.size(), 5u);
  EXPECT_EQ(result->bandDifferences[0].id, "low");
  EXPECT_GT(*result->bandDifferences[0].differenceDb, 20.0);
  EXPECT_EQ(result->bandDifferences[2].id, "mid");
  EXPECT_LT(*result->bandDifferences[2].differenceDb, -20.0);
}

TEST(SpectrumComparisonRun, CancelDuringBStopsWithoutResult) {
  std::atomic<bool> cancelled{false};
  std::vector<double> seen;
  const auto result = run_spectrum_comparison(
      "a.wav", "b.wav", cancelled,
      [&](double p) {
        seen.push_back(p);
        if (p > 0.6) cancelled = true;
      },
      serve(tone(48000, 2, 96000, 440.0, 0.5), tone(48000, 2, 96000, 440.0, 0.5)));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Audio analysis was cancelled.");
  ASSERT_FALSE(seen.empty());
  EXPECT_GT(seen.back(), 0.6);  // nothing was reported after the window that saw the flag
  EXPECT_LT(seen.back(), 1.0);
}

TEST(SpectrumComparisonRun, CancelAfterDecodeStopsBeforeTheFirstWindow) {
  std::atomic<bool> cancelled{false};
  std::vector<double> seen;
  SpectrumDecodeFn inner = serve(tone(48000, 1, 48000, 440.0, 0.5), tone(48000, 1, 48000, 440.0, 0.5));
  const auto result = run_spectrum_comparison(
      "a.wav", "b.wav", cancelled, [&](double p) { seen.push_back(p); },
      [&](std::string path) {
        cancelled = true;  // set while A is being decoded
        return inner(std::move(path));
      });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Audio analysis was cancelled.");
  EXPECT_EQ(seen, std::vector<double>{0.0});
}

TEST(SpectrumComparisonRun, AJobReportsSpectrumProgressEventsAndStopsOnItsFlag) {
  std::vector<JobProgressPayload> events;
  const CancelFlag flag = std::make_shared<std::atomic<bool>>(false);
  const ProgressTarget target{[&](std::string_view event, const JobProgressPayload& payload) {
                                EXPECT_EQ(event, "spectrum-progress");
                                events.push_back(payload);
                                if (payload.progress >= 0.5) flag->store(true);
                              },
                              "spectrum-17"};
  const DecodedAudio audio = tone(48000, 1, 48000, 440.0, 0.5);
  const auto result = run_spectrum_comparison(target, "a.wav", "b.wav", flag, serve(audio, audio));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Audio analysis was cancelled.");  // seen right after B was decoded
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (JobProgressPayload{"spectrum-17", 0.0}));
  EXPECT_EQ(events.back(), (JobProgressPayload{"spectrum-17", 0.5}));

  // A sink that fails does not stop the job.
  const ProgressTarget failing{
      [](std::string_view, const JobProgressPayload&) { throw std::runtime_error("gone"); }, "spectrum-18"};
  EXPECT_TRUE(run_spectrum_comparison(failing, "a.wav", "b.wav", std::make_shared<std::atomic<bool>>(false),
                                      serve(audio, audio))
                  .has_value());
}

// The job's events pass through the progress thinner: the values that the comparison reports twice in a row
// (each file's base) go out once, and the 1 only once the comparison has its result.
TEST(SpectrumComparisonRun, AJobSendsEachValueOnceAndTheEndLast) {
  std::vector<double> seen;
  const ProgressTarget target{
      [&](std::string_view, const JobProgressPayload& payload) { seen.push_back(payload.progress); }, "job"};
  const DecodedAudio stereo = tone(48000, 2, 48000, 440.0, 0.5);  // 22 windows per channel: N = 44
  const auto result = run_spectrum_comparison(
      target, "a.wav", "b.wav", std::make_shared<std::atomic<bool>>(false), serve(stereo, stereo));
  ASSERT_TRUE(result.has_value()) << result.error();
  std::vector<double> expected = {0.0, 0.05};
  for (int j : {8, 16, 24, 32, 40, 44}) expected.push_back(0.05 + 0.4 * j / 44.0);
  expected.insert(expected.end(), {0.5, 0.55});
  for (int j : {8, 16, 24, 32, 40, 44}) expected.push_back(0.55 + 0.4 * j / 44.0);
  expected.push_back(1.0);
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-12) << "event " << i;

  // A comparison that fails on B sends no 1.
  seen.clear();
  DecodedAudio silent = stereo;
  std::fill(silent.samples.begin(), silent.samples.end(), 0.0f);
  EXPECT_FALSE(run_spectrum_comparison(target, "a.wav", "b.wav", std::make_shared<std::atomic<bool>>(false),
                                       serve(stereo, silent))
                   .has_value());
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back(), 0.95, 1e-12);
}

TEST(SpectrumComparisonRun, DecodeAndSpectrumErrorsAreTheCommandsText) {
  const std::atomic<bool> cancelled{false};
  std::vector<std::string> opened;
  const auto bad_a = run_spectrum_comparison("gone.wav", "also-gone.wav", cancelled, nullptr,
                                             serve(DecodedAudio{}, DecodedAudio{}, &opened));
  ASSERT_FALSE(bad_a.has_value());
  EXPECT_EQ(bad_a.error(), "Audio file is unavailable or was moved: gone.wav");
  EXPECT_EQ(opened, std::vector<std::string>{"gone.wav"});  // a bad A hides a bad B

  const auto silent_b =
      run_spectrum_comparison("a.wav", "b.wav", cancelled, nullptr,
                              serve(tone(48000, 1, 48000, 440.0, 0.5),
                                    DecodedAudio{"b.wav", std::vector<float>(48000, 0.0f), 48000, 1}));
  ASSERT_FALSE(silent_b.has_value());
  EXPECT_EQ(silent_b.error(), "The audio is silent; a spectrum is unavailable.");

  const auto invalid_a =
      run_spectrum_comparison("a.wav", "b.wav", cancelled, nullptr,
                              serve(DecodedAudio{"a.wav", {}, 48000, 2}, tone(48000, 1, 48000, 440.0, 0.5)));
  ASSERT_FALSE(invalid_a.has_value());
  EXPECT_EQ(invalid_a.error(), "Audio data is empty or invalid.");
}

}  // namespace
}  // namespace sonvira::audio
