#include "audio/decode/decode_audio_file.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <sys/stat.h>

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/audio_file.h"
#include "audio/flac/stream.h"
#include "audio/mp3/decode.h"
#include "audio/pcm/aiff.h"
#include "audio/pcm/file_reader.h"
#include "audio/pcm/samples.h"
#include "audio/pcm/wav.h"

namespace sonvira::audio {
namespace {

// The decoder words a chunk end that overflows without "size".
constexpr pcm::ChunkWalkTexts kWavDecodeTexts{"WAV chunk overflow.", "WAV chunk extends beyond file size."};
constexpr pcm::ChunkWalkTexts kAiffDecodeTexts{"AIFF chunk overflow.",
                                               "AIFF chunk extends beyond file size."};

// Frames converted per read: bounded so the byte and conversion buffers stay near 1 MiB.
constexpr std::size_t kBlockBytes = 1 << 20;

using DecodeOutcome = std::expected<DecodedAudio, AudioDecodeError>;

// Asks for the room of a sample buffer reserved but not yet written to be backed by huge pages. The
// samples are written once, front to back, and the memory each first write touches is the larger part of
// a slot load's cost when it comes 4 KiB at a time (two hours of stereo are 620,000 page faults, each far
// dearer on a virtual machine than the writing itself); 2 MiB pages take the same memory in 1,200 faults.
// Only whole huge pages inside the room are advised, so nothing beyond the buffer changes; a system
// without them ignores the advice.
void advise_huge_pages(const float* data, std::size_t samples) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t end = begin + samples * sizeof(float);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = end & ~(kHugePage - 1);
  if (data == nullptr || last <= first) return;
#if defined(__linux__)
  // Addresses are reached from the buffer's own pointer, so the pages stay tied to the buffer.
  char* const base = reinterpret_cast<char*>(const_cast<float*>(data));
  (void)::madvise(base + (first - begin), last - first, MADV_HUGEPAGE);
#endif
}

AudioDecodeError decode_error_from(const pcm::PcmError& error) {
  return file_error_from<AudioFileRoad::decode>(error);
}

std::expected<pcm::FileReader, AudioDecodeError> open_file(const std::string& path) {
  auto file = pcm::FileReader::open(path);
  if (!file) {
    if (file.error().not_regular) return std::unexpected(AudioDecodeError::not_a_file(path));
    return std::unexpected(AudioDecodeError::io(file.error().error.message()));
  }
  return std::move(*file);
}

// Faults the room of a sample buffer in ahead of the decoder that writes it, on a thread of its own, so
// that the system's work of a first touch (a zeroed page, and on a virtual machine the host's own fault)
// runs beside the decoding rather than inside it: for two hours of audio that work is several times the
// decoding's. Faulting in (MADV_POPULATE_WRITE) changes no byte, so it may run over room the decoder is
// writing at the same time. It keeps at most kLeadBytes ahead of what was written, so room reserved beyond
// what a decode turns out to need is faulted in by a bounded amount, and `give_back_unwritten` returns that
// part once the decode has ended. The decoder only stores how far it has written; the faulting threads
// look at it again each time they catch up, after a short sleep, so the decoder never pays for waking them
// (on a virtual machine a wake-up costs the waker tens of microseconds). A system without the call, or
// without a thread to spare, leaves the decoder to fault its own pages.
class RoomFaulter {
 public:
  RoomFaulter() = default;
  RoomFaulter(const RoomFaulter&) = delete;
  RoomFaulter& operator=(const RoomFaulter&) = delete;
  ~RoomFaulter() { stop(); }

