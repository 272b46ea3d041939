/*
 * Averages the power spectrum of decoded audio and compares two such spectra by level and by band.
 * Windows from every channel go through one FFT plan into a shared accumulator, which is divided
 * by the window count and then read for the reference power, the log-spaced bins and the bands.
 * The reference has to be known and above the power floor before the other two, because their
 * levels are ratios to it. The job form of the comparison wraps the plain one with thinned
 * progress and a cancel flag. Expected failures come back as error values, while a failed FFT plan
 * throws.
 */
#include "audio/meter/spectrum.h"

#include <kiss_fft.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "audio/jobs/progress_thinner.h"

namespace sonvira::audio {
namespace {

// The highest valid index into an accumulator; limit_bin holds computed bins to it.
constexpr std::size_t kTopBin = kSpectrumFftBins - 1;  // 2048
constexpr std::uint64_t kProgressEvery = 8;

double round_to_hundredths(double value) {
  return std::round(value * 100.0) / 100.0;
}

// Gives the largest 64-bit value instead of wrapping, so an overflowing product cannot turn into a
// small count or offset.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<std::uint64_t>::max();
  return product;
}

// Truncating, saturating float-to-count conversion; NaN and negative values give 0.
std::uint64_t to_count(double value) {
  // Written as a negated comparison so that NaN, which compares false with everything, also lands
  // here.
  if (!(value > 0.0)) return 0;
  // As a double this literal is 2^64, the first value that no longer fits; casting it or anything
  // larger would be undefined behaviour.
  if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

// Limits while still in 64 bits, before narrowing, so a saturated count from to_count ends at the
// top bin.
std::size_t limit_bin(std::uint64_t bin) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(bin, kTopBin));
}

// Mean of the inclusive range first..last. An empty range or one past the end gives NaN rather
// than a read out of bounds, and compute_file_spectrum tests its reference for that.
double mean_over(std::span<const double> accumulator, std::size_t first, std::size_t last) {
  if (first > last || last >= accumulator.size()) return std::numeric_limits<double>::quiet_NaN();
  double sum = 0.0;
  for (std::size_t k = first; k <= last; ++k) sum += accumulator[k];
  return sum / static_cast<double>(last - first + 1);
}

struct KissFftDeleter {
  void operator()(kiss_fft_state* cfg) const { kiss_fft_free(cfg); }
};

}  // namespace

// The switch has no default, so a compiler can warn when an enumerator is added without a text;
// the last return serves values outside the enumeration.
std::string spectrum_error_message(SpectrumError error) {
  switch (error) {
    case SpectrumError::Cancelled:
      return "Audio analysis was cancelled.";
    case SpectrumError::EmptyOrInvalidAudio:
      return "Audio data is empty or invalid.";
    case SpectrumError::SilentAudio:
      return "The audio is silent; a spectrum is unavailable.";
  }
  return "Audio data is empty or invalid.";
}

std::vector<std::uint64_t> spectrum_window_offsets(std::uint64_t frames) {
  if (frames < kSpectrumFftLength + 1) return {0};
  const std::uint64_t available = frames - kSpectrumFftLength;
  const std::uint64_t hops = available / (kSpectrumFftLength / 2);
  // Fewer than 2048 spare frames leave room for one window only; going on would make count 1 and
  // divide by zero below.
  if (hops == 0) return {0};
  const std::uint64_t count = std::min<std::uint64_t>(hops, kSpectrumMaxWindows - 1) + 1;
  std::vector<std::uint64_t> offsets;
  offsets.reserve(count);
  // Multiplying before dividing spreads the rounding and puts the last window exactly at the end.
  // For 10000 frames, available is 5904, hops 2 and count 3, so the offsets are 0, 2952 and 5904,
  // and the last window ends at frame 10000.
  for (std::uint64_t i = 0; i < count; ++i) offsets.push_back(saturating_mul(i, available) / (count - 1));
  return offsets;
}

