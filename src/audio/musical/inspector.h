#pragma once

// The musical inspector: follows the frames of one analysis on a mono mix and, when the file ends, estimates
// tempo, key, loop suitability and coarse energy and transient profiles.
//
// While frames stream past it keeps the first and last 256 mono samples of the whole file and, for the first
// 180 seconds, cuts the mono signal into overlapping blocks of N samples, one every H frames (about 25 hops a
// second), storing per hop an energy, a spectral flux, a flux weighted by how onset-like the hop is, and a
// chroma contribution. The tempo reads a finer onset track of its own (TempoFluxTrack, 100 hops a second)
// fed from the same frames; the tempo is estimated as soon as that track is complete (at the end of the
// 180 seconds, or of a shorter file). Everything else is sized at creation: adding a frame never allocates
// (at ordinary rates; lists for more than 65536 hops grow as they fill).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "audio/musical/key.h"
#include "audio/musical/onsets.h"
#include "audio/musical/profiles.h"
#include "codec/records/analysis_result.h"

namespace sonvira::audio {

inline constexpr std::uint64_t kMusicalMinFftLength = 2048;
inline constexpr std::uint64_t kMusicalMaxFftLength = 16384;
inline constexpr double kMusicalAnalysisSeconds = 180.0;

// Chroma contributions of bins below this fraction of the block's RMS are rounding noise (leakage of a DC
// offset through the window, the floor of the float transform), not pitches, and are left out.
inline constexpr double kChromaRelativeFloor = 1e-4;

// Block length N for a sample rate: a power of two from 2048 to 16384 near 85 ms.
std::uint64_t musical_fft_length(std::uint32_t sample_rate);

// Hop length H: sample rate / 25, at least 1 and at most N / 2.
std::uint64_t musical_hop_length(std::uint32_t sample_rate, std::uint64_t fft_length);

// The lists gathered while the frames streamed past, which the finishing steps read.
struct MusicalFeatures {
  std::uint32_t sampleRate = 0;
  std::uint64_t hopLength = 0;
  std::uint64_t framesSeen = 0;
  std::vector<double> energies;      // one per hop
  std::vector<double> flux;          // one per hop after the first (kept for inspection; the tempo reads
                                     // tempoFlux)
  std::vector<double> tempoFlux;     // the tempo path's finer onset track
  double tempoHopRate = 0.0;         // its hops per second
  std::vector<double> weightedFlux;  // flux times the hop's onset weight
  Chroma chromaSums{};
  std::uint64_t chromaBlocks = 0;
  std::vector<double> head;  // first mono samples, at most 256
  std::vector<double> tail;  // last mono samples, oldest first, at most 256
  // The tempo, when it was already estimated from tempoFlux (by the thread that gathered it).
  bool tempoEstimated = false;
  std::optional<codec::BpmEstimate> tempo;
};

// Turns gathered features into the result, in the fixed order: tempo, key, analysed length, profiles, loop.
codec::MusicalAnalysisResult finish_musical_features(const MusicalFeatures& features);

// Main hops are dealt out to the shares of a split inspection in groups of this many, in turn.
inline constexpr std::uint64_t kMusicalHopGroup = 16;

// The part of one inspection that an inspector does, so that an inspection can be spread over threads: the
// edges (first and last samples) with the tempo track, and the main hops, all of them (one share) or the
// groups of hops numbered `hop_share` modulo `hop_shares`. A share computes the hop before each of its
// groups as well, for the flux and the rise of the group's first hop, so shares need nothing of each other.
// Every part reads every frame.
struct MusicalInspectorPart {
  bool edges_and_tempo = true;
  std::uint32_t hop_share = 0;
  std::uint32_t hop_shares = 1;  // 0: no main hops
};

class MusicalInspector {
 public:
  MusicalInspector(std::uint32_t sample_rate, std::uint16_t channels, MusicalInspectorPart part = {});

