#include "audio/mp3/decode_ahead.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "audio/decode/stretch_ring.h"
#include "audio/file/buffered_file.h"
#include "audio/mp3/frame_checks.h"
#include "audio/mp3/frame_decoder.h"

namespace sonvira::audio::mp3 {
namespace {

// Frames compared at each seam.
constexpr std::size_t kSeamFrames = 2;
// Bytes read from the file at a time by a stretch's decoder.
constexpr std::size_t kReadBytes = std::size_t{64} * 1024;

enum class StretchEnd : std::uint8_t {
  Whole,      // its frames, and the seam frames after it
  Ended,      // the stream ended (or the decoder gave up) after its frames and any seam frames it has
  Empty,      // no frame starts inside it (as its decoder saw, or as the frames handed on show)
  Lost,       // not decoded as one decoder would: one decoder reads on
  Cancelled,  // its decoder saw the cancel flag
};

struct FrameRecord {
  Mp3Frame frame;
  std::uint64_t offset = 0;      // in the file
  std::size_t output_size = 0;   // the decoder's output, as the checks see it
  std::size_t first_sample = 0;  // in the stretch's samples
};

struct Stretch {
  std::uint64_t index = 0;
  std::vector<float> samples;
  std::vector<FrameRecord> frames;  // those that start inside the stretch, then the seam frames
  std::size_t own_frames = 0;       // how many of `frames` start inside the stretch
  StretchEnd end = StretchEnd::Whole;
  std::optional<std::uint64_t> declared_frames;

  void start(std::uint64_t number) {
    index = number;
    samples.clear();
    frames.clear();
    own_frames = 0;
    end = StretchEnd::Whole;
    declared_frames.reset();
  }

  std::span<const float> samples_of(const FrameRecord& record) const {
    return {samples.data() + record.first_sample, record.output_size};
  }
};

class AheadReader {
 public:
  AheadReader(const std::string& path, const AheadPlan& plan, const CancelFlag& cancel,
              const ProgressTarget& progress, const AheadSink& sink, const ReadOn& read_on)
      : path_(path),
        plan_(plan),
        cancel_(cancel),
        progress_(progress),
        sink_(sink),
        read_on_(read_on),
        last_stretch_((plan.length - plan.audio_start) / plan.stretch_bytes - 1),
        ring_(plan.threads) {}

  AheadReader(const AheadReader&) = delete;
  AheadReader& operator=(const AheadReader&) = delete;

