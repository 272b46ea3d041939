// Cross-check of the meter against libebur128 on programme-like signals. The library is a test-only
// reference: it is loaded at run time here and never linked into the product; without it the test is skipped.

#include <dlfcn.h>
#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "audio/meter/metrics.h"

namespace sonvira::audio {
namespace {

// Holds the loaded library and the functions looked up in it. The pointer types come from the
// header through decltype, which is not evaluated and so creates no link dependency. The pointers
// are valid only while this object lives, since its destructor unloads the library.
struct Reference {
  void* library = nullptr;
  decltype(&ebur128_init) init = nullptr;
  decltype(&ebur128_add_frames_double) add_frames = nullptr;
  decltype(&ebur128_loudness_global) global = nullptr;
  decltype(&ebur128_loudness_range) range = nullptr;
  decltype(&ebur128_true_peak) true_peak = nullptr;
  decltype(&ebur128_destroy) destroy = nullptr;

  Reference() {
    library = ::dlopen("libebur128.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    init = reinterpret_cast<decltype(init)>(::dlsym(library, "ebur128_init"));
    add_frames = reinterpret_cast<decltype(add_frames)>(::dlsym(library, "ebur128_add_frames_double"));
    global = reinterpret_cast<decltype(global)>(::dlsym(library, "ebur128_loudness_global"));
    range = reinterpret_cast<decltype(range)>(::dlsym(library, "ebur128_loudness_range"));
    true_peak = reinterpret_cast<decltype(true_peak)>(::dlsym(library, "ebur128_true_peak"));
    destroy = reinterpret_cast<decltype(destroy)>(::dlsym(library, "ebur128_destroy"));
  }
  ~Reference() {
    if (library) ::dlclose(library);
  }
  // A failed load leaves all pointers null and a missing symbol leaves its own null, so either
  // case counts as not usable.
  bool usable() const { return init && add_frames && global && range && true_peak && destroy; }
};

// Noise shaped by a slow level swing plus tones and a decaying kick: wide band, moving loudness.
std::vector<double> programme(std::uint32_t rate, std::size_t channels, double seconds, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> out;
  const auto frames = static_cast<std::size_t>(seconds * rate);
  double lowpassed = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The level moves between 0 and -12 dB over 13 seconds, starting at -6 dB, a factor of about
    // 0.5. Without this swing the loudness range would have little to measure.
    const double swing =
        std::pow(10.0, (-12.0 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * t / 13.0))) / 20.0);
    // Time since the last kick, restarting every half second. The decay is fast: 0.1 s in, the
    // envelope is exp(-2.5), about 0.08.
    const double beat = std::fmod(t, 0.5);
    const double kick = std::exp(-beat * 25.0) * std::sin(2 * std::numbers::pi * 60.0 * beat);
    // Updated once per frame, outside the channel loop, so all channels share this noise; the 0.02
    // term below draws afresh for each channel.
    lowpassed = 0.9 * lowpassed + 0.1 * noise(random);
    for (std::size_t c = 0; c < channels; ++c) {
      const double tone = std::sin(2 * std::numbers::pi * (440.0 + 110.0 * c) * t);
      out.push_back(swing * (0.3 * kick + 0.15 * tone + 0.2 * lowpassed + 0.02 * noise(random)));
    }
  }
  return out;
}

TEST(LoudnessCrossCheck, AgreesWithLibebur128) {
  Reference reference;
  if (!reference.usable()) GTEST_SKIP() << "libebur128 is not installed";
  struct Case {
    std::uint32_t rate;
    std::uint16_t channels;
  };
  for (const Case c : {Case{44100, 2}, Case{48000, 2}, Case{96000, 1}, Case{48000, 6}}) {
    // The seed differs between the cases, 44102 for the first, and is fixed for each, so a failure
    // can be repeated.
    const auto samples = programme(c.rate, c.channels, 30.0, c.rate + c.channels);
    MetricsAccumulator meter(c.rate, c.channels);
    meter.accumulate_frames(samples);
    // Finishing consumes the meter, so it must come after the last samples.
    const auto ours = std::move(meter).finish();

    // The mode must name each measure queried below, because the library keeps only the data for
    // the modes requested here.
    ebur128_state* state =
        reference.init(c.channels, c.rate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
    ASSERT_NE(state, nullptr);
    // The library counts frames, not values: 30 seconds at 44100 Hz in stereo are 2646000 values
    // but 1323000 frames.
    ASSERT_EQ(reference.add_frames(state, samples.data(), samples.size() / c.channels), EBUR128_SUCCESS);
    double integrated = 0.0;
    double range = 0.0;
    double peak = 0.0;
    reference.global(state, &integrated);
    reference.range(state, &range);
    // The library gives a true peak for each channel, while the meter gives one for the whole
    // signal, so the largest is compared.
    for (unsigned ch = 0; ch < c.channels; ++ch) {
      double channel_peak = 0.0;
      reference.true_peak(state, ch, &channel_peak);
      peak = std::max(peak, channel_peak);
    }
    reference.destroy(&state);

    ASSERT_TRUE(ours.integratedLufs.has_value());
    EXPECT_NEAR(*ours.integratedLufs, integrated, 0.05) << c.rate << "/" << c.channels;
    ASSERT_TRUE(ours.loudnessRangeLu.has_value());
    // The percentiles are interpolated here and taken at the nearest value there.
    EXPECT_NEAR(*ours.loudnessRangeLu, range, 0.3) << c.rate << "/" << c.channels;
    // Both peaks are linear, and comparing them in decibels makes the tolerance relative: 0.1 dB
    // is about 1.2 percent at any level.
    EXPECT_NEAR(20 * std::log10(ours.truePeak), 20 * std::log10(peak), 0.1) << c.rate << "/" << c.channels;
  }
}

}  // namespace
}  // namespace sonvira::audio
