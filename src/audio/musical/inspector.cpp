#include "audio/musical/inspector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "audio/musical/kept_tables.h"
#include "audio/musical/rounding.h"
#include "audio/musical/tempo.h"

namespace sonvira::audio {
namespace {

constexpr double kFluxBandLowHz = 40.0;
constexpr double kFluxBandHighHz = 8000.0;
constexpr double kChromaBandLowHz = 55.0;
constexpr double kChromaBandHighHz = 5000.0;
constexpr double kHopsPerSecond = 25.0;

// Reserving more list entries than this up front is left to growth; ordinary rates stay far below it.
constexpr std::uint64_t kMaxReservedHops = 1u << 16;

// Samples are clamped to full scale; not-a-number reads as silence, so one bad sample cannot turn every
// later hop, and the result, into NaN.
inline double clamp_sample(double sample) {
  return sample == sample ? std::clamp(sample, -1.0, 1.0) : 0.0;
}

// A bin's magnitude over the block length, and its logarithm as the flux reads it: one form for every hop,
// so a share that computes a hop only for the flux of the next gets the same values as the hop's owner.
inline float bin_magnitude(const float* spectrum, std::size_t bin, float inverse_length) {
  const float re = spectrum[2 * bin];
  const float im = spectrum[2 * bin + 1];
  return std::sqrt(re * re + im * im) * inverse_length;
}
inline float flux_log_magnitude(float magnitude) {
  return std::log(1.0f + magnitude);
}

// What a main hop's transform of length n at a sample rate reads besides the samples: the Hann window, the
// bins of the flux band and each such bin's pitch class (-1 outside the chroma band).
struct HopTables {
  std::vector<float> window;
  std::size_t flux_first_bin = 0;
  std::size_t flux_end_bin = 0;  // one past the last
  std::vector<int> pitch_class;
};

HopTables make_hop_tables(std::uint32_t sample_rate, std::size_t n) {
  HopTables tables;
  tables.window = hann_window(n);
  const double bin_hz = static_cast<double>(sample_rate) / static_cast<double>(n);
  const BandBins flux = band_bins(bin_hz, n, kFluxBandLowHz, kFluxBandHighHz);
  tables.flux_first_bin = flux.first;
  tables.flux_end_bin = flux.end;
  tables.pitch_class.assign(n / 2 + 1, -1);
  for (std::size_t k = flux.first; k < flux.end; ++k) {
    const double f = static_cast<double>(k) * bin_hz;
    if (f >= kChromaBandLowHz && f <= kChromaBandHighHz) {
      const auto midi = static_cast<long>(std::round(12.0 * std::log2(f / 440.0) + 69.0));
      tables.pitch_class[k] = static_cast<int>(((midi % 12) + 12) % 12);
    }
  }
  return tables;
}

std::shared_ptr<const HopTables> hop_tables(std::uint32_t sample_rate, std::size_t n) {
  static KeptTables<std::pair<std::uint32_t, std::size_t>, HopTables> kept;
  return kept.get({sample_rate, n}, [&] { return make_hop_tables(sample_rate, n); });
}

}  // namespace

std::uint64_t musical_fft_length(std::uint32_t sample_rate) {
  const double target = std::round(0.085 * static_cast<double>(sample_rate));
  if (target < 2.0) return kMusicalMinFftLength;
  const std::uint64_t length = std::bit_ceil(static_cast<std::uint64_t>(target));
  return std::clamp(length, kMusicalMinFftLength, kMusicalMaxFftLength);
}

std::uint64_t musical_hop_length(std::uint32_t sample_rate, std::uint64_t fft_length) {
  auto hop = static_cast<std::uint64_t>(std::round(static_cast<double>(sample_rate) / kHopsPerSecond));
  if (hop == 0) hop = 1;
  return std::min(hop, fft_length / 2);
}

MusicalInspector::MusicalInspector(std::uint32_t sample_rate, std::uint16_t channels,
                                   MusicalInspectorPart part)
    : sample_rate_(sample_rate),
      channels_(channels),
      part_(part),
      fft_length_(musical_fft_length(sample_rate)),
      hop_length_(musical_hop_length(sample_rate, fft_length_)),
      frame_limit_(musical_saturating_u64(kMusicalAnalysisSeconds * static_cast<double>(sample_rate))),
      tempo_track_(sample_rate, part.edges_and_tempo ? frame_limit_ : 0) {
  if (part_.hop_shares > 0 && part_.hop_share >= part_.hop_shares) part_.hop_share = 0;
  const auto n = static_cast<std::size_t>(fft_length_);
  // A part without main hops (the edges and the tempo track) needs no transform of its own.
  if (part_.hop_shares > 0) {
    const std::shared_ptr<const HopTables> tables = hop_tables(sample_rate, n);
    fft_ = MusicalFftBlock(n, tables->window);
    block_.resize(n);
    previous_log_magnitude_.assign(n / 2 + 1, 0.0f);
    flux_first_bin_ = tables->flux_first_bin;
    flux_end_bin_ = tables->flux_end_bin;
    pitch_class_ = tables->pitch_class;
  }

  const std::uint64_t hops =
      frame_limit_ >= fft_length_ ? (frame_limit_ - fft_length_) / hop_length_ + 1 : std::uint64_t{0};
  const auto reserved = static_cast<std::size_t>(std::min(hops, kMaxReservedHops));
  if (part_.hop_shares == 1) {
    energies_.reserve(reserved);
    flux_.reserve(reserved);
    weighted_flux_.reserve(reserved);
  } else if (part_.hop_shares > 1) {
    records_.reserve(reserved / part_.hop_shares + kMusicalHopGroup);
  }
}

void MusicalInspector::accumulate(std::span<const double> frame) {
  if (frame.empty() || frame.size() != channels_) return;
  double sum = 0.0;
  for (double sample : frame) sum += clamp_sample(sample);
  accumulate_mono(sum / static_cast<double>(frame.size()));
}

void MusicalInspector::accumulate_frames(std::span<const double> interleaved) {
  if (channels_ == 0) return;
  const std::size_t channels = channels_;
  std::size_t frames = interleaved.size() / channels;
  const double* samples = interleaved.data();
  if (frames_seen_ >= frame_limit_) {
    // Past the analysed stretch only the edges still read frames: the head until it is complete, then only
    // the newest samples of each feed, the ones that can still reach the tail.
    if (!part_.edges_and_tempo) {
      frames_seen_ += frames;
      return;
    }
    if (head_count_ == kLoopEdgeSamples && frames > kLoopEdgeSamples) {
      const std::size_t skipped = frames - kLoopEdgeSamples;
      frames_seen_ += skipped;
      samples += skipped * channels;
      frames = kLoopEdgeSamples;
    }
  }
  if (frames < kSmallFeed) {
    for (std::size_t f = 0; f < frames; ++f) {
      const double* frame = samples + f * channels;
      double sum = 0.0;
      for (std::size_t c = 0; c < channels; ++c) sum += clamp_sample(frame[c]);
      accumulate_mono(sum / static_cast<double>(channels));
    }
    return;
  }
  for (std::size_t done = 0; done < frames; done += kChunkFrames) {
    const std::size_t count = std::min(kChunkFrames, frames - done);
    const double* chunk = samples + done * channels;
    if (channels == 2) {
      for (std::size_t f = 0; f < count; ++f) {
        chunk_[f] = (clamp_sample(chunk[2 * f]) + clamp_sample(chunk[2 * f + 1])) / 2.0;
      }
    } else {
      for (std::size_t f = 0; f < count; ++f) {
        double sum = 0.0;
        for (std::size_t c = 0; c < channels; ++c) sum += clamp_sample(chunk[f * channels + c]);
        chunk_[f] = sum / static_cast<double>(channels);
      }
    }
    accumulate_chunk(count);
  }
}

void MusicalInspector::accumulate_mono(double mono) {
  // The same steps as a chunk of one, without the chunk's bookkeeping, for callers that hand on single
  // frames.
  if (part_.edges_and_tempo) {
    if (head_count_ < kLoopEdgeSamples) head_[head_count_++] = mono;
    tail_.push(mono);
  }
  if (frames_seen_ < frame_limit_) {
    const auto sample = static_cast<float>(mono);
    if (part_.edges_and_tempo) tempo_track_.push_one(sample);
    if (part_.hop_shares > 0) {
      block_[block_fill_++] = sample;
      if (block_fill_ == block_.size()) analyse_hop();
    }
  }
  ++frames_seen_;
  if (frames_seen_ == frame_limit_) estimate_tempo_now();
}

void MusicalInspector::accumulate_chunk(std::size_t count) {
  if (part_.edges_and_tempo) {
    for (std::size_t f = 0; f < count && head_count_ < kLoopEdgeSamples; ++f) {
      head_[head_count_++] = chunk_[f];
    }
    // Only the newest 256 can survive in the tail ring.
    for (std::size_t f = count > kLoopEdgeSamples ? count - kLoopEdgeSamples : 0; f < count; ++f) {
      tail_.push(chunk_[f]);
    }
  }
  if (frames_seen_ < frame_limit_) {
    const auto usable = static_cast<std::size_t>(std::min<std::uint64_t>(count, frame_limit_ - frames_seen_));
    for (std::size_t f = 0; f < usable; ++f) chunk_float_[f] = static_cast<float>(chunk_[f]);
    if (part_.edges_and_tempo) tempo_track_.push(chunk_float_.data(), usable);
    for (std::size_t f = 0; f < usable && part_.hop_shares > 0;) {
      const std::size_t take = std::min(usable - f, block_.size() - block_fill_);
      std::memcpy(block_.data() + block_fill_, chunk_float_.data() + f, take * sizeof(float));
      block_fill_ += take;
      f += take;
      if (block_fill_ == block_.size()) analyse_hop();
    }
  }
  const bool tempo_track_complete = frames_seen_ < frame_limit_ && frames_seen_ + count >= frame_limit_;
  frames_seen_ += count;
  if (tempo_track_complete) estimate_tempo_now();
}

MusicalInspector::HopRole MusicalInspector::role_of(std::uint64_t hop) const {
  const std::uint64_t shares = part_.hop_shares;
  if (shares <= 1) return HopRole::Own;
  if ((hop / kMusicalHopGroup) % shares == part_.hop_share) return HopRole::Own;
  const std::uint64_t next = hop + 1;
  if (next % kMusicalHopGroup == 0 && (next / kMusicalHopGroup) % shares == part_.hop_share) {
    return HopRole::LeadIn;
  }
  return HopRole::Skip;
}

void MusicalInspector::slide_block() {
  const std::size_t n = block_.size();
  const auto hop = static_cast<std::size_t>(hop_length_);
  std::memmove(block_.data(), block_.data() + hop, (n - hop) * sizeof(float));
  block_fill_ = n - hop;
}

void MusicalInspector::analyse_hop() {
  const HopRole role = role_of(hops_seen_++);
  if (role == HopRole::Skip) {
    slide_block();
    return;
  }
  const std::size_t n = block_.size();

  // Four running sums and peaks (n is a power of two of at least 2048), so the loop is not one chain of
  // dependent adds.
  const float* x = block_.data();
  double sums[4] = {0.0, 0.0, 0.0, 0.0};
  float peaks[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (std::size_t i = 0; i < n; i += 4) {
    for (std::size_t k = 0; k < 4; ++k) {
      const double sample = x[i + k];
      sums[k] += sample * sample;
      peaks[k] = std::max(peaks[k], std::abs(x[i + k]));
    }
  }
  const double energy = ((sums[0] + sums[1]) + (sums[2] + sums[3])) / static_cast<double>(n);
  const float peak = std::max(std::max(peaks[0], peaks[1]), std::max(peaks[2], peaks[3]));
  const double previous_energy = has_last_energy_ ? last_energy_ : energy;
  last_energy_ = energy;
  has_last_energy_ = true;

  const float* spectrum = fft_.transform(x);
  const float inverse_length = 1.0f / static_cast<float>(n);

  if (role == HopRole::LeadIn) {
    // Only what the next hop reads: its energy (kept above) and its log-magnitudes.
    for (std::size_t k = flux_first_bin_; k < flux_end_bin_; ++k) {
      previous_log_magnitude_[k] = flux_log_magnitude(bin_magnitude(spectrum, k, inverse_length));
    }
    has_previous_spectrum_ = true;
    slide_block();
    return;
  }

  // How onset-like the hop is: a rise in RMS over the previous hop, or a peak standing well above the RMS.
  const double rms = std::sqrt(energy);
  const double rms_floor = std::max(rms, 1e-9);
  const double rise = std::min(std::max(rms - std::sqrt(previous_energy), 0.0) / rms_floor, 1.0);
  const double crest = std::clamp((static_cast<double>(peak) / rms_floor - 1.5) * 0.25, 0.0, 1.0);
  const double weight = std::max(rise, crest);

  const double chroma_floor = kChromaRelativeFloor * rms;
  double flux_sum = 0.0;
  std::array<double, 12> chroma{};
  double chroma_total = 0.0;
  for (std::size_t k = flux_first_bin_; k < flux_end_bin_; ++k) {
    const float magnitude = bin_magnitude(spectrum, k, inverse_length);
    const float log_magnitude = flux_log_magnitude(magnitude);
    if (has_previous_spectrum_) {
      flux_sum += static_cast<double>(std::max(log_magnitude - previous_log_magnitude_[k], 0.0f));
    }
    previous_log_magnitude_[k] = log_magnitude;
    const int pitch_class = pitch_class_[k];
    if (pitch_class >= 0 && magnitude > 0.0f && static_cast<double>(magnitude) >= chroma_floor) {
      const double contribution = std::sqrt(static_cast<double>(magnitude));
      chroma[static_cast<std::size_t>(pitch_class)] += contribution;
      chroma_total += contribution;
    }
  }
  const std::size_t band_bins = flux_end_bin_ - flux_first_bin_;
  const bool has_flux = has_previous_spectrum_ && band_bins > 0;
  const double flux = has_flux ? flux_sum / static_cast<double>(band_bins) : 0.0;
  has_previous_spectrum_ = true;
  const bool has_chroma = chroma_total > 1e-6;

  if (part_.hop_shares > 1) {
    HopRecord& record = records_.emplace_back();
    record.energy = energy;
    record.has_flux = has_flux;
    record.flux = flux;
    record.weighted_flux = flux * weight;
    record.has_chroma = has_chroma;
    if (has_chroma) {
      for (std::size_t c = 0; c < 12; ++c) record.chroma[c] = chroma[c] / chroma_total;
    }
  } else {
    energies_.push_back(energy);
    if (has_flux) {
      flux_.push_back(flux);
      weighted_flux_.push_back(flux * weight);
    }
    if (has_chroma) {
      for (std::size_t c = 0; c < 12; ++c) chroma_sums_[c] += chroma[c] / chroma_total;
      ++chroma_blocks_;
    }
  }
  slide_block();
}

MusicalFeatures MusicalInspector::features() const {
  const MusicalInspector* self = this;
  return combined_features(std::span<const MusicalInspector* const>(&self, 1));
}

void MusicalInspector::estimate_tempo_now() {
  if (!part_.edges_and_tempo || tempo_estimated_) return;
  tempo_ = estimate_tempo(tempo_track_.flux(), tempo_track_.hop_rate());
  tempo_estimated_ = true;
}

MusicalFeatures MusicalInspector::combined_features(std::span<const MusicalInspector* const> parts) {
  MusicalFeatures features;
  if (parts.empty()) return features;
  const MusicalInspector& first = *parts.front();
  features.sampleRate = first.sample_rate_;
  features.hopLength = first.hop_length_;
  features.framesSeen = first.frames_seen_;
  std::vector<const MusicalInspector*> shares;
  for (const MusicalInspector* part : parts) {
    if (part->part_.edges_and_tempo) {
      features.tempoFlux = part->tempo_track_.flux();
      features.tempoHopRate = part->tempo_track_.hop_rate();
      features.head.assign(part->head_.begin(),
                           part->head_.begin() + static_cast<std::ptrdiff_t>(part->head_count_));
      features.tail = loop_tail_samples(part->tail_);
      features.tempoEstimated = part->tempo_estimated_;
      features.tempo = part->tempo_;
    }
    if (part->part_.hop_shares == 1) {
      features.energies = part->energies_;
      features.flux = part->flux_;
      features.weightedFlux = part->weighted_flux_;
      features.chromaSums = part->chroma_sums_;
      features.chromaBlocks = part->chroma_blocks_;
    } else if (part->part_.hop_shares > 1) {
      shares.resize(part->part_.hop_shares, nullptr);
      shares[part->part_.hop_share] = part;
    }
  }
  if (shares.empty() || std::find(shares.begin(), shares.end(), nullptr) != shares.end()) return features;
  // The shares' hops in hop order, as one inspector would have gathered them.
  std::vector<std::size_t> taken(shares.size(), 0);
  const std::uint64_t hops = shares.front()->hops_seen_;
  features.energies.reserve(static_cast<std::size_t>(hops));
  for (std::uint64_t hop = 0; hop < hops; ++hop) {
    const std::size_t share = static_cast<std::size_t>((hop / kMusicalHopGroup) % shares.size());
    const std::vector<HopRecord>& records = shares[share]->records_;
    if (taken[share] == records.size()) break;
    const HopRecord& record = records[taken[share]++];
    features.energies.push_back(record.energy);
    if (record.has_flux) {
      features.flux.push_back(record.flux);
      features.weightedFlux.push_back(record.weighted_flux);
    }
    if (record.has_chroma) {
      for (std::size_t c = 0; c < 12; ++c) features.chromaSums[c] += record.chroma[c];
      ++features.chromaBlocks;
    }
  }
  return features;
}

codec::MusicalAnalysisResult finish_musical_features(const MusicalFeatures& features) {
  const double rate = static_cast<double>(features.sampleRate);
  const double duration = features.sampleRate == 0 ? 0.0 : static_cast<double>(features.framesSeen) / rate;

  codec::MusicalAnalysisResult result;
  result.bpm =
      features.tempoEstimated ? features.tempo : estimate_tempo(features.tempoFlux, features.tempoHopRate);
  result.key = estimate_key(features.chromaSums, features.chromaBlocks);
  const double analyzed = std::min(duration, kMusicalAnalysisSeconds);
  result.analyzedSeconds = musical_round(analyzed, 100.0);
  result.energyProfile = build_energy_profile(features.energies, analyzed);
  if (result.energyProfile) {
    result.transientProfile =
        build_transient_profile(features.weightedFlux, analyzed, result.energyProfile->segments.size());
  }
  const std::optional<double> tempo = result.bpm ? std::optional<double>(result.bpm->value) : std::nullopt;
  result.loopInspector = inspect_loop(features.head, features.tail, duration, tempo);
  return result;
}

codec::MusicalAnalysisResult finish_musical_inspector(MusicalInspector&& inspector) {
  const MusicalInspector consumed = std::move(inspector);
  return finish_musical_features(consumed.features());
}

}  // namespace sonvira::audio