// The symmetric form: dividing by length - 1 brings both ends to about 0, which tapers the cut
// edges of a stretch and so reduces leakage into distant bins.
std::vector<float> hann_window() {
  std::vector<float> window(kSpectrumFftLength);
  constexpr float kTwoPi = 6.2831855f;
  constexpr float kLast = static_cast<float>(kSpectrumFftLength - 1);
  for (std::size_t n = 0; n < kSpectrumFftLength; ++n) {
    window[n] = 0.5f - 0.5f * std::cos(kTwoPi * static_cast<float>(n) / kLast);
  }
  return window;
}

// Bins are sample_rate / 4096 Hz apart. At 48000 Hz, 1000 Hz gives 85.33 and so bin 85.
std::uint64_t nearest_spectrum_bin(double hz, double sample_rate) {
  return to_count(std::round(hz * static_cast<double>(kSpectrumFftLength) / sample_rate));
}

// At 48000 Hz with a usable top of 20000 Hz the range is bins 2 to 1707, from 1.71 and 1706.67.
SpectrumBinRange reference_power_range(std::uint32_t sample_rate, double usable_top_hz) {
  const double rate = static_cast<double>(sample_rate);
  return {limit_bin(nearest_spectrum_bin(kSpectrumLowestHz, rate)),
          limit_bin(nearest_spectrum_bin(usable_top_hz, rate))};
}

double spectrum_relative_db(double power, double reference) {
  // The reference must be positive. Power is floored first, and the ratio again below, since a
  // large reference can push it under the floor; the logarithm therefore never sees 0. Twice the
  // reference gives 3.01 dB, and zero power ends at the -72 dB clamp.
  const double ratio = std::max(power, kSpectrumPowerFloor) / reference;
  const double db = 10.0 * std::log10(std::max(ratio, kSpectrumPowerFloor));
  return round_to_hundredths(std::clamp(db, kSpectrumMinDb, kSpectrumMaxDb));
}

std::vector<SpectrumBin> log_spectrum_bins(std::span<const double> accumulator, std::uint32_t sample_rate,
                                           double usable_top_hz, double reference) {
  // A rate of 0 is taken as 1 so that the bin calculation does not divide by zero.
  const double rate = static_cast<double>(std::max<std::uint32_t>(sample_rate, 1));
  const double lo = std::log(kSpectrumLowestHz);
  const double hi = std::log(usable_top_hz);
  std::vector<SpectrumBin> bins;
  bins.reserve(kSpectrumLogBins);
  for (std::size_t i = 0; i < kSpectrumLogBins; ++i) {
    const double n = static_cast<double>(kSpectrumLogBins);
    // Edges are evenly spaced in the logarithm, so each bin is wider than the one before by the
    // same factor, and f2 of one bin is f1 of the next. From 20 to 20000 Hz that factor is about
    // 1.10, making the first bin 20 to 22.01 Hz.
    const double f1 = std::exp(lo + (static_cast<double>(i) / n) * (hi - lo));
    const double f2 = std::exp(lo + (static_cast<double>(i + 1) / n) * (hi - lo));
    const double centre = std::sqrt(f1 * f2);
    // Starting at 1 or higher keeps the DC bin out of the mean.
    const std::size_t first = limit_bin(std::max<std::uint64_t>(nearest_spectrum_bin(f1, rate), 1));
    // As f2 is not below f1, last falls below first only when f2 rounds to bin 0. At 192000 Hz the
    // edges 20 and 22.01 Hz give 0.43 and 0.47, hence first 1 and last 0.
    const std::size_t last = limit_bin(nearest_spectrum_bin(f2, rate));
    // A bin narrower than one FFT bin takes the FFT bin under its centre.
    const double power = last < first ? accumulator[limit_bin(nearest_spectrum_bin(centre, rate))]
                                      : mean_over(accumulator, first, last);
    bins.push_back({round_to_hundredths(centre), spectrum_relative_db(power, reference)});
  }
  return bins;
}

