// One analysis over several threads: the same result as the one-thread meter for every format and thread
// count, and a cancelled or failed read that stops every stage and leaves no thread behind.

#include "audio/analysis/analysis_pipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>

#include "audio/analysis/analysis.h"
#include "audio/audio_files.h"
#include "audio/flac/stream.h"
#include "audio/flac_encode.h"
#include "audio/meter/metrics.h"
#include "audio/mp3/decode.h"
#include "audio/threads.h"
#include "codec/records/analysis_result_codec.h"

namespace sonvira::audio {
namespace {

using namespace testing;

// Music-like stereo: a chord that swells, a kick, a short burst of clipping, a quiet stretch and a DC step,
// so that the meter, the problem map and the inspector all have something to find.
std::vector<std::int16_t> busy_signal(std::size_t frames, unsigned channels, unsigned rate) {
  std::vector<std::int16_t> out(frames * channels);
  std::uint32_t noise = 99;
  for (std::size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / rate;
    const double swell = 0.5 + 0.4 * std::sin(2 * std::numbers::pi * t / 3.0);
    const double beat = std::fmod(t, 0.5);
    const double kick = std::exp(-beat * 25.0) * std::sin(2 * std::numbers::pi * 60.0 * beat);
    for (unsigned c = 0; c < channels; ++c) {
      noise = noise * 1664525u + 1013904223u;
      double v = swell * (0.3 * std::sin(2 * std::numbers::pi * (220.0 + 55.0 * c) * t) +
                          0.2 * std::sin(2 * std::numbers::pi * 329.6 * t)) +
                 0.4 * kick + 0.02 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
      if (t > 1.0 && t < 1.02) v *= 4.0;  // clipped
      if (t > 2.0 && t < 2.8) v *= 0.0005;
      if (t > 3.0 && c == 0) v += 0.05;
      out[f * channels + c] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
  }
  return out;
}

std::string busy_wav(std::size_t frames, unsigned channels) {
  return riff(fmt_chunk(1, static_cast<std::uint16_t>(channels), 44100, 16) +
              chunk_le("data", pcm16_le(busy_signal(frames, channels, 44100))));
}

std::string busy_aiff(std::size_t frames, unsigned channels) {
  return form("AIFF", chunk_be("COMM", comm_body(static_cast<std::uint16_t>(channels),
                                                 static_cast<std::uint32_t>(frames), 16, 44100)) +
                          chunk_be("SSND", ssnd_body(pcm16_be(busy_signal(frames, channels, 44100)))));
}

std::string busy_flac(const TempFolder& folder, std::size_t frames, unsigned channels) {
  const std::vector<std::int16_t> samples = busy_signal(frames, channels, 44100);
  const std::string path = (folder.path() / "busy.flac").string();
  EXPECT_TRUE(
      encode_flac(path, std::vector<std::int32_t>(samples.begin(), samples.end()), channels, 16, 44100));
  return path;
}

std::string json_of(const AnalysisOutcome& outcome) {
  return outcome ? codec::write_audio_analysis_result_response(*outcome)
                 : "error: " + outcome.error().message();
}

TEST(AnalysisPipeline, WorkerThreadsFollowTheCores) {
  const std::pair<unsigned, unsigned> cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 3},
                                                 {4, 4}, {7, 7}, {8, 7}, {64, 7}};
  for (const auto& [cores, workers] : cases) EXPECT_EQ(analysis_worker_threads_for(cores), workers) << cores;
}

// Hand-overs of awkward lengths (single frames, odd block sizes, more than a ring block at once), with
// samples beyond full scale and not-a-number, give the one-thread meter's result to the last bit.
TEST(AnalysisPipeline, AnyHandOverGivesTheOneThreadResult) {
  const std::size_t pieces[] = {1, 7, 4096, 5000, 600, 1152, 1, 33000, 512, 3, 9000, 4095, 4097, 20000};
  for (const unsigned channels : {1u, 2u, 6u}) {
    std::vector<double> signal;
    std::size_t total = 0;
    for (std::size_t piece : pieces) total += piece;
    std::uint32_t noise = 5;
    for (std::size_t f = 0; f < total; ++f) {
      for (unsigned c = 0; c < channels; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(f) / 48000.0;
        double v = 0.7 * std::sin(2 * std::numbers::pi * (100.0 + 300.0 * c) * t) +
                   0.1 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
        if (f % 9973 == 17) v = 1.7;
        if (f % 15013 == 3) v = std::numeric_limits<double>::quiet_NaN();
        if (f > 60000 && f < 95000) v = 0.0;
        signal.push_back(v);
      }
    }
    MetricsAccumulator reference(48000, static_cast<std::uint16_t>(channels));
    std::size_t at = 0;
    for (std::size_t piece : pieces) {
      reference.accumulate_frames(std::span<const double>(signal.data() + at * channels, piece * channels));
      at += piece;
    }
    const std::string expected = codec::write_audio_analysis_result_response(std::move(reference).finish());
    for (const unsigned workers : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
      AnalysisPipeline pipeline(48000, static_cast<std::uint16_t>(channels), workers);
      EXPECT_EQ(pipeline.worker_threads(), workers);
      at = 0;
      for (std::size_t piece : pieces) {
        pipeline.accumulate_frames(std::span<const double>(signal.data() + at * channels, piece * channels));
        at += piece;
      }
      EXPECT_EQ(codec::write_audio_analysis_result_response(std::move(pipeline).finish()), expected)
          << channels << " channels, " << workers << " workers";
    }
  }
}

// A playback slot's levels over several threads (the true peak shared out by blocks) read exactly what the
// one-thread meter reads, also where the largest point between samples lies across the end of a block and
// its interpolation needs the samples before the block; blocks shorter than that reach further back.
TEST(AnalysisPipeline, SharedOutLevelsGiveTheOneThreadLevels) {
  constexpr std::size_t kBlock = 4096;  // a stereo ring block, and a mono one
  const std::vector<std::size_t> whole = {7 * kBlock + 100};
  const std::vector<std::size_t> ragged = {4090, 3, 2, 7, 1, 4100, 5, 5000, 4, 9000, 2, 6500};
  for (const unsigned channels : {1u, 2u}) {
    for (std::size_t block = 1; block <= 5; ++block) {
      for (const int shift : {-8, -3, 0, 2, 6}) {
        const std::size_t total = 7 * kBlock + 100;
        std::vector<double> signal(total * channels);
        std::uint32_t noise = 7;
        for (double& v : signal) {
          noise = noise * 1664525u + 1013904223u;
          v = 0.01 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
        }
        // A few samples of a quarter-rate sine at 45 degrees: every sample at 0.64, the wave between them at
        // 0.9.
        const auto at = static_cast<std::size_t>(static_cast<long>(block * kBlock) + shift);
        for (std::size_t i = 0; i < 6; ++i) {
          for (unsigned c = 0; c < channels; ++c) {
            signal[(at - 3 + i) * channels + c] = 0.9 * std::sin(std::numbers::pi / 2 * (i + 0.5));
          }
        }
        for (const auto* pieces : {&whole, &ragged}) {
          const auto feed = [&](auto& meter) {
            std::size_t done = 0;
            for (std::size_t piece : *pieces) {
              piece = std::min(piece, total - done);
              meter.accumulate_frames(
                  std::span<const double>(signal.data() + done * channels, piece * channels));
              done += piece;
            }
          };
          MetricsAccumulator reference(44100, static_cast<std::uint16_t>(channels), MeterScope::LevelsOnly);
          feed(reference);
          const codec::AudioAnalysisResult expected = std::move(reference).finish();
          ASSERT_GT(expected.truePeak, expected.samplePeak + 0.1);
          for (const unsigned workers : {2u, 3u, 4u, 5u, 6u, 7u}) {
            AnalysisPipeline pipeline(44100, static_cast<std::uint16_t>(channels), workers,
                                      MeterScope::LevelsOnly);
            feed(pipeline);
            EXPECT_EQ(codec::write_audio_analysis_result_response(std::move(pipeline).finish()),
                      codec::write_audio_analysis_result_response(expected))
                << channels << " channels, peak at " << block << " blocks " << shift << ", " << workers
                << " workers, " << (pieces == &whole ? "one hand-over" : "ragged hand-overs");
          }
        }
      }
    }
  }
}

TEST(AnalysisPipeline, EveryFormatGivesTheSameResultOnOneThreadAndOnMany) {
  TempFolder folder;
  const std::size_t frames = 44100 * 4 + 321;
  const std::string files[] = {
      folder.write("busy.wav", busy_wav(frames, 2)),
      folder.write("busy-mono.wav", busy_wav(frames, 1)),
      folder.write("busy.aiff", busy_aiff(frames, 2)),
      busy_flac(folder, frames, 2),
      repeated_mp3(folder, 12),
  };
  const std::size_t before = thread_count();
  for (const std::string& path : files) {
    const AnalysisOutcome one = run_audio_analysis(path, nullptr, ProgressTarget{}, 0);
    ASSERT_TRUE(one.has_value()) << path << ": " << one.error().message();
    if (!path.ends_with(".mp3")) {
      EXPECT_FALSE(one->issueMarkers.empty()) << path;
    }
    for (const unsigned workers : {1u, 2u, 3u, 4u, 5u, 6u, 7u}) {
      EXPECT_EQ(json_of(run_audio_analysis(path, nullptr, ProgressTarget{}, workers)), json_of(one))
          << path << " with " << workers << " workers";
    }
  }
  EXPECT_EQ(thread_count(), before);
}

// Cancelling in the middle of each format, with every stage on a thread of its own (and FLAC and MP3
// decoded ahead on threads of their own): the cancelled text, no 1.0 and no thread left once the call has
// returned.
TEST(AnalysisPipeline, CancelInTheMiddleStopsEveryStage) {
  TempFolder folder;
  const std::size_t frames = 44100 * 20;
  const std::string files[] = {
      folder.write("long.wav", busy_wav(frames, 2)),
      folder.write("long.aiff", busy_aiff(frames, 2)),
      busy_flac(folder, frames, 2),
      repeated_mp3(folder, 200),
  };
  const std::size_t before = thread_count();
  for (const std::string& path : files) {
    const CancelFlag cancel = std::make_shared<std::atomic<bool>>(false);
    std::vector<double> seen;
    std::size_t threads_while_running = 0;
    const ProgressTarget progress{[&](std::string_view, const JobProgressPayload& payload) {
                                    seen.push_back(payload.progress);
                                    if (payload.progress > 0.2 && !cancel->load()) {
                                      threads_while_running = thread_count();
                                      cancel->store(true);
                                    }
                                  },
                                  "job"};
    const AnalysisOutcome outcome = run_audio_analysis(path, cancel, progress, 7);
    ASSERT_FALSE(outcome.has_value()) << path;
    EXPECT_EQ(outcome.error().message(), "Audio analysis was cancelled.") << path;
    const unsigned decoders = path.ends_with(".flac")  ? flac_decoder_threads_for(7)
                              : path.ends_with(".mp3") ? mp3_decoder_threads_for(7)
                                                       : 0;
    EXPECT_EQ(threads_while_running, before + 7 + decoders) << path;
    ASSERT_FALSE(seen.empty());
    EXPECT_LT(seen.back(), 1.0) << path;
    EXPECT_EQ(thread_count(), before) << path;
  }
}

// A read that fails in the middle, while every stage runs, reaches the reader's error text and leaves no
// thread: a WAV that is cut short under the reader, and a FLAC whose middle frames are damaged.
TEST(AnalysisPipeline, FailingReadInTheMiddleReachesTheErrorText) {
  TempFolder folder;
  const std::size_t frames = 44100 * 20;
  const std::string wav = folder.write("cut.wav", busy_wav(frames, 2));
  const std::string flac = busy_flac(folder, frames, 2);
  {
    std::fstream damage(flac, std::ios::binary | std::ios::in | std::ios::out);
    const auto size = std::filesystem::file_size(flac);
    damage.seekp(static_cast<std::streamoff>(size / 2));
    const std::string junk(4096, '\xA5');
    damage.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  const std::size_t before = thread_count();

  bool cut = false;
  const ProgressTarget cut_when_started{[&](std::string_view, const JobProgressPayload& payload) {
                                          if (payload.progress > 0.1 && !cut) {
                                            cut = true;
                                            std::filesystem::resize_file(wav, 44 + 44100 * 4);
                                          }
                                        },
                                        "job"};
  const AnalysisOutcome truncated = run_audio_analysis(wav, nullptr, cut_when_started, 7);
  ASSERT_FALSE(truncated.has_value());
  EXPECT_EQ(truncated.error().message(), "Audio file is corrupted: Unexpected end of file.");
  EXPECT_EQ(thread_count(), before);

  const AnalysisOutcome damaged = run_audio_analysis(flac, nullptr, ProgressTarget{}, 7);
  ASSERT_FALSE(damaged.has_value());
  EXPECT_EQ(damaged.error().message().rfind("Audio file is corrupted: ", 0), 0u) << damaged.error().message();
  EXPECT_EQ(thread_count(), before);
}

}  // namespace
}  // namespace sonvira::audio