  // Starts on the room [room, room + samples); its first sample is the next to be written. Small rooms are
  // left to the decoder: a thread costs more than their faults.
  void start(float* room, std::size_t samples) {
    stop();
    room_ = reinterpret_cast<std::uintptr_t>(room);
    room_base_ = reinterpret_cast<char*>(room);
    const std::uintptr_t end = room_ + samples * sizeof(float);
    begin_ = (room_ + kPage - 1) & ~(kPage - 1);
    end_ = end & ~(kPage - 1);
    const std::uintptr_t grid = begin_ & ~(kChunkBytes - 1);
    for (std::size_t i = 0; i < kThreads; ++i) next_[i] = std::max(begin_, grid + i * kChunkBytes);
    written_bytes_.store(0, std::memory_order_relaxed);
    stopping_.store(false, std::memory_order_relaxed);
    if (!kCanFaultAhead || room == nullptr || end_ <= begin_ || end_ - begin_ < kMinRoomBytes) return;
    try {
      for (std::size_t i = 0; i < kThreads; ++i) threads_[i] = std::thread([this, i] { run(i); });
    } catch (const std::system_error&) {
      stop();
    }
  }

  // `samples` of the room have been written, counted from its start.
  void written(std::size_t samples) {
    written_bytes_.store(samples * sizeof(float), std::memory_order_relaxed);
  }