  std::expected<Mp3StreamFacts, Mp3DecodeError> run() {
    if (!ring_.start([this](unsigned t) { decode_thread(t); })) return read_on_(0);
    Mp3StreamFacts facts;
    bool have_format = false;
    std::uint64_t given = 0;
    std::optional<std::uint64_t> declared;
    std::vector<FrameRecord> seam;  // the previous stretch's frames past its end, with their samples
    std::vector<float> seam_samples;
    for (std::uint64_t index = 0;; ++index) {
      Stretch& stretch = ring_.wait_for(index);
      if (stretch.end == StretchEnd::Cancelled || is_cancelled(cancel_)) {
        ring_.stop();
        return std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Cancelled, {}});
      }
      if (index == 0) declared = stretch.declared_frames;
      if (stretch.end == StretchEnd::Empty) {
        // Only the frames handed on can tell that one decoder finds none here: the first frame after the
        // last stretch with frames lies past this one.
        if (seam.size() != kSeamFrames || seam.front().offset < stretch_end(index)) {
          ring_.stop();
          return read_on_(given);
        }
        ring_.release(index);
        continue;
      }
      if (stretch.end == StretchEnd::Lost || (index > 0 && !seam_holds(seam, seam_samples, stretch))) {
        ring_.stop();
        return read_on_(given);
      }
      // The previous stretch handed on only its own frames: its seam frames are this stretch's first. A
      // stretch whose decoder reached the stream's end hands on its seam frames too.
      const std::size_t count = stretch.end == StretchEnd::Whole ? stretch.own_frames : stretch.frames.size();
      for (std::size_t i = 0; i < count; ++i) {
        const FrameRecord& record = stretch.frames[i];
        if (is_cancelled(cancel_)) {
          ring_.stop();
          return std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Cancelled, {}});
        }
        const auto samples = check_decoded_frame(record.frame, record.output_size, facts, have_format);
        if (!samples) {
          ring_.stop();
          return std::unexpected(samples.error());
        }
        if (auto taken = sink_(stretch.samples_of(record).first(*samples), facts); !taken) {
          ring_.stop();
          return std::unexpected(taken.error());
        }
        facts.sample_count += *samples;
        ++given;
        emit_analysis_progress(
            progress_, std::min(1.0, static_cast<double>(record.offset) / static_cast<double>(plan_.length)));
      }
      const StretchEnd end = stretch.end;
      seam.assign(stretch.frames.begin() + static_cast<std::ptrdiff_t>(count), stretch.frames.end());
      seam_samples.clear();
      for (FrameRecord& record : seam) {
        const std::span<const float> samples = stretch.samples_of(record);
        record.first_sample = seam_samples.size();
        seam_samples.insert(seam_samples.end(), samples.begin(), samples.end());
      }
      // The stretches that end before the next frame need no decoder.
      if (!seam.empty()) next_frame_at_.store(seam.front().offset, std::memory_order_relaxed);
      ring_.release(index);
      if (end == StretchEnd::Ended) break;
    }
    ring_.stop();
    emit_analysis_progress(progress_, 1.0);
    if (!have_format) return std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Corrupted, kMp3NoFrames});
    if (declared && mp3_ends_well_short(given, *declared)) {
      return std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Corrupted, kMp3EndedEarly});
    }
    return facts;
  }

 private:
  // Whether the stretch begins with the frames the previous stretch's decoder gave past its end: the same
  // places, formats and samples.
  static bool seam_holds(const std::vector<FrameRecord>& seam, const std::vector<float>& seam_samples,
                         const Stretch& stretch) {
    if (seam.size() != kSeamFrames || stretch.frames.size() < kSeamFrames) return false;
    for (std::size_t i = 0; i < kSeamFrames; ++i) {
      const FrameRecord& before = seam[i];
      const FrameRecord& now = stretch.frames[i];
      if (before.offset != now.offset || before.output_size != now.output_size ||
          before.frame.channels != now.frame.channels || before.frame.sample_rate != now.frame.sample_rate ||
          before.frame.bitrate_kbps != now.frame.bitrate_kbps ||
          before.frame.samples_per_channel != now.frame.samples_per_channel) {
        return false;
      }
      const std::span<const float> samples = stretch.samples_of(now);
      if (!std::equal(samples.begin(), samples.end(),
                      seam_samples.begin() + static_cast<std::ptrdiff_t>(before.first_sample),
                      [](float a, float b) {
                        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
                      })) {
        return false;
      }
    }
    return true;
  }

  bool stopping() const { return ring_.stopping(); }

  // The first byte of stretch `index` and the byte after it: the first stretch runs from the file's start
  // to one stretch past the audio's, the last to the file's end.
  std::uint64_t stretch_begin(std::uint64_t index) const {
    return index == 0 ? 0 : plan_.audio_start + index * plan_.stretch_bytes;
  }
  std::uint64_t stretch_end(std::uint64_t index) const {
    return index == last_stretch_ ? std::numeric_limits<std::uint64_t>::max()
                                  : plan_.audio_start + (index + 1) * plan_.stretch_bytes;
  }

  void decode_thread(unsigned thread) {
    // One file and window per thread, moved to each of its stretches in turn.
    auto file = BufferedFile::open(path_, kReadBytes);
    for (std::uint64_t index = thread; index <= last_stretch_; index += plan_.threads) {
      Stretch* stretch = ring_.take(index);
      if (stretch == nullptr) break;
      if (index > 0 && stretch_end(index) <= next_frame_at_.load(std::memory_order_relaxed)) {
        stretch->end = StretchEnd::Empty;
      } else if (!file) {
        stretch->end = StretchEnd::Lost;
      } else {
        decode_stretch(*file, *stretch);
      }
      // Once handed over the buffer is the reader's, and then another thread's.
      const bool go_on = stretch->end == StretchEnd::Whole || stretch->end == StretchEnd::Empty;
      ring_.hand_over(index);
      if (!go_on) break;
    }
  }

  void decode_stretch(BufferedFile& file, Stretch& stretch) {
    auto decoder = Mp3FrameDecoder::create();
    if (!decoder) {
      stretch.end = StretchEnd::Lost;
      return;
    }
    decode_stretch_with(*decoder, file, stretch);
    // The Info/Xing header's count comes with the stream's first frames.
    if (stretch.index == 0) stretch.declared_frames = decoder->declared_frames();
  }

  void decode_stretch_with(Mp3FrameDecoder& decoder, BufferedFile& file, Stretch& stretch) {
    const std::uint64_t begin = stretch_begin(stretch.index);
    const std::uint64_t end = stretch_end(stretch.index);
    const std::uint64_t from = stretch.index == 0 ? 0 : begin - plan_.warm_up_bytes;
    file.seek(from);
    const std::size_t seam_wanted = stretch.index == last_stretch_ ? 0 : kSeamFrames;
    // A stretch inside a run without frames gives up one warm-up past its end: a frame that started inside
    // it would have come out by then. The first stretch's decoder, the stream's own, searches on.
    const bool may_be_empty = stretch.index > 0 && stretch.index < last_stretch_;
    const std::uint64_t give_up_at = may_be_empty ? end + plan_.warm_up_bytes : 0;
    // As the one-decoder loop steps: a frame or bytes consumed per call, neither at the stream's end.
    while (!stopping()) {
      if (is_cancelled(cancel_)) {
        stretch.end = StretchEnd::Cancelled;
        return;
      }
      auto rest = file.window(kReadBytes / 4);
      if (!rest) {
        stretch.end = StretchEnd::Lost;
        return;
      }
      const Mp3DecodeStep step = decoder.decode(*rest);
      if (step.frame) {
        const std::uint64_t offset = from + decoder.frame_offset();
        if (offset >= begin) {
          const std::span<const float> output = decoder.output();
          FrameRecord record{*step.frame, offset, output.size(), stretch.samples.size()};
          stretch.samples.insert(stretch.samples.end(), output.begin(), output.end());
          stretch.frames.push_back(record);
          if (offset < end) {
            if (stretch.frames.size() != stretch.own_frames + 1) {
              // A frame inside the stretch after one past it: not the order of one decoder.
              stretch.end = StretchEnd::Lost;
              return;
            }
            ++stretch.own_frames;
          } else if (stretch.frames.size() - stretch.own_frames == seam_wanted) {
            return;
          }
        }
      }
      if (step.consumed == 0) {
        if (step.frame) continue;
        // A decoder that ends before the stretch's first frame cannot tell what one decoder would do here.
        stretch.end = stretch.index > 0 && stretch.frames.empty() ? StretchEnd::Lost : StretchEnd::Ended;
        return;
      }
      if (plan_.fed) plan_.fed(file.position(), step.consumed);
      file.consume(step.consumed);
      if (may_be_empty && stretch.frames.empty() && file.position() >= give_up_at) {
        stretch.end = StretchEnd::Empty;
        return;
      }
    }
  }

  const std::string path_;
  const AheadPlan plan_;
  const CancelFlag& cancel_;
  const ProgressTarget& progress_;
  const AheadSink& sink_;
  const ReadOn& read_on_;
  const std::uint64_t last_stretch_;
  // Where the first frame after the last stretch handed on starts, as its decoder found it.
  std::atomic<std::uint64_t> next_frame_at_ = 0;

  StretchRing<Stretch> ring_;
};

}  // namespace

std::expected<Mp3StreamFacts, Mp3DecodeError> decode_ahead(const std::string& path, const AheadPlan& plan,
                                                           const CancelFlag& cancel,
                                                           const ProgressTarget& progress,
                                                           const AheadSink& sink, const ReadOn& read_on) {
  AheadReader reader(path, plan, cancel, progress, sink, read_on);
  return reader.run();
}

}  // namespace sonvira::audio::mp3
