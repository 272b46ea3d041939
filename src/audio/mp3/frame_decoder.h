#pragma once

// One MP3 frame at a time over mpg123 in feed mode: "bytes in, bytes consumed and at most one frame out".
// Output is 32-bit float, gapless trimming off (every decoded frame is handed on whole), so the loop around
// it sees the stream exactly as the frames carry it.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

struct mpg123_handle_struct;

namespace sonvira::audio {

// The facts of one decoded frame; its samples are interleaved in the decoder's output buffer.
struct Mp3Frame {
  std::uint32_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint32_t bitrate_kbps = 0;
  std::size_t samples_per_channel = 0;
};

struct Mp3DecodeStep {
  std::size_t consumed = 0;
  std::optional<Mp3Frame> frame;
};

class Mp3FrameDecoder {
 public:
  // The largest frame: 1152 samples for each of two channels.
  static constexpr std::size_t kOutputSamples = 2304;

  // A decoder ready for the first byte of a file, or the library's text when it cannot be set up.
  static std::expected<Mp3FrameDecoder, std::string> create();

  Mp3FrameDecoder(Mp3FrameDecoder&& other) noexcept;
  Mp3FrameDecoder& operator=(Mp3FrameDecoder&& other) noexcept;
  Mp3FrameDecoder(const Mp3FrameDecoder&) = delete;
  Mp3FrameDecoder& operator=(const Mp3FrameDecoder&) = delete;
  ~Mp3FrameDecoder();

  // Takes what it needs of `rest` (the file's bytes not consumed yet) and decodes at most one frame into
  // the output buffer. Bytes are handed to the library only when it has no whole frame buffered, so a call
  // either consumes bytes, or yields a frame, or (neither) tells that the stream is exhausted: at the end of
  // the input, or where the library refuses to go on.
  Mp3DecodeStep decode(std::span<const std::byte> rest);

  // The samples of the last decoded frame (samples_per_channel x channels, interleaved), at most
  // kOutputSamples of them when the frame was valid; the caller checks the count before using them. They
  // lie in the library's own buffer, valid until the next call of `decode`.
  std::span<const float> output() const { return {output_, output_count_}; }
  // The sample count the library reported for the last frame, which may exceed the buffer.
  std::size_t reported_samples() const { return reported_samples_; }
  // Where the last decoded frame starts, in bytes from the first byte fed to this decoder.
  std::uint64_t frame_offset() const;
  // The frame count that the stream's Info/Xing header declares, once the library has read it; none for a
  // stream without one.
  std::optional<std::uint64_t> declared_frames() const;

 private:
  explicit Mp3FrameDecoder(mpg123_handle_struct* handle) : handle_(handle) {}
  std::optional<Mp3Frame> next_frame();
  // Lets the handle go: kept for the process's next decoder, or freed.
  void release();

  mpg123_handle_struct* handle_ = nullptr;
  const float* output_ = nullptr;
  std::size_t output_count_ = 0;
  std::size_t reported_samples_ = 0;
  bool stopped_ = false;  // the library failed hard; nothing more comes out
};

}  // namespace sonvira::audio