  // Ends the faulting.
  void stop() {
    stopping_.store(true, std::memory_order_relaxed);
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

  // After `stop`: gives back the whole pages past the first `samples` of the room that were faulted in,
  // by this thread or by the decoder's last write into a huge page.
  void give_back_unwritten(std::size_t samples) {
    if (room_ == 0) return;
    const std::uintptr_t written_end = room_ + samples * sizeof(float);
    const std::uintptr_t kept = (written_end + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t huge_page_end = (written_end + kChunkBytes - 1) & ~(kChunkBytes - 1);
    // Each thread's cursor lies at or past the end of what it faulted in.
    const std::uintptr_t faulted = *std::max_element(next_.begin(), next_.end());
    [[maybe_unused]] const std::uintptr_t until = std::min(end_, std::max(faulted, huge_page_end));
#if defined(__linux__)
    if (until > kept) (void)::madvise(address(kept), until - kept, MADV_DONTNEED);
#endif
    for (std::uintptr_t& next : next_) next = std::min(next, kept);
  }

 private:
  // Faulting in ahead needs the system's call for it; elsewhere the decoder faults its own pages.
#if defined(__linux__)
  static constexpr bool kCanFaultAhead = true;
#else
  static constexpr bool kCanFaultAhead = false;
#endif
  // Zeroing fresh memory is the longest part of a slot load on a virtual machine: two threads share it.
  static constexpr std::size_t kThreads = 2;
  static constexpr std::uintptr_t kPage = 4096;
  // Also the huge page size that `advise_huge_pages` advises.
  static constexpr std::uintptr_t kChunkBytes = std::uintptr_t{2} << 20;
  static constexpr std::uintptr_t kLeadBytes = std::uintptr_t{32} << 20;
  static constexpr std::uintptr_t kMinRoomBytes = std::uintptr_t{16} << 20;
  // A faulting thread that has caught up sleeps this long: far less than the decoder takes to write the
  // lead (tens of milliseconds), far more than a wake-up costs.
  static constexpr std::chrono::microseconds kCaughtUpSleep{1000};

  // Thread `i` of kThreads faults in every kThreads-th huge page of the room (chunks on the huge-page grid,
  // so two threads never share one), up to the target.
  void run(std::size_t i) {
    std::uintptr_t& next = next_[i];
    while (!stopping_.load(std::memory_order_relaxed)) {
      const std::uintptr_t target_now = target();
      if (next >= target_now) {
        std::this_thread::sleep_for(kCaughtUpSleep);
        continue;
      }
      while (next < target_now && !stopping_.load(std::memory_order_relaxed)) {
        const std::uintptr_t chunk_end = (next & ~(kChunkBytes - 1)) + kChunkBytes;
        const std::uintptr_t upto = std::min(chunk_end, target_now);
#if defined(__linux__)
        if (::madvise(address(next), upto - next, MADV_POPULATE_WRITE) != 0) return;
#endif
        next = upto == chunk_end ? chunk_end + (kThreads - 1) * kChunkBytes : upto;
      }
    }
  }

  // How far the room is to be faulted in now, in whole pages.
  std::uintptr_t target() const {
    return std::min(end_,
                    (room_ + written_bytes_.load(std::memory_order_relaxed) + kLeadBytes) & ~(kPage - 1));
  }

  // The room's address as a pointer into it: the pages to advise are reached from it.
  [[nodiscard]] void* address(std::uintptr_t at) const {
    return room_base_ + (at - room_);
  }

  std::uintptr_t room_ = 0;
  char* room_base_ = nullptr;
  std::uintptr_t begin_ = 0;  // the room's first and last whole pages
  std::uintptr_t end_ = 0;
  std::array<std::uintptr_t, kThreads> next_{};  // each thread's cursor, its own while it runs
  std::atomic<std::size_t> written_bytes_{0};
  std::atomic<bool> stopping_{false};
  std::array<std::thread, kThreads> threads_;
};

// The samples of a decode whose length is known only at its end (FLAC, MP3), written straight into the one
// buffer that is handed on. Its room is reserved once, from what the decode has shown so far (the samples
// that arrived, and how much of the file they took), so the samples are written where they stay and never
// copied: a buffer grown by doubling would copy everything at each growth and hold the old and the new buffer
// at once. Room that is reserved but never written costs address space, not memory. A projection that falls
// short is made again from what arrived by then (one copy of what is there); one that was far too long is
// given back at the end. A listener is told of the samples where they are kept, and released before they
// move or the buffer goes.
class KeptSamples {
 public:
  explicit KeptSamples(DecodeListener* listener = nullptr) : listener_(listener) {}
  KeptSamples(const KeptSamples&) = delete;
  KeptSamples& operator=(const KeptSamples&) = delete;
  ~KeptSamples() { release(); }

  bool empty() const { return samples_.empty(); }
  std::size_t size() const { return samples_.size(); }
  std::size_t capacity() const { return samples_.capacity(); }

  // Room for `total` samples in all. A reservation that cannot be had is not an error here: the buffer then
  // grows as the samples come, and a sample that finds no room fails the decode.
  void reserve_total(std::uint64_t total) {
    if (total <= samples_.capacity() || total > samples_.max_size()) return;
    faulter_.stop();
    release();
    try {
      samples_.reserve(static_cast<std::size_t>(total));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    prepare_room();
  }

  // Appends a run; when it does not fit, grows by at least a half (throws std::bad_alloc).
  void append(std::span<const float> run) {
    if (run.size() > samples_.capacity() - samples_.size()) {
      faulter_.stop();
      release();
      samples_.reserve(std::max(samples_.size() + run.size(), samples_.size() + samples_.size() / 2));
      prepare_room();
    }
    samples_.insert(samples_.end(), run.begin(), run.end());
    faulter_.written(samples_.size() - room_start_);
    if (listener_) listener_->stored(samples_.data(), samples_.size());
  }

  // The samples, with a large unused tail given back (the one case that copies them).
  std::vector<float> take() && {
    faulter_.stop();
    release();
    faulter_.give_back_unwritten(samples_.size() - room_start_);
    if (samples_.capacity() - samples_.size() > samples_.size() / 8 + kSlackSamples) samples_.shrink_to_fit();
    return std::move(samples_);
  }

 private:
  // Unused room that is always kept rather than copied away: a few MiB.
  static constexpr std::size_t kSlackSamples = std::size_t{1} << 20;

  // The room past the samples, advised and faulted in ahead of them.
  void prepare_room() {
    room_start_ = samples_.size();
    advise_huge_pages(samples_.data() + room_start_, samples_.capacity() - room_start_);
    faulter_.start(samples_.data() + room_start_, samples_.capacity() - room_start_);
  }

  void release() {
    if (listener_) listener_->release();
  }

  DecodeListener* listener_;
  std::vector<float> samples_;
  std::size_t room_start_ = 0;
  RoomFaulter faulter_;
};

// Releases a listener when it leaves scope: declared after the buffer the listener is told of, so that the
// listener has stopped reading before the buffer is moved or freed, on every way out of a decode.
class ReleaseAtEnd {
 public:
  explicit ReleaseAtEnd(DecodeListener* listener) : listener_(listener) {}
  ReleaseAtEnd(const ReleaseAtEnd&) = delete;
  ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;
  ~ReleaseAtEnd() {
    if (listener_) listener_->release();
  }

 private:
  DecodeListener* listener_;
};

// Projects the sample count of a file decoded in order from the share of its bytes consumed so far: the
// bytes per sample of what has been decoded (counted from the first sample, so leading tags do not count;
// once projected, from the last projection on, so a file whose density changes is followed) carried over to
// the rest of the file, with a sixteenth to spare (room never written is not memory).
class SampleCountProjection {
 public:
  // The share of the file's bytes consumed so far, 0 to 1.
  void consumed(double fraction) { fraction_ = fraction; }

  // Before the first run of samples is kept.
  void first_samples() { mark_fraction_ = fraction_; }

  // The projected total for `decoded` samples so far, or 0 while too little has been seen to tell.
  std::uint64_t project(std::uint64_t decoded) {
    const double taken = fraction_ - mark_fraction_;
    const std::uint64_t since = decoded - mark_decoded_;
    if (since < kSamplesToProject / 2 || !(taken > 0.0)) return 0;
    const double rest = std::max(0.0, 1.0 - fraction_) / taken * static_cast<double>(since);
    const double projected = (static_cast<double>(decoded) + rest) * (1.0 + 1.0 / 16) + kSpareSamples;
    mark_fraction_ = fraction_;
    mark_decoded_ = decoded;
    return projected >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                               : static_cast<std::uint64_t>(projected);
  }

  // Samples decoded before the first projection: enough for a stable rate (a minute and a half of stereo at
  // 44.1 kHz), little to copy (16 MiB).
  static constexpr std::uint64_t kSamplesToProject = std::uint64_t{1} << 22;

 private:
  static constexpr double kSpareSamples = 8 * 2304;
  double fraction_ = 0.0;
  double mark_fraction_ = 0.0;
  std::uint64_t mark_decoded_ = 0;
};

// Reads `frames` frames of `stride` bytes at the file's position, appending their samples to `out`.
std::expected<void, AudioDecodeError> read_frames(pcm::FileReader& file, std::uint64_t frames,
                                                  std::size_t stride, std::size_t channels,
                                                  const pcm::SampleEncoding& encoding,
                                                  std::vector<float>& out, RoomFaulter& faulter,
                                                  DecodeListener* listener) {
  const std::size_t block = std::max<std::size_t>(1, kBlockBytes / std::max<std::size_t>(stride, 1));
  std::vector<std::byte> bytes;
  std::vector<double> converted;
  for (std::uint64_t first = 0; first < frames; first += block) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block, frames - first));
    bytes.resize(count * stride);
    if (auto read = file.read_exact(bytes); !read) return std::unexpected(decode_error_from(read.error()));
    converted.resize(count * channels);
    if (auto done = pcm::convert_frames(bytes.data(), count, stride, channels, encoding, converted.data());
        !done) {
      return std::unexpected(decode_error_from(done.error()));
    }
    // The room is reserved for every frame, so the samples never move while the listener reads them; a
    // buffer that had to grow would release it first.
    if (listener && converted.size() > out.capacity() - out.size()) listener->release();
    out.insert(out.end(), converted.begin(), converted.end());
    faulter.written(out.size());
    if (listener) listener->stored(out.data(), out.size());
  }
  return {};
}

// Room for every sample the file's data holds, in one piece.
std::expected<void, AudioDecodeError> reserve_samples(std::vector<float>& samples, std::uint64_t count,
                                                      RoomFaulter& faulter) {
  try {
    if (count > samples.max_size())
      return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
    samples.reserve(static_cast<std::size_t>(count));
    advise_huge_pages(samples.data(), samples.capacity());
    faulter.start(samples.data(), samples.capacity());
  } catch (const std::bad_alloc&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  } catch (const std::length_error&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  }
  return {};
}

DecodeOutcome read_wav(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  auto file = open_file(path);
  if (!file) return std::unexpected(file.error());
  auto layout = pcm::read_wav_layout(*file, file_size, kWavDecodeTexts);
  if (!layout) return std::unexpected(decode_error_from(layout.error()));
  const pcm::WavFormat& format = layout->format;
  DecodedAudio decoded;
  decoded.path = path;
  decoded.sample_rate = format.sample_rate;
  decoded.channels = format.channels;
  // Each data chunk lies within the file and every frame takes at least one byte per sample, so the count
  // is bounded by the file's real length, whatever the header claims.
  RoomFaulter faulter;
  const ReleaseAtEnd release(listener);
  if (auto reserved = reserve_samples(decoded.samples, layout->frame_count() * format.channels, faulter);
      !reserved) {
    return std::unexpected(reserved.error());
  }
  if (listener) listener->begin(decoded.sample_rate, decoded.channels);
  for (const pcm::DataChunk& chunk : layout->data_chunks) {
    file->seek(chunk.start);
    if (auto read = read_frames(*file, chunk.size / format.block_align, format.block_align, format.channels,
                                format.encoding(), decoded.samples, faulter, listener);
        !read) {
      return std::unexpected(read.error());
    }
  }
  return decoded;
}

DecodeOutcome read_aiff(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  auto file = open_file(path);
  if (!file) return std::unexpected(file.error());
  auto layout = pcm::read_aiff_layout(*file, file_size, kAiffDecodeTexts);
  if (!layout) return std::unexpected(decode_error_from(layout.error()));
  DecodedAudio decoded;
  decoded.path = path;
  decoded.sample_rate = layout->sample_rate;
  decoded.channels = layout->channels;
  const std::uint64_t frames = layout->frames_to_read();
  RoomFaulter faulter;
  const ReleaseAtEnd release(listener);
  if (auto reserved = reserve_samples(decoded.samples, frames * layout->channels, faulter); !reserved) {
    return std::unexpected(reserved.error());
  }
  if (listener) listener->begin(decoded.sample_rate, decoded.channels);
  file->seek(layout->data_start);
  if (auto read = read_frames(*file, frames, layout->frame_bytes(), layout->channels, layout->encoding(),
                              decoded.samples, faulter, listener);
      !read) {
    return std::unexpected(read.error());
  }
  return decoded;
}

class CollectingHandler final : public FlacBlockHandler {
 public:
  CollectingHandler(DecodedAudio& out, std::uint64_t file_size, DecodeListener* listener)
      : out_(out), file_size_(file_size), listener_(listener), kept_(listener) {}

