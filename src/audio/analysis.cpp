#include "audio/analysis.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "audio/audio_format.h"
#include "audio/flac/analysis.h"
#include "audio/mp3/analysis.h"
#include "audio/progress_thinner.h"

namespace sonvira::audio {

std::expected<std::string, AnalysisError> check_analysis_path(std::string_view path) {
  const std::string_view trimmed = trim_unicode_whitespace(path);
  if (trimmed.empty()) return std::unexpected(AnalysisError::empty_path());
  return std::string(trimmed);
}

AnalysisOutcome run_audio_analysis(std::string_view path_text, const CancelFlag& cancel,
                                   const ProgressTarget& progress, unsigned worker_threads) {
  auto path = check_analysis_path(path_text);
  if (!path) return std::unexpected(path.error());

  const auto format = audio_format_from_extension(*path);
  if (!format) {
    const auto extension = path_extension(*path);
    std::string shown;
    if (extension && is_valid_utf8(*extension)) shown = std::string(*extension);
    return std::unexpected(AnalysisError::unsupported_extension(std::move(shown)));
  }

  struct stat info {};
  if (::stat(path->c_str(), &info) != 0) {
    if (errno == ENOENT) return std::unexpected(AnalysisError::missing(*path));
    return std::unexpected(AnalysisError::io(std::error_code(errno, std::generic_category()).message()));
  }
  if (!S_ISREG(info.st_mode)) return std::unexpected(AnalysisError::not_a_file(*path));
  const auto file_length = static_cast<std::uint64_t>(info.st_size);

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
