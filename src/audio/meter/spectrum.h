#pragma once

// Averaged spectra of two files and their comparison in five bands. Each file's power spectrum is averaged
// over at most 720 Hann-windowed stretches of 4096 frames per channel, reduced to 72 log-spaced bins and five
// bands, every value in dB relative to the file's own mean power between 20 Hz and the top of its usable
// range; so two files of different loudness compare by tonal balance, and the overall level difference is
// stated separately.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/decode/decode_audio_file.h"
#include "audio/decode/decoded_audio.h"
#include "audio/jobs/jobs.h"
#include "codec/record.h"

namespace sonvira::audio {

inline constexpr std::size_t kSpectrumFftLength = 4096;
inline constexpr std::size_t kSpectrumFftBins = kSpectrumFftLength / 2 + 1;  // 0..2048
inline constexpr std::size_t kSpectrumMaxWindows = 720;
inline constexpr std::size_t kSpectrumLogBins = 72;
inline constexpr double kSpectrumLowestHz = 20.0;
inline constexpr double kSpectrumHighestHz = 20000.0;
inline constexpr double kSpectrumMinDb = -72.0;
inline constexpr double kSpectrumMaxDb = 30.0;
inline constexpr double kSpectrumPowerFloor = 1e-20;

struct SpectrumBin {
  double frequencyHz = 0.0;  // geometric centre of the bin
  double relativeDb = 0.0;

  bool operator==(const SpectrumBin&) const = default;
};

// The key tables give the results their wire form (compact JSON, keys in member order, no value as null).
constexpr auto json_table(codec::RecordTag<SpectrumBin>) {
  using R = SpectrumBin;
  return codec::record("SpectrumBin", codec::field("frequencyHz", &R::frequencyHz),
                       codec::field("relativeDb", &R::relativeDb));
}

struct SpectrumBand {
  std::string id;
  double startHz = 0.0;
  double endHz = 0.0;  // lowered to the file's usable top when that is lower
  std::optional<double> relativeDb;

  bool operator==(const SpectrumBand&) const = default;
};

constexpr auto json_table(codec::RecordTag<SpectrumBand>) {
  using R = SpectrumBand;
  return codec::record("SpectrumBand", codec::field("id", &R::id), codec::field("startHz", &R::startHz),
                       codec::field("endHz", &R::endHz), codec::field("relativeDb", &R::relativeDb));
}

struct FileSpectrum {
  std::uint32_t sampleRate = 0;
  double analyzedSeconds = 0.0;
  double levelDbfs = 0.0;
  std::vector<SpectrumBin> bins;
  std::vector<SpectrumBand> bands;

  bool operator==(const FileSpectrum&) const = default;
};

constexpr auto json_table(codec::RecordTag<FileSpectrum>) {
  using R = FileSpectrum;
  return codec::record("FileSpectrum", codec::field("sampleRate", &R::sampleRate),
                       codec::field("analyzedSeconds", &R::analyzedSeconds),
                       codec::field("levelDbfs", &R::levelDbfs), codec::field("bins", &R::bins),
                       codec::field("bands", &R::bands));
}

struct SpectrumBandDifference {
  std::string id;
  std::optional<double> differenceDb;  // A's relative level minus B's

  bool operator==(const SpectrumBandDifference&) const = default;
};

constexpr auto json_table(codec::RecordTag<SpectrumBandDifference>) {
  using R = SpectrumBandDifference;
  return codec::record("SpectrumBandDifference", codec::field("id", &R::id),
                       codec::field("differenceDb", &R::differenceDb));
}

struct SpectrumComparison {
  FileSpectrum a;
  FileSpectrum b;
  double aToBLevelMatchDb = 0.0;  // B's level minus A's
  std::vector<SpectrumBandDifference> bandDifferences;