  bool on_stream_info(const FlacStreamInfo& info) override {
    const auto channels = static_cast<std::uint16_t>(std::min<std::uint32_t>(info.channels, 65535));
    const auto bits = static_cast<std::uint16_t>(std::min<std::uint32_t>(info.bits_per_sample, 65535));
    const std::uint64_t block = static_cast<std::uint64_t>(channels) * std::max(bits / 8, 1);
    if (info.sample_rate == 0 || channels == 0 || bits == 0 || block == 0) {
      return fail(AudioDecodeError::corrupted("Audio header contains zero audio parameters."));
    }
    if (channels > 8) {
      return fail(AudioDecodeError::unsupported_data(
          fmt::format("Channel count {} is not supported in this stage.", channels)));
    }
    if (bits > 32) {
      return fail(AudioDecodeError::unsupported_data(
          fmt::format("Bit depth {} is not supported for signed integer scaling.", bits)));
    }
    out_.sample_rate = info.sample_rate;
    out_.channels = channels;
    scale_ = 1.0 / static_cast<double>(std::uint64_t{1} << (bits - 1));
    // The stated length is taken as the room to reserve only when the file's bytes can hold that many
    // samples; a stream that then ends short of it is refused by the reader, and one with more grows.
    if (info.total_frames && *info.total_frames <= file_size_ * kFlacSamplesPerByte / channels) {
      stated_samples_ = *info.total_frames * channels;
    }
    if (listener_) listener_->begin(out_.sample_rate, out_.channels);
    return true;
  }