std::vector<SpectrumBand> spectrum_band_levels(double usable_top_hz, std::span<const double> accumulator,
                                               std::uint32_t sample_rate, double reference) {
  const double rate = static_cast<double>(sample_rate);
  std::vector<SpectrumBand> bands;
  for (const SpectrumBandDefinition& row : kSpectrumBands) {
    SpectrumBand band{row.id, row.startHz, std::min(row.endHz, usable_top_hz), std::nullopt};
    // A band that starts at or above the usable top keeps an empty level but is still added, so
    // the result has one entry per table row. At 8000 Hz the top is 4000 Hz: highMid is measured
    // from 2000 to 4000 Hz and high stays empty.
    if (band.startHz < band.endHz) {
      const std::size_t first =
          limit_bin(std::max<std::uint64_t>(nearest_spectrum_bin(band.startHz, rate), 1));
      // The end bin is inclusive, so neighbouring bands can share it: at 48000 Hz, 120 Hz is bin
      // 10, counted in both low and lowMid.
      const std::size_t last = limit_bin(nearest_spectrum_bin(band.endHz, rate));
      if (last >= first)
        band.relativeDb = spectrum_relative_db(mean_over(accumulator, first, last), reference);
    }
    bands.push_back(std::move(band));
  }
  return bands;
}

std::vector<SpectrumBandDifference> spectrum_band_differences(const std::vector<SpectrumBand>& a,
                                                              const std::vector<SpectrumBand>& b) {
  // Bands are matched by the text of their id, not by position, so the two lists may differ in
  // order or length.
  const auto find = [](const std::vector<SpectrumBand>& bands, const char* id) -> const SpectrumBand* {
    const auto it =
        std::find_if(bands.begin(), bands.end(), [id](const SpectrumBand& band) { return band.id == id; });
    return it == bands.end() ? nullptr : &*it;
  };
  std::vector<SpectrumBandDifference> differences;
  for (const SpectrumBandDefinition& row : kSpectrumBands) {
    SpectrumBandDifference difference{row.id, std::nullopt};
    const SpectrumBand* in_a = find(a, row.id);
    const SpectrumBand* in_b = find(b, row.id);
    // A difference needs a level on both sides; a band missing or unmeasured in either file gives
    // an empty difference, not 0.
    if (in_a && in_b && in_a->relativeDb && in_b->relativeDb) {
      difference.differenceDb = round_to_hundredths(*in_a->relativeDb - *in_b->relativeDb);
    }
    differences.push_back(std::move(difference));
  }
  return differences;
}

