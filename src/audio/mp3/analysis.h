#pragma once

// The analysis reader of MP3 files. Frames go to the meter as they are decoded, so an analysis never holds
// the decoded signal (two hours of stereo audio would be 2.5 GB) and costs little beyond the decode itself.
// Progress follows the bytes consumed and is reported after every decoder call (roughly one value per MP3
// frame); the analysis driver thins it, as it does every reader's.

#include <string>

#include "audio/analysis/analysis_readers.h"
#include "audio/flac/analysis.h"
#include "audio/jobs/jobs.h"
#include "audio/mp3/decode.h"

namespace sonvira::audio {

// `Cancelled`, `Corrupted`, `Unsupported` and `Io` as the analysis kinds Cancelled, Corrupted,
// UnsupportedData and Io.
AnalysisError analysis_error_from(const Mp3DecodeError& error);

// Decodes with `stream_mp3_decoder`, feeding the frames in file order in blocks of 4096 frames, with the
// values as decoded (past full scale where the encoding overshoots; `read.values` is not used). The cancel
// flag is read before every decoder call and before every block.
std::expected<void, AnalysisError> stream_mp3_frames(const std::string& path, const CancelFlag& cancel,
                                                     const ProgressTarget& progress,
                                                     AnalysisFrameConsumer& consumer,
                                                     const Mp3ReadOptions& read = {});

// With `mp3_decoder_threads_for(worker_threads)` threads decoding ahead.
AnalysisOutcome analyze_mp3_stream(const std::string& path, const CancelFlag& cancel,
                                   const ProgressTarget& progress,
                                   unsigned worker_threads = analysis_worker_threads());

}  // namespace sonvira::audio
