#include "audio/analysis/analysis.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/audio_files.h"
#include "audio/flac_encode.h"
#include "audio/jobs/progress_thinner.h"

namespace sonvira::audio {
namespace {

using namespace testing;

std::string tone_wav(std::size_t frames, std::size_t chunks = 1) {
  std::string data_chunks;
  for (std::size_t c = 0; c < chunks; ++c) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i) {
      const auto s = static_cast<std::int16_t>(std::lround(8000 * std::sin(0.03 * static_cast<double>(i))));
      samples.insert(samples.end(), {s, s});
    }
    data_chunks += chunk_le("data", pcm16_le(samples));
  }
  return riff(fmt_chunk(1, 2, 44100, 16) + data_chunks);
}

struct Recorder {
  std::vector<JobProgressPayload> events;
  std::function<void(const JobProgressPayload&)> on_event;
  ProgressTarget target(const std::string& job) {
    return ProgressTarget{[this](std::string_view name, const JobProgressPayload& payload) {
                            EXPECT_EQ(name, "analysis-progress");
                            events.push_back(payload);
                            if (on_event) on_event(payload);
                          },
                          job};
  }
};

TEST(AnalysisDriver, PathAndFileChecksEmitNothing) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "folder.wav");
  const std::string missing = (folder.path() / "gone.mp3").string();
  const std::pair<std::string, std::string> cases[] = {
      {"   ", "Path is empty."},
      {"\t\n", "Path is empty."},
      {"/x/song.ogg", "Unsupported audio extension 'ogg'. Supported: wav, wave, aif, aiff, flac, mp3."},
      {"/x/song.OGG", "Unsupported audio extension 'OGG'. Supported: wav, wave, aif, aiff, flac, mp3."},
      {"/x/song", "Unsupported audio extension ''. Supported: wav, wave, aif, aiff, flac, mp3."},
      {"/x/take.aifc", "Unsupported audio extension 'aifc'. Supported: wav, wave, aif, aiff, flac, mp3."},
      {"  " + missing + " ", "Audio file is unavailable or was moved: " + missing},
      {(folder.path() / "folder.wav").string(),
       "Path is not a file: " + (folder.path() / "folder.wav").string()},
  };
  for (const auto& [path, text] : cases) {
    Recorder recorder;
    const auto outcome = run_audio_analysis(path, nullptr, recorder.target("job"));
    ASSERT_FALSE(outcome.has_value()) << path;
    EXPECT_EQ(outcome.error().message(), text);
    EXPECT_TRUE(recorder.events.empty());
  }
}

TEST(AnalysisDriver, ProgressRunsFromZeroToOneWithoutGoingBack) {
  TempFolder folder;
  const std::string path = folder.write("Mix.WAV", tone_wav(30000, 2));
  Recorder recorder;
  const auto outcome = run_audio_analysis("  " + path + "  ", nullptr, recorder.target("analysis-7"));
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message();
  EXPECT_EQ(outcome->sampleFrames, 60000u);
  ASSERT_GE(recorder.events.size(), 3u);
  EXPECT_EQ(recorder.events.front().progress, 0.0);
  EXPECT_EQ(recorder.events.back().progress, 1.0);
  // 0, then every 4096th frame of each data chunk (8 per chunk) but the file's first frame, which is not a
  // thousandth past 0, then 1.
  EXPECT_EQ(recorder.events.size(), 2u + 2 * 8 - 1);
  for (std::size_t i = 1; i < recorder.events.size(); ++i) {
    EXPECT_GT(recorder.events[i].progress, recorder.events[i - 1].progress);
    EXPECT_LE(recorder.events[i].progress, 1.0);
    EXPECT_EQ(recorder.events[i].jobId, "analysis-7");
  }
  // Halfway through the bytes of both chunks when the second chunk starts.
  EXPECT_NEAR(recorder.events[8].progress, 0.5, 0.001);

  const std::string aiff_path = folder.write(
      "take.aif",
      form("AIFF", chunk_be("COMM", comm_body(1, 9000, 16, 44100)) +
                       chunk_be("SSND", ssnd_body(pcm16_be(std::vector<std::int16_t>(9000, 100))))));
  Recorder aiff;
  ASSERT_TRUE(run_audio_analysis(aiff_path, nullptr, aiff.target("a")).has_value());
  std::vector<double> values;
  for (const auto& e : aiff.events) values.push_back(e.progress);
  // The reader's own 0 repeats the driver's and is not sent.
  EXPECT_EQ(values, (std::vector<double>{0.0, 4096.0 / 9000, 8192.0 / 9000, 1.0}));
}

std::string silent_flac(const TempFolder& folder, const std::string& name, std::size_t frames) {
  const std::string path = (folder.path() / name).string();
  EXPECT_TRUE(encode_silent_flac(path, frames, 2, 44100));
  return path;
}