  bool operator==(const SpectrumComparison&) const = default;
};

constexpr auto json_table(codec::RecordTag<SpectrumComparison>) {
  using R = SpectrumComparison;
  return codec::record("SpectrumComparison", codec::field("a", &R::a), codec::field("b", &R::b),
                       codec::field("aToBLevelMatchDb", &R::aToBLevelMatchDb),
                       codec::field("bandDifferences", &R::bandDifferences));
}

struct SpectrumBandDefinition {
  const char* id;
  double startHz;
  double endHz;
};

inline constexpr SpectrumBandDefinition kSpectrumBands[] = {
    {"low", 20.0, 120.0},        {"lowMid", 120.0, 500.0},  {"mid", 500.0, 2000.0},
    {"highMid", 2000.0, 6000.0}, {"high", 6000.0, 20000.0},
};

enum class SpectrumError : std::uint8_t {
  Cancelled,
  EmptyOrInvalidAudio,
  SilentAudio,
};

std::string spectrum_error_message(SpectrumError error);

// Receives every "spectrum-progress" value of one comparison, in order.
using SpectrumProgressFn = std::function<void(double progress)>;
// Decodes one path of the comparison (the whole-file decoder in the product).
using SpectrumDecodeFn = std::function<std::expected<DecodedAudio, AudioDecodeError>(std::string path)>;

// Decodes A, computes its spectrum, then does the same for B (so only one decoded file is held at a time) and
// compares them. Errors are the decoder's message, or the texts of SpectrumError. Blocking; the cancel flag
// is checked after each decode and before every window.
std::expected<SpectrumComparison, std::string> run_spectrum_comparison(const std::string& a_path,
                                                                       const std::string& b_path,
                                                                       const std::atomic<bool>& cancelled,
                                                                       const SpectrumProgressFn& progress,
                                                                       const SpectrumDecodeFn& decode);

// The same for a registered job: progress goes out as "spectrum-progress" events of the target's job, through
// a ProgressThinner (an 8-channel pair reports about 1,400 values, a repeated value none), and the job's
// cancel flag stops the work. This is what `compare_audio_spectrum` runs on its worker.
std::expected<SpectrumComparison, std::string> run_spectrum_comparison(
    const ProgressTarget& target, const std::string& a_path, const std::string& b_path,
    const CancelFlag& cancel_flag, const SpectrumDecodeFn& decode = decode_audio_file);

// Sends "spectrum-progress" with the value as given; a failed emission is ignored.
void emit_spectrum_progress(const ProgressTarget& target, double progress);

// The spectrum of one decoded file. Progress reports `progress_base` twice (before the first window), then
// min(1, base + 0.4 * j / N) after every 8th of the N windows and after the last.
std::expected<FileSpectrum, SpectrumError> compute_file_spectrum(const DecodedAudio& audio,
                                                                 const std::atomic<bool>& cancelled,
                                                                 double progress_base,
                                                                 const SpectrumProgressFn& progress);

// Building blocks, exposed for their own tests.

// Start frames of the windows of a file of `frames` frames: evenly spread from 0 to frames - 4096, at least
// 2048 apart, at most 720 of them; a single window at 0 for files of up to 4096 frames.
std::vector<std::uint64_t> spectrum_window_offsets(std::uint64_t frames);

std::vector<float> hann_window();

// The FFT bin nearest to `hz`, not below 0 (not yet limited to 2048).
std::uint64_t nearest_spectrum_bin(double hz, double sample_rate);

struct SpectrumBinRange {
  std::size_t first = 0;  // inclusive
  std::size_t last = 0;   // inclusive
};

// The FFT bins whose mean is the file's reference power: 20 Hz to the usable top.
SpectrumBinRange reference_power_range(std::uint32_t sample_rate, double usable_top_hz);

// Level of an averaged power against the reference, clamped to [-72, 30] dB and rounded to 0.01.
double spectrum_relative_db(double power, double reference);

std::vector<SpectrumBin> log_spectrum_bins(std::span<const double> accumulator, std::uint32_t sample_rate,
                                           double usable_top_hz, double reference);

std::vector<SpectrumBand> spectrum_band_levels(double usable_top_hz, std::span<const double> accumulator,
                                               std::uint32_t sample_rate, double reference);

std::vector<SpectrumBandDifference> spectrum_band_differences(const std::vector<SpectrumBand>& a,
                                                              const std::vector<SpectrumBand>& b);

}  // namespace sonvira::audio
