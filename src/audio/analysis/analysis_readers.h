#pragma once

// The streaming analysis readers: each reads one file block by block and feeds every frame to a
// MetricsAccumulator, checking the job's cancel flag and emitting "analysis-progress" as it goes. The decoded
// signal is never held whole. A reader reports at the pace of its blocks; the analysis driver thins what
// reaches the page (audio/jobs/progress_thinner.h).

#include <cstdint>
#include <expected>
#include <string>

#include "audio/analysis/analysis_error.h"
#include "audio/analysis/analysis_pipeline.h"
#include "audio/jobs/jobs.h"
#include "audio/pcm/file_reader.h"
#include "codec/records/analysis_result.h"

namespace sonvira::audio {

using AnalysisOutcome = std::expected<codec::AudioAnalysisResult, AnalysisError>;

// WAV: integer 8/16/24/32-bit and float 32/64-bit, every data chunk in file order. Progress after every
// 4096th frame of a chunk: bytes fed over the bytes of all data chunks. The frames are measured by an
// AnalysisPipeline with `worker_threads` stage threads (every reader takes the same last argument).
AnalysisOutcome analyze_wav_stream(const std::string& path, std::uint64_t file_length,
                                   const CancelFlag& cancel, const ProgressTarget& progress,
                                   unsigned worker_threads = analysis_worker_threads());

// AIFF and AIFC ("NONE", "sowt"): the frames both COMM states and SSND holds. Progress after every 4096th
// frame: frames read over frames to read.
AnalysisOutcome analyze_aiff_stream(const std::string& path, std::uint64_t file_length,
                                    const CancelFlag& cancel, const ProgressTarget& progress,
                                    unsigned worker_threads = analysis_worker_threads());

// A reader failure as the analysis reports it.
AnalysisError analysis_error_from(const pcm::PcmError& error);

}  // namespace sonvira::audio