  bool on_block(const std::int32_t* const* channel_samples, std::uint32_t channels,
                std::uint32_t frames) override {
    // The room is reserved once the first block has arrived (a stream that fails at its first block costs
    // nothing); without a stated length the buffer grows with the samples that arrive.
    try {
      if (kept_.empty() && stated_samples_ > 0) kept_.reserve_total(stated_samples_);
      block_.resize(static_cast<std::size_t>(frames) * channels);
      float* out = block_.data();
      for (std::uint32_t i = 0; i < frames; ++i) {
        for (std::uint32_t c = 0; c < channels; ++c) {
          *out++ =
              static_cast<float>(std::clamp(static_cast<double>(channel_samples[c][i]) * scale_, -1.0, 1.0));
        }
      }
      kept_.append(block_);
    } catch (const std::bad_alloc&) {
      return fail(AudioDecodeError::unsupported_data(kDecodeTooLarge));
    }
    return true;
  }

  // The samples in one buffer, once the decode has ended.
  std::vector<float> take_samples() { return std::move(kept_).take(); }

  bool fail(AudioDecodeError error) {
    error_ = std::move(error);
    return false;
  }
  const std::optional<AudioDecodeError>& error() const { return error_; }

 private:
  // At most this many samples per byte of file are believed of a stated length: far more than any real
  // stream holds (16-bit stereo compresses to about a sample per byte, near-silence to a few dozen), far less
  // than a made-up length can claim.
  static constexpr std::uint64_t kFlacSamplesPerByte = 64;

