#include "audio/analysis.h"

#include <algorithm>
#include <cstdint>

#include "audio/audio_file.h"
#include "audio/flac/analysis.h"
#include "audio/mp3/analysis.h"
#include "audio/progress_thinner.h"

namespace sonvira::audio {

std::expected<std::string, AnalysisError> check_analysis_path(std::string_view path) {
  const std::string_view trimmed = trim_unicode_whitespace(path);
  if (trimmed.empty()) return std::unexpected(AnalysisError::empty_path());
  return std::string(trimmed);
}

namespace {

// About how many bytes of 16-bit PCM a byte of the file decodes to: a FLAC stream holds about half its
// PCM, an MP3 near 128 kbit/s about an eleventh.
std::uint64_t decoded_bytes_per_file_byte(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wav:
    case AudioFormat::Aiff:
      return 1;
    case AudioFormat::Flac:
      return 2;
    case AudioFormat::Mp3:
      return 11;
  }
  return 1;
}

}  // namespace

unsigned analysis_worker_threads_for_file(AudioFormat format, std::uint64_t length,
                                          unsigned machine_workers) {
  // Half a second of 16-bit stereo at 44.1 kHz, in bytes of PCM: what one stage thread is given at least.
  constexpr std::uint64_t kPcmBytesPerStage = 44100 * 4 / 2;
  const std::uint64_t samples_per_byte = decoded_bytes_per_file_byte(format);
  const std::uint64_t pcm_bytes =
      length > UINT64_MAX / samples_per_byte ? UINT64_MAX : length * samples_per_byte;
  // Below two stages' share the reader measures alone: a single stage thread only moves the work.
  const std::uint64_t stages = pcm_bytes / kPcmBytesPerStage;
  if (stages < 2) return 0;
  return static_cast<unsigned>(std::min<std::uint64_t>(stages, machine_workers));
}

AnalysisOutcome run_audio_analysis(std::string_view path_text, const CancelFlag& cancel,
                                   const ProgressTarget& progress, unsigned worker_threads) {
  auto located = locate_audio_file<AudioFileRoad::analysis>(path_text);
  if (!located) return std::unexpected(located.error());
  const std::string* path = &located->path;
  const std::uint64_t file_length = located->length;
  const AudioFormat* format = &located->format;
  if (worker_threads == kWorkersForTheFile)
    worker_threads = analysis_worker_threads_for_file(*format, file_length);

  // Every reader's values go through one thinner, with the driver's own 0 and 1: the page gets about a
  // thousand events for any file, and none after a cancel or a failure.
  ProgressThinner thinner([&progress](double value) { emit_analysis_progress(progress, value); }, cancel);
  const ProgressTarget thinned = thinner.target(progress.job_id);
  thinner.emit(0.0);
  AnalysisOutcome outcome;
  switch (*format) {
    case AudioFormat::Wav:
      outcome = analyze_wav_stream(*path, file_length, cancel, thinned, worker_threads);
      break;
    case AudioFormat::Aiff:
      outcome = analyze_aiff_stream(*path, file_length, cancel, thinned, worker_threads);
      break;
    case AudioFormat::Flac:
      outcome = analyze_flac_stream(*path, cancel, thinned, worker_threads);
      break;
    case AudioFormat::Mp3:
      outcome = analyze_mp3_stream(*path, cancel, thinned, worker_threads);
      break;
  }
  if (!outcome) return outcome;
  thinner.finish();
  return outcome;
}

AnalysisOutcome run_analysis_task(AnalysisTask task) {
  const ProgressTarget progress{std::move(task.events), std::move(task.job_id)};
  const CancelFlag cancel = std::move(task.cancel);
  return run_audio_analysis(task.path, cancel, progress);
}

}  // namespace sonvira::audio
