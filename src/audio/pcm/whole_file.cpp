#include "audio/pcm/whole_file.h"

#include <algorithm>
#include <vector>

#include "audio/audio_file.h"
#include "audio/pcm/aiff.h"
#include "audio/pcm/file_reader.h"
#include "audio/pcm/samples.h"
#include "audio/pcm/wav.h"

namespace sonvira::audio::pcm {
namespace {

// The decoder words a chunk end that overflows without "size".
constexpr ChunkWalkTexts kWavDecodeTexts{"WAV chunk overflow.", "WAV chunk extends beyond file size."};
constexpr ChunkWalkTexts kAiffDecodeTexts{"AIFF chunk overflow.", "AIFF chunk extends beyond file size."};

// Frames converted per read: bounded so the byte and conversion buffers stay near 1 MiB.
constexpr std::size_t kBlockBytes = 1 << 20;

AudioDecodeError decode_error_from(const PcmError& error) {
  return file_error_from<AudioFileRoad::decode>(error);
}

std::expected<FileReader, AudioDecodeError> open_file(const std::string& path) {
  auto file = FileReader::open(path);
  if (!file) {
    if (file.error().not_regular) return std::unexpected(AudioDecodeError::not_a_file(path));
    return std::unexpected(AudioDecodeError::io(file.error().error.message()));
  }
  return std::move(*file);
}

// Reads `frames` frames of `stride` bytes at the file's position, appending their samples to `out`.
std::expected<void, AudioDecodeError> read_frames(FileReader& file, std::uint64_t frames, std::size_t stride,
                                                  std::size_t channels, const SampleEncoding& encoding,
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
    if (auto done = convert_frames(bytes.data(), count, stride, channels, encoding, converted.data());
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

}  // namespace

DecodeOutcome decode_wav_file(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  auto file = open_file(path);
  if (!file) return std::unexpected(file.error());
  auto layout = read_wav_layout(*file, file_size, kWavDecodeTexts);
  if (!layout) return std::unexpected(decode_error_from(layout.error()));
  const WavFormat& format = layout->format;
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
  for (const DataChunk& chunk : layout->data_chunks) {
    file->seek(chunk.start);
    if (auto read = read_frames(*file, chunk.size / format.block_align, format.block_align, format.channels,
                                format.encoding(), decoded.samples, faulter, listener);
        !read) {
      return std::unexpected(read.error());
    }
  }
  return decoded;
}

DecodeOutcome decode_aiff_file(const std::string& path, std::uint64_t file_size, DecodeListener* listener) {
  auto file = open_file(path);
  if (!file) return std::unexpected(file.error());
  auto layout = read_aiff_layout(*file, file_size, kAiffDecodeTexts);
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

}  // namespace sonvira::audio::pcm
