#pragma once

// The measuring side of one analysis spread over a few threads. The reader (on the job's own thread) hands
// its frames to the pipeline; the pipeline copies them into a small ring of blocks and the stages (the level
// and loudness meter, the problem map, the musical inspector) each read every block on a thread of their
// own, so decoding and the three measurements overlap. The ring holds a fixed number of blocks: a reader
// that runs ahead waits, and memory stays the same whatever the file's length.
//
// Every stage sees exactly the frames, in exactly the pieces, that the one-thread meter hands it, so the
// result is the same bit for bit however many threads run. With no worker threads the pipeline is the
// one-thread meter itself.
//
// A pipeline that is destroyed before `finish` (a cancelled or failed read) stops its stages at once and
// joins their threads: nothing outlives the call that made it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "audio/meter/metrics.h"
#include "codec/records/analysis_result.h"

namespace sonvira::audio {

// How many stage threads an analysis uses: none on a machine with one core (the reader measures as it
// reads); two on two cores (the meter, and the problem map with the musical inspector: the two halves of the
// measuring work, while the reader, light for PCM, fills the gaps; a decoding reader shares the cores with
// them); one per core from there on, up to seven (the inspector's hops shared out, the true peak and the
// sample sums apart). One thread (everything beside the reader) is available to callers that ask for it.
unsigned analysis_worker_threads_for(unsigned cores);
// The cores this process may run on: its CPU affinity where the system tells it, else the machine's count
// (0 when unknown).
unsigned available_cores();
// `analysis_worker_threads_for` the available cores.
unsigned analysis_worker_threads();

class AnalysisPipeline {
 public:
  // At most seven worker threads are used; more are taken as seven. Audio without a rate or with another
  // channel count than 1 to 8 is measured on the calling thread. With `LevelsOnly` (a playback slot's
  // measurement) there is only the meter, its loudness, true peak and sample sums on up to three threads.
  AnalysisPipeline(std::uint32_t sample_rate, std::uint16_t channels,
                   unsigned worker_threads = analysis_worker_threads(), MeterScope scope = MeterScope::Full);
  AnalysisPipeline(const AnalysisPipeline&) = delete;
  AnalysisPipeline& operator=(const AnalysisPipeline&) = delete;
  AnalysisPipeline(AnalysisPipeline&&) = delete;
  AnalysisPipeline& operator=(AnalysisPipeline&&) = delete;
  ~AnalysisPipeline();

  // Whole frames, interleaved; a trailing partial frame is ignored (as by the meter).
  void accumulate_frames(std::span<const double> interleaved);

  // Waits for the stages to take every frame handed over and builds the result. A stage that failed (it ran
  // out of memory) rethrows its exception here.
  codec::AudioAnalysisResult finish() &&;

  unsigned worker_threads() const;

 private:
  class Threaded;
  std::optional<MetricsAccumulator> inline_meter_;
  std::unique_ptr<Threaded> threaded_;
};

}  // namespace sonvira::audio
