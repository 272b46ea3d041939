#include "audio/analysis/analysis_readers.h"

#include <algorithm>
#include <span>
#include <vector>

#include "audio/file/audio_file.h"
#include "audio/pcm/aiff.h"
#include "audio/pcm/samples.h"
#include "audio/pcm/wav.h"

namespace sonvira::audio {
namespace {

// Frames are read in blocks of a power of two that divides the progress step, so progress falls on block
// starts; a block holds at most about 1 MiB of file data. The cancel flag is read before every block, so a
// request is honoured within 4096 frames (well under a millisecond of work).
constexpr std::size_t kProgressFrames = 4096;
constexpr std::size_t kBlockBytesLimit = 1 << 20;

std::size_t block_frames_for(std::size_t frame_stride) {
  std::size_t frames = kProgressFrames;
  while (frames > 1 && frames * frame_stride > kBlockBytesLimit) frames /= 2;
  return frames;
}

std::expected<pcm::FileReader, AnalysisError> open_file(const std::string& path) {
  auto file = pcm::FileReader::open(path);
  if (!file) {
    if (file.error().not_regular) return std::unexpected(AnalysisError::not_a_file(path));
    return std::unexpected(AnalysisError::io(file.error().error.message()));
  }
  return std::move(*file);
}

// Reads and converts `frames` frames at the current position and feeds them to the meter.
std::expected<void, AnalysisError> feed_block(pcm::FileReader& file, std::size_t frames, std::size_t stride,
                                              std::size_t channels, const pcm::SampleEncoding& encoding,
                                              std::vector<std::byte>& bytes, std::vector<double>& samples,
                                              AnalysisPipeline& meter) {
  bytes.resize(frames * stride);
  if (auto read = file.read_exact(bytes); !read) return std::unexpected(analysis_error_from(read.error()));
  samples.resize(frames * channels);
  if (auto converted = pcm::convert_frames(bytes.data(), frames, stride, channels, encoding, samples.data());
      !converted) {
    return std::unexpected(analysis_error_from(converted.error()));
  }
  meter.accumulate_frames(samples);
  return {};
}

}  // namespace

AnalysisError analysis_error_from(const pcm::PcmError& error) {
  return file_error_from<AudioFileRoad::analysis>(error);
}

AnalysisOutcome analyze_wav_stream(const std::string& path, std::uint64_t file_length,
                                   const CancelFlag& cancel, const ProgressTarget& progress,
                                   unsigned worker_threads) {
  auto file = open_file(path);
  if (!file) return std::unexpected(file.error());
  auto layout = pcm::read_wav_layout(*file, file_length);
  if (!layout) return std::unexpected(analysis_error_from(layout.error()));

  const pcm::WavFormat& format = layout->format;
  const pcm::SampleEncoding encoding = format.encoding();
  const std::size_t stride = format.block_align;
  const std::size_t block = block_frames_for(stride);
  const double total = static_cast<double>(std::max<std::uint64_t>(layout->data_bytes(), 1));
  AnalysisPipeline meter(format.sample_rate, format.channels, worker_threads);
  std::vector<std::byte> bytes;
  std::vector<double> samples;
  std::uint64_t bytes_fed = 0;

  for (const pcm::DataChunk& chunk : layout->data_chunks) {
    file->seek(chunk.start);
    const std::uint64_t frames = chunk.size / stride;
    for (std::uint64_t first = 0; first < frames; first += block) {
      if (is_cancelled(cancel)) return std::unexpected(AnalysisError::cancelled());
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block, frames - first));
      if (auto fed = feed_block(*file, count, stride, format.channels, encoding, bytes, samples, meter);
          !fed) {
        return std::unexpected(fed.error());
      }
      if (first % kProgressFrames == 0) {
        // After the block's first frame, as if frames were fed one by one.
        emit_analysis_progress(progress, std::min(1.0, static_cast<double>(bytes_fed + stride) / total));
      }
      bytes_fed += static_cast<std::uint64_t>(count) * stride;
    }
  }
  return std::move(meter).finish();
}

AnalysisOutcome analyze_aiff_stream(const std::string& path, std::uint64_t file_length,
                                    const CancelFlag& cancel, const ProgressTarget& progress,
                                    unsigned worker_threads) {
  auto file = open_file(path);
  if (!file) return std::unexpected(file.error());
  auto layout = pcm::read_aiff_layout(*file, file_length);
  if (!layout) return std::unexpected(analysis_error_from(layout.error()));

  const std::uint64_t frames = layout->frames_to_read();
  const std::size_t stride = layout->frame_bytes();
  const std::size_t block = block_frames_for(stride);
  const pcm::SampleEncoding encoding = layout->encoding();
  AnalysisPipeline meter(layout->sample_rate, layout->channels, worker_threads);
  std::vector<std::byte> bytes;
  std::vector<double> samples;

  file->seek(layout->data_start);
  for (std::uint64_t first = 0; first < frames; first += block) {
    if (is_cancelled(cancel)) return std::unexpected(AnalysisError::cancelled());
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block, frames - first));
    if (auto fed = feed_block(*file, count, stride, layout->channels, encoding, bytes, samples, meter);
        !fed) {
      return std::unexpected(fed.error());
    }
    if (first % kProgressFrames == 0) {
      emit_analysis_progress(progress,
                             std::min(1.0, static_cast<double>(first) / static_cast<double>(frames)));
    }
  }
  return std::move(meter).finish();
}

}  // namespace sonvira::audio
