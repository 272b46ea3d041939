// Fuzzes the FLAC reader over libFLAC: the input as a .flac file through the analysis's streaming reader
// into the real meter, then, for inputs whose audio is short, through the header probe, the analysis and the
// whole-file decoder (see audio_checks.h).
//
// A FLAC frame of constant samples takes a few bytes for up to 65535 samples per channel, so a small input
// can hold hours of audio. The streaming pass stops such an input through the reader's own cancel flag once
// it has delivered a budget of frames; the whole-file roads run only on inputs under that budget.

#include <optional>

#include "audio/flac/analysis.h"
#include "audio/meter/metrics.h"
#include "audio_checks.h"

namespace {

using namespace sonvira;

constexpr std::uint64_t kFrameBudget = 1 << 18;

class BudgetedMeter final : public audio::AnalysisFrameConsumer {
 public:
  explicit BudgetedMeter(audio::CancelFlag cancel) : cancel_(std::move(cancel)) {}

  void begin(std::uint32_t sample_rate, std::uint16_t channels) override {
    fuzz::check(!meter_);
    fuzz::check(sample_rate != 0 && channels != 0 && channels <= 8);
    channels_ = channels;
    meter_.emplace(sample_rate, channels);
  }
  void feed(std::span<const double> interleaved) override {
    fuzz::check(meter_ && interleaved.size() % channels_ == 0);
    meter_->accumulate_frames(interleaved);
    frames_ += interleaved.size() / channels_;
    if (frames_ > kFrameBudget) cancel_->store(true);
  }
  bool over_budget() const { return frames_ > kFrameBudget; }
  std::optional<codec::AudioAnalysisResult> finish() {
    if (!meter_) return std::nullopt;
    return std::move(*meter_).finish();
  }

 private:
  audio::CancelFlag cancel_;
  std::optional<audio::MetricsAccumulator> meter_;
  std::uint16_t channels_ = 1;
  std::uint64_t frames_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string path = fuzz::write_input_file(data, size, "flac");

  const audio::CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
  BudgetedMeter meter(cancel);
  const auto streamed = audio::stream_flac_frames(path, cancel, audio::ProgressTarget{}, meter);
  if (meter.over_budget()) {
    fuzz::check(!streamed && streamed.error().kind == audio::AnalysisErrorKind::Cancelled);
    return 0;
  }
  if (streamed) {
    const auto result = meter.finish();
    fuzz::check(result.has_value());
  } else {
    fuzz::check(streamed.error().kind != audio::AnalysisErrorKind::Cancelled);
  }
  // libFLAC takes streams that the probe's stricter header walk refuses, so only the analysis and the
  // decoder are held to agree.
  fuzz::check_audio_file(path, fuzz::stage_threads_for(size), /*probe_accepts_what_analysis_accepts=*/false);
  return 0;
}