  // Adds one frame, one sample per channel; a frame of any other length is ignored.
  void accumulate(std::span<const double> frame);
  // Whole frames, interleaved, as the meter hands them on; a trailing partial frame is ignored.
  void accumulate_frames(std::span<const double> interleaved);

  // What has been gathered so far (the tail already in order).
  MusicalFeatures features() const;
  // Estimates the tempo from the tempo track now, on the calling thread, for the finishing steps to take
  // as it is; for an inspector whose part has the tempo track, once every frame has been fed. The track
  // ends with the analysed stretch, so a longer file has its tempo estimated as soon as that has passed,
  // while the rest still streams.
  void estimate_tempo_now();
  // The features of an inspection done in parts that together cover the edges, the tempo track and every
  // share of the main hops: the same, value for value, as one whole inspector fed the same frames gathers.
  static MusicalFeatures combined_features(std::span<const MusicalInspector* const> parts);

  std::uint64_t fft_length() const { return fft_length_; }
  std::uint64_t hop_length() const { return hop_length_; }
  std::uint64_t frames_seen() const { return frames_seen_; }

 private:
  // What a share does with one main hop.
  enum class HopRole { Skip, LeadIn, Own };
  HopRole role_of(std::uint64_t hop) const;
  void analyse_hop();
  void slide_block();
  void accumulate_mono(double mono);
  // Takes the first `count` mono values of chunk_.
  void accumulate_chunk(std::size_t count);

  static constexpr std::size_t kChunkFrames = 512;
  // Feeds of fewer frames go frame by frame.
  static constexpr std::size_t kSmallFeed = 16;
  std::array<double, kChunkFrames> chunk_{};
  std::array<float, kChunkFrames> chunk_float_{};

  std::uint32_t sample_rate_ = 0;
  std::uint16_t channels_ = 0;
  MusicalInspectorPart part_;
  std::uint64_t fft_length_ = 0;
  std::uint64_t hop_length_ = 0;
  std::uint64_t frame_limit_ = 0;
  TempoFluxTrack tempo_track_;
  MusicalFftBlock fft_;

  std::vector<float> block_;  // capacity N; block_fill_ samples held
  std::size_t block_fill_ = 0;
  std::vector<float> previous_log_magnitude_;
  bool has_previous_spectrum_ = false;

  // Per-bin constants for bins 1..N/2 that lie in the flux band (40..8000 Hz): the last such bin, and each
  // bin's pitch class, or -1 outside the chroma band (55..5000 Hz).
  std::size_t flux_first_bin_ = 0;
  std::size_t flux_end_bin_ = 0;  // one past the last
  std::vector<int> pitch_class_;

  std::uint64_t hops_seen_ = 0;
  double last_energy_ = 0.0;
  bool has_last_energy_ = false;

  // One share of many keeps each of its hops apart, for the combined features to take them in hop order
  // (the chroma sums are added in that order, so they come out the same as one inspector's).
  struct HopRecord {
    double energy = 0.0;
    double flux = 0.0;
    double weighted_flux = 0.0;
    bool has_flux = false;
    bool has_chroma = false;
    Chroma chroma{};  // the hop's chroma over its total
  };
  std::vector<HopRecord> records_;

  // A whole inspector (one share) gathers straight into the lists.
  std::vector<double> energies_;
  std::vector<double> flux_;
  std::vector<double> weighted_flux_;
  Chroma chroma_sums_{};
  std::uint64_t chroma_blocks_ = 0;

  bool tempo_estimated_ = false;
  std::optional<codec::BpmEstimate> tempo_;

  std::array<double, kLoopEdgeSamples> head_{};
  std::size_t head_count_ = 0;
  LoopTailRing tail_;
  std::uint64_t frames_seen_ = 0;
};

// Consumes the inspector and builds the musical part of an analysis.
codec::MusicalAnalysisResult finish_musical_inspector(MusicalInspector&& inspector);

}  // namespace sonvira::audio
