#pragma once

// Where the samples of a whole-file decode live while it runs: the one buffer that is handed on, reserved
// once (from the data a WAV or AIFF file holds, or projected from what a FLAC or MP3 decode has shown so
// far), its pages faulted in ahead of the decoder, and the listener told of the samples where they are
// kept. Shared by every format's whole-file decoder.

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <expected>
#include <limits>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "audio/decode/decoded_audio.h"

namespace sonvira::audio {

using DecodeOutcome = std::expected<DecodedAudio, AudioDecodeError>;

// Asks for the room of a sample buffer reserved but not yet written to be backed by huge pages (see
// kept_samples.cpp).
void advise_huge_pages(const float* data, std::size_t samples);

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

// Room for every sample the file's data holds, in one piece; a buffer that cannot be had gives
// UnsupportedData "Audio file is too large to decode in memory.".
std::expected<void, AudioDecodeError> reserve_samples(std::vector<float>& samples, std::uint64_t count,
                                                      RoomFaulter& faulter);

}  // namespace sonvira::audio