// Long files whose reader reports over a thousand times (every 4096 frames, every 16384 FLAC samples, every
// MP3 decoder call), and 10-second files, through every reader and both ways of decoding FLAC and MP3: 0,
// then values a thousandth apart at least, then 1; never more than about a thousand events, and still a
// smooth bar for a short file.
TEST(AnalysisDriver, EveryReaderSendsAtMostAboutAThousandEvents) {
  TempFolder folder;
  constexpr std::uint32_t kRate = 44100;
  struct Case {
    const char* name;
    std::string path;
    unsigned workers;
    std::size_t at_least;
  };
  const std::string long_flac = silent_flac(folder, "long.flac", 200 * kRate);
  const std::string long_mp3 = repeated_mp3(folder, "long.mp3", 1000);
  const Case cases[] = {
      {"WAV, 100 s", sparse_silent_wav(folder, "long.wav", 100 * kRate, 2, kRate), 0, 500},
      {"WAV, 10 s", sparse_silent_wav(folder, "short.wav", 10 * kRate, 2, kRate), 0, 20},
      {"AIFF, 100 s", sparse_silent_aiff(folder, "long.aiff", 100 * kRate, 2, kRate), 0, 500},
      {"AIFF, 10 s", sparse_silent_aiff(folder, "short.aiff", 10 * kRate, 2, kRate), 0, 20},
      {"FLAC, 200 s, one decoder", long_flac, 0, 500},
      {"FLAC, 200 s, decoded ahead", long_flac, 7, 500},
      {"FLAC, 10 s", silent_flac(folder, "short.flac", 10 * kRate), 0, 20},
      {"MP3, 6 min, one decoder", long_mp3, 0, 500},
      {"MP3, 6 min, decoded ahead", long_mp3, 7, 500},
      {"MP3, 10 s", repeated_mp3(folder, "short.mp3", 27), 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    const auto outcome = run_audio_analysis(c.path, nullptr, recorder.target("job"), c.workers);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message();
    const auto& events = recorder.events;
    ASSERT_GE(events.size(), c.at_least);
    EXPECT_LE(events.size(), 1002u);
    EXPECT_EQ(events.front().progress, 0.0);
    EXPECT_EQ(events.back().progress, 1.0);
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      ASSERT_GE(events[i].progress, events[i - 1].progress + ProgressThinner::kStep) << "event " << i;
    }
    EXPECT_GT(events.back().progress, events[events.size() - 2].progress);
  }
}

TEST(AnalysisDriver, ReaderFailureEndsWithoutFurtherProgress) {
  TempFolder folder;
  const std::string path =
      folder.write("bad.wav", riff(fmt_chunk(65534, 2, 44100, 16) + chunk_le("data", "")));
  Recorder recorder;
  const auto outcome = run_audio_analysis(path, nullptr, recorder.target("job"));
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message(),
            "Unsupported audio data: WAV format code 65534 is not supported in this stage.");
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0].progress, 0.0);
}

// The road of a command: register, run the task, cancel while it runs, finish whatever the outcome.
TEST(AnalysisDriver, CancelMidFileEndsTheJobAndFreesTheRegistry) {
  TempFolder folder;
  const std::string path = folder.write("long.wav", tone_wav(441000));
  AnalysisJobRegistry registry;
  auto flag = register_analysis_job(registry, "job-1");
  ASSERT_TRUE(flag.has_value());

  Recorder recorder;
  bool cancel_sent = false;
  std::size_t events_at_cancel = 0;
  recorder.on_event = [&](const JobProgressPayload& payload) {
    if (!cancel_sent && payload.progress > 0.25) {
      cancel_sent = true;
      EXPECT_EQ(cancel_analysis_job(registry, "job-1"), true);
      events_at_cancel = recorder.events.size();
    }
  };
  ProgressTarget target = recorder.target("job-1");
  const auto outcome = run_analysis_task(AnalysisTask{target.sink, "  " + path, "job-1", *flag});
  EXPECT_TRUE(finish_analysis_job(registry, "job-1").has_value());

  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message(), "Audio analysis was cancelled.");
  EXPECT_TRUE(cancel_sent);
  EXPECT_EQ(recorder.events.size(), events_at_cancel);  // nothing after the cancel was noticed
  EXPECT_LT(recorder.events.back().progress, 1.0);
  EXPECT_FALSE(registry.is_registered("job-1"));
  EXPECT_TRUE(register_analysis_job(registry, "job-2").has_value());
}

TEST(AnalysisDriver, CheckAnalysisPathTrimsUnicodeWhiteSpace) {
  EXPECT_EQ(check_analysis_path("\xe3\x80\x80/a.wav\xc2\xa0"), "/a.wav");
  EXPECT_EQ(check_analysis_path(" ").error(), AnalysisError::empty_path());
}

}  // namespace
}  // namespace sonvira::audio