std::expected<FileSpectrum, SpectrumError> compute_file_spectrum(const DecodedAudio& audio,
                                                                 const std::atomic<bool>& cancelled,
                                                                 double progress_base,
                                                                 const SpectrumProgressFn& progress) {
  const std::size_t channels = audio.channels;
  if (channels == 0 || audio.samples.size() < channels || audio.sample_rate == 0) {
    return std::unexpected(SpectrumError::EmptyOrInvalidAudio);
  }
  // Samples are interleaved; the integer division drops an incomplete last frame.
  const std::uint64_t frames = audio.samples.size() / channels;
  const double rate = static_cast<double>(audio.sample_rate);
  const double usable_top = std::min(0.5 * rate, kSpectrumHighestHz);
  // Rates of 40 Hz or less leave no range above the lowest frequency, and the logarithmic edges
  // would collapse or run backwards.
  if (usable_top <= kSpectrumLowestHz) return std::unexpected(SpectrumError::EmptyOrInvalidAudio);

  const std::vector<std::uint64_t> offsets = spectrum_window_offsets(frames);
  // Counts one transform per window and channel, 1440 for stereo at the window limit. It is both
  // the divisor of the average and the end point of progress.
  const std::uint64_t total_windows = std::max<std::uint64_t>(saturating_mul(offsets.size(), channels), 1);

  const std::vector<float> window = hann_window();
  // The 0 selects the forward transform, and the null buffer makes the library allocate the plan,
  // which the deleter then frees on every return path.
  const std::unique_ptr<kiss_fft_state, KissFftDeleter> plan(
      kiss_fft_alloc(static_cast<int>(kSpectrumFftLength), 0, nullptr, nullptr));
  if (!plan) throw std::bad_alloc();
  std::vector<kiss_fft_cpx> input(kSpectrumFftLength);
  std::vector<kiss_fft_cpx> output(kSpectrumFftLength);
  std::vector<double> accumulator(kSpectrumFftBins, 0.0);
  double sum_of_squares = 0.0;
  std::uint64_t squared_count = 0;
  if (progress) progress(progress_base);

  std::uint64_t done = 0;
  for (const std::uint64_t offset : offsets) {
    for (std::size_t channel = 0; channel < channels; ++channel) {
      if (cancelled.load(std::memory_order_relaxed)) return std::unexpected(SpectrumError::Cancelled);
      for (std::size_t i = 0; i < kSpectrumFftLength; ++i) {
        float sample = 0.0f;
        // Only a file shorter than one window runs past its end. The missing samples enter the
        // transform as silence but are left out of the level sums, so padding does not lower the
        // stated level.
        if (offset + i < frames) {
          sample = std::clamp(audio.samples[(offset + i) * channels + channel], -1.0f, 1.0f);
          sum_of_squares += static_cast<double>(sample) * static_cast<double>(sample);
          ++squared_count;
        }
        input[i] = {window[i] * sample, 0.0f};
      }
      kiss_fft(plan.get(), input.data(), output.data());
      // Real input gives a mirrored upper half, so bins 0 to 2048 hold everything. Powers stay
      // unscaled by window or length, since that factor cancels against the reference.
      for (std::size_t k = 0; k < kSpectrumFftBins; ++k) {
        const float power = output[k].r * output[k].r + output[k].i * output[k].i;
        accumulator[k] += static_cast<double>(power);
      }
      ++done;
      if (progress && (done == total_windows || done % kProgressEvery == 0)) {
        progress(std::min(
            1.0, progress_base + 0.4 * static_cast<double>(done) / static_cast<double>(total_windows)));
      }
    }
  }
  for (double& value : accumulator) value /= static_cast<double>(total_windows);

  const SpectrumBinRange range = reference_power_range(audio.sample_rate, usable_top);
  const double reference = mean_over(accumulator, range.first, range.last);
  // Guards the divisions by the reference that follow; a silent file has no balance to state.
  if (!std::isfinite(reference) || reference <= kSpectrumPowerFloor) {
    return std::unexpected(SpectrumError::SilentAudio);
  }

  FileSpectrum spectrum;
  spectrum.sampleRate = audio.sample_rate;
  // Uses the clamped samples before windowing, so a full-scale sine reads about -3.01 dBFS. Frames
  // under overlapping windows count once per window.
  const double mean_square = sum_of_squares / static_cast<double>(std::max<std::uint64_t>(squared_count, 1));
  spectrum.levelDbfs = round_to_hundredths(10.0 * std::log10(std::max(mean_square, kSpectrumPowerFloor)));
  spectrum.bins = log_spectrum_bins(accumulator, audio.sample_rate, usable_top, reference);
  spectrum.bands = spectrum_band_levels(usable_top, accumulator, audio.sample_rate, reference);
  // Overlap can make the windows add up to more than the file, hence the cap: 10000 frames have 3
  // windows, 12288 frames in sum, and count as 10000. At 720 windows a long file counts 2949120
  // frames, 61.44 s at 48000 Hz.
  const std::uint64_t analyzed_frames =
      frames < kSpectrumFftLength ? frames
                                  : std::min(saturating_mul(offsets.size(), kSpectrumFftLength), frames);
  spectrum.analyzedSeconds = round_to_hundredths(static_cast<double>(analyzed_frames) / rate);
  return spectrum;
}