  DecodedAudio& out_;
  std::uint64_t file_size_;
  DecodeListener* listener_;
  double scale_ = 1.0;
  std::uint64_t stated_samples_ = 0;
  std::vector<float> block_;
  KeptSamples kept_;
  std::optional<AudioDecodeError> error_;
};

DecodeOutcome decode_flac(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  DecodedAudio decoded;
  decoded.path = path;
  CollectingHandler handler(decoded, file_size, listener);
  const FlacReadOutcome outcome = read_flac_file(path, handler);
  if (outcome.end == FlacReadEnd::DecoderError) {
    return std::unexpected(AudioDecodeError::corrupted(outcome.decoder_error));
  }
  if (outcome.end == FlacReadEnd::StoppedByHandler) {
    return std::unexpected(handler.error().value_or(AudioDecodeError::corrupted("FLAC decode was stopped.")));
  }
  decoded.samples = handler.take_samples();
  // Blocks of another channel count than the stream's can leave a partial frame: refused, as the analysis
  // refuses it, rather than handed on as audio that ends inside a frame.
  if (decoded.channels != 0 && decoded.samples.size() % decoded.channels != 0) {
    return std::unexpected(AudioDecodeError::corrupted(kFlacUnalignedSamples));
  }
  return decoded;
}

// The most samples that a byte of MP3 gives: 2304 (1152 for each of two channels) from the 48 bytes of the
// smallest frame, an 8 kbit/s MPEG-2 Layer II frame at 24 kHz. A free-format stream of smaller frames only
// makes the buffer grow as its samples come.
constexpr std::uint64_t kMp3SamplesPerByte = 48;

DecodeOutcome decode_mp3(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  // The streaming form of the MP3 loop, with no cancel flag; its progress (the share of the file consumed)
  // only tells the projection of the sample count. The first room is what the projection needs, or what
  // the file can hold when that is less.
  constexpr std::uint64_t kProjected = SampleCountProjection::kSamplesToProject;
  const std::uint64_t first_room = std::min(kProjected, std::min(file_size, kProjected) * kMp3SamplesPerByte);
  KeptSamples kept(listener);
  SampleCountProjection projection;
  ProgressTarget consumed;
  consumed.sink = [&](std::string_view, const JobProgressPayload& payload) {
    projection.consumed(payload.progress);
  };
  std::expected<Mp3StreamFacts, Mp3DecodeError> decoded;
  try {
    decoded = stream_mp3_decoder(path, CancelFlag{}, consumed,
                                 [&](std::span<const float> samples, const Mp3StreamFacts& stream) {
                                   if (kept.empty()) {
                                     if (listener) listener->begin(stream.sample_rate, stream.channels);
                                     projection.first_samples();
                                     kept.reserve_total(first_room);
                                   }
                                   if (samples.size() > kept.capacity() - kept.size()) {
                                     kept.reserve_total(projection.project(kept.size()));
                                   }
                                   kept.append(samples);
                                 });
  } catch (const std::bad_alloc&) {
    decoded = std::unexpected(Mp3DecodeError{Mp3DecodeErrorKind::Unsupported, kMp3TooLarge});
  }
  if (!decoded) {
    const Mp3DecodeError& error = decoded.error();
    switch (error.kind) {
      case Mp3DecodeErrorKind::Corrupted:
        return std::unexpected(AudioDecodeError::corrupted(error.message));
      case Mp3DecodeErrorKind::Unsupported:
        return std::unexpected(AudioDecodeError::unsupported_data(error.message));
      case Mp3DecodeErrorKind::Io:
        return std::unexpected(AudioDecodeError::io(error.message));
      case Mp3DecodeErrorKind::Cancelled:
        return std::unexpected(AudioDecodeError::corrupted("MP3 decode was cancelled."));
    }
  }
  DecodedAudio out;
  out.path = pcm::lossy_text(path);
  out.samples = std::move(kept).take();
  out.sample_rate = decoded->sample_rate;
  out.channels = decoded->channels;
  return out;
}

}  // namespace