std::expected<SpectrumComparison, std::string> run_spectrum_comparison(const std::string& a_path,
                                                                       const std::string& b_path,
                                                                       const std::atomic<bool>& cancelled,
                                                                       const SpectrumProgressFn& progress,
                                                                       const SpectrumDecodeFn& decode) {
  const auto emit = [&progress](double value) {
    if (progress) progress(value);
  };
  // Each file is decoded, measured and released before the next one is read.
  const auto spectrum_of = [&](const std::string& path, double decoded_progress,
                               double base) -> std::expected<FileSpectrum, std::string> {
    std::expected<DecodedAudio, AudioDecodeError> decoded = decode(path);
    if (!decoded) return std::unexpected(decode_error_message(decoded.error()));
    if (cancelled.load(std::memory_order_relaxed))
      return std::unexpected(spectrum_error_message(SpectrumError::Cancelled));
    emit(decoded_progress);
    std::expected<FileSpectrum, SpectrumError> spectrum =
        compute_file_spectrum(*decoded, cancelled, base, progress);
    if (!spectrum) return std::unexpected(spectrum_error_message(spectrum.error()));
    return std::move(*spectrum);
  };

  // Progress runs 0, 0.05 to 0.45 for A, 0.5, 0.55 to 0.95 for B, then 1. An error in A returns
  // before B is decoded.
  emit(0.0);
  std::expected<FileSpectrum, std::string> a = spectrum_of(a_path, 0.05, 0.05);
  if (!a) return std::unexpected(std::move(a.error()));
  emit(0.5);
  std::expected<FileSpectrum, std::string> b = spectrum_of(b_path, 0.55, 0.55);
  if (!b) return std::unexpected(std::move(b.error()));
  emit(1.0);

  SpectrumComparison comparison;
  comparison.bandDifferences = spectrum_band_differences(a->bands, b->bands);
  // The gain that brings A to B's level: A at -20 and B at -14 dBFS give 6. The sign is opposite
  // to that of the band differences, which are A minus B.
  comparison.aToBLevelMatchDb = round_to_hundredths(b->levelDbfs - a->levelDbfs);
  // The moves come last because the differences and the level match above still read both spectra.
  comparison.a = std::move(*a);
  comparison.b = std::move(*b);
  return comparison;
}

// Does nothing without a sink. Exceptions are caught here so that they cannot unwind through the
// running comparison.
void emit_spectrum_progress(const ProgressTarget& target, double progress) {
  if (!target.sink) return;
  try {
    target.sink(kSpectrumProgressEvent, JobProgressPayload{target.job_id, progress});
  } catch (...) {
    // A failed emission never affects the job.
  }
}

std::expected<SpectrumComparison, std::string> run_spectrum_comparison(const ProgressTarget& target,
                                                                       const std::string& a_path,
                                                                       const std::string& b_path,
                                                                       const CancelFlag& cancel_flag,
                                                                       const SpectrumDecodeFn& decode) {
  // A job always has a flag; without one nothing can cancel the work.
  static const std::atomic<bool> kNeverCancelled{false};
  const std::atomic<bool>& cancelled = cancel_flag ? *cancel_flag : kNeverCancelled;
  ProgressThinner thinner([&target](double progress) { emit_spectrum_progress(target, progress); },
                          cancel_flag);
  auto comparison = run_spectrum_comparison(
      a_path, b_path, cancelled, [&thinner](double progress) { thinner.emit(progress); }, decode);
  // Reached with a result only; a cancelled or failed comparison returns its error without
  // finishing the progress.
  if (comparison) thinner.finish();
  return comparison;
}

}  // namespace sonvira::audio