namespace {

std::expected<DecodedAudio, AudioDecodeError> decode_with(const std::string& path_argument,
                                                          DecodeListener* listener) {
  const std::string text = pcm::lossy_text(path_argument);
  auto located = locate_audio_file<AudioFileRoad::decode>(text);
  if (!located) return std::unexpected(located.error());
  const std::string& path = located->path;
  const std::uint64_t size = located->length;
  const AudioFormat* format = &located->format;

  try {
    switch (*format) {
      case AudioFormat::Wav:
        return read_wav(path, size, listener);
      case AudioFormat::Aiff:
        return read_aiff(path, size, listener);
      case AudioFormat::Flac:
        return decode_flac(path, size, listener);
      case AudioFormat::Mp3:
        return decode_mp3(path, size, listener);
    }
  } catch (const std::bad_alloc&) {
    return std::unexpected(AudioDecodeError::unsupported_data(kDecodeTooLarge));
  }
  return std::unexpected(AudioDecodeError::unsupported_extension({}));
}

}  // namespace

std::expected<DecodedAudio, AudioDecodeError> decode_audio_file(const std::string& path) {
  return decode_with(path, nullptr);
}

std::expected<DecodedAudio, AudioDecodeError> decode_audio_file_to(const std::string& path,
                                                                   DecodeListener& listener) {
  return decode_with(path, &listener);
}

}  // namespace sonvira::audio
