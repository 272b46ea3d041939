// The long-running audio commands through tools/sonvira-invoke, driven line by line as the page drives the
// backend: the test waits for the first progress event before it sends the next call.

#include "commands/audio/audio_commands.h"
#include "commands/file_inspection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/audio_files.h"
#include "codec/json_reader.h"
#include "platform/temp_folder.h"
#include "support/invoke_driver.h"

namespace sonvira::commands {
namespace {

using platform::testing::TempFolder;
using platform::testing::write_bytes;
using test_support::InvokeSession;

// A 16-bit PCM WAV of a sine (with a little of a second tone so the spectrum is not a single line).
std::string sine_wav(double seconds, std::uint16_t channels, double hz, double gain) {
  const std::uint32_t rate = 44100;
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(frames) * channels);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double v = gain * (0.8 * std::sin(2 * M_PI * hz * t) + 0.2 * std::sin(2 * M_PI * hz * 7.3 * t));
    samples.insert(samples.end(), channels, static_cast<std::int16_t>(std::lround(v * 32767.0)));
  }
  using namespace audio::testing;
  return riff(fmt_chunk(1, channels, rate, 16) + chunk_le("data", pcm16_le(samples)));
}

bool is_reply(const std::string& line) {
  return test_support::is_reply_line(line);
}
bool is_event(const std::string& line, std::string_view name) {
  return line.starts_with("{\"event\":\"" + std::string(name) + "\"");
}

std::string analyze(const std::string& job, const std::string& path) {
  return R"({"cmd":"analyze_audio_file","args":{"jobId":")" + job + R"(","path":")" + path + R"("}})";
}
std::string compare(const std::string& job, const std::string& a, const std::string& b) {
  return R"({"cmd":"compare_audio_spectrum","args":{"jobId":")" + job + R"(","aPath":")" + a +
         R"(","bPath":")" + b + R"("}})";
}
std::string cancel(const std::string& job) {
  return R"({"cmd":"cancel_audio_analysis","args":{"jobId":")" + job + R"("}})";
}

// The progress values of one event name and job, in the order they came.
std::vector<double> progress_of(const std::vector<std::string>& lines, std::string_view event,
                                const std::string& job) {
  std::vector<double> values;
  for (const std::string& line : lines) {
    if (!is_event(line, event)) continue;
    auto parsed = codec::parse_json(line);
    const codec::JsonValue* payload = parsed.value.find("payload");
    if (payload == nullptr || payload->find("jobId")->as_text() != job) continue;
    values.push_back(payload->find("progress")->number_as_double());
  }
  return values;
}

class AudioCommands : public ::testing::Test {
 protected:
  TempFolder folder;
  std::string data_home = folder / "data";
};

TEST_F(AudioCommands, AnalysisSendsProgressFromZeroToOneAndAnswersTheResult) {
  const std::string wav = folder / "mix.wav";
  write_bytes(wav, sine_wav(2.0, 2, 220.0, 0.5));
  InvokeSession tool(data_home);
  tool.send(analyze("analysis-1", "  " + wav + " "));
  auto reply = tool.until(is_reply);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->starts_with(R"({"ok":{"sampleRate":44100,"channels":2,"sampleFrames":88200,)"))
      << *reply;
  EXPECT_NE(reply->find("\"musicalAnalysis\":{"), std::string::npos);
  const auto progress = progress_of(tool.seen, "analysis-progress", "analysis-1");
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_EQ(progress.back(), 1.0);
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);

  // The job is gone once answered: the id can be used again, and cancelling it finds nothing.
  tool.send(cancel("analysis-1"));
  EXPECT_EQ(tool.until(is_reply), R"({"ok":false})");
  tool.send(analyze("analysis-1", wav));
  EXPECT_TRUE(tool.until(is_reply)->starts_with(R"({"ok":{)"));
}

TEST_F(AudioCommands, OneJobAtATimeAndCancellation) {
  // Long enough that the analysis is still running when the cancellation arrives, also when the
  // machine gives the analysis thread the most of its time.
  const std::string wav = folder / "long.wav";
  write_bytes(wav, sine_wav(900.0, 1, 110.0, 0.3));
  InvokeSession tool(data_home);
  tool.send(analyze("analysis-1", wav));
  ASSERT_TRUE(tool.until([](const std::string& line) { return is_event(line, "analysis-progress"); }));

  tool.send(analyze("analysis-1", wav));
  EXPECT_EQ(tool.until(is_reply), R"({"err":"An analysis job with this ID is already running."})");
  tool.send(compare("spectrum-2", wav, wav));
  EXPECT_EQ(tool.until(is_reply), R"({"err":"Another audio analysis is already running."})");
  tool.send(analyze("analysis-3", ""));
  EXPECT_EQ(tool.until(is_reply), R"({"err":"Another audio analysis is already running."})");
  tool.send(cancel("analysis-1"));
  tool.send(cancel("analysis-1"));
  std::vector<std::string> replies;
  while (replies.size() < 3) {
    auto reply = tool.until(is_reply);
    ASSERT_TRUE(reply);
    replies.push_back(*reply);
  }
  EXPECT_EQ(std::count(replies.begin(), replies.end(), R"({"ok":true})"), 2);
  EXPECT_EQ(std::count(replies.begin(), replies.end(), R"({"err":"Audio analysis was cancelled."})"), 1);
  // No final progress after a cancellation.
  const auto progress = progress_of(tool.seen, "analysis-progress", "analysis-1");
  ASSERT_FALSE(progress.empty());
  EXPECT_LT(progress.back(), 1.0);

  // The cancelled job was removed: the next one runs, and its errors come without progress.
  tool.send(analyze("analysis-4", "   "));
  EXPECT_EQ(tool.until(is_reply), R"({"err":"Path is empty."})");
  EXPECT_TRUE(progress_of(tool.seen, "analysis-progress", "analysis-4").empty());
}

TEST_F(AudioCommands, PathsThatNameNoRegularFile) {
  const std::string fifo = folder / "a.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  InvokeSession tool(data_home);
  tool.send(analyze("analysis-1", fifo));
  EXPECT_EQ(tool.until(is_reply), R"({"err":"Path is not a file: )" + fifo + "\"}");
  tool.send(analyze("analysis-2", folder.path() + "/x.flac.txt"));
  EXPECT_EQ(tool.until(is_reply),
            R"({"err":"Unsupported audio extension 'txt'. Supported: wav, wave, aif, aiff, flac, mp3."})");
  tool.send(analyze("analysis-3", folder / "gone.wav"));
  EXPECT_EQ(tool.until(is_reply),
            R"({"err":"Audio file is unavailable or was moved: )" + (folder / "gone.wav") + "\"}");
  // A path with U+0000 names no file, not the file before it.
  const std::string wav = folder / "x.wav";
  write_bytes(wav, sine_wav(0.5, 1, 440.0, 0.5));
  tool.send(analyze("analysis-4", wav + "\\u0000.wav"));
  EXPECT_TRUE(tool.until(is_reply)->starts_with(R"({"err":"Audio file is unavailable or was moved: )"));
}

TEST_F(AudioCommands, SpectrumComparisonOfTwoFiles) {
  const std::string a = folder / "a.wav";
  const std::string b = folder / "b.wav";
  write_bytes(a, sine_wav(3.0, 2, 100.0, 0.5));
  write_bytes(b, sine_wav(3.0, 2, 3000.0, 0.25));
  InvokeSession tool(data_home);
  tool.send(compare("spectrum-1", a, b));
  auto reply = tool.until(is_reply);
  ASSERT_TRUE(reply);
  ASSERT_TRUE(reply->starts_with(R"({"ok":{"a":{"sampleRate":44100,)")) << reply->substr(0, 200);
  auto parsed = codec::parse_json(*reply);
  const codec::JsonValue* ok = parsed.value.find("ok");
  ASSERT_NE(ok, nullptr);
  // B is about 6 dB quieter; A has more low end, B more high-mid.
  EXPECT_LT(ok->find("aToBLevelMatchDb")->number_as_double(), -3.0);
  const auto& differences = ok->find("bandDifferences")->as_list();
  ASSERT_EQ(differences.size(), 5u);
  EXPECT_EQ(differences[0].find("id")->as_text(), "low");
  EXPECT_GT(differences[0].find("differenceDb")->number_as_double(), 10.0);
  const auto progress = progress_of(tool.seen, "spectrum-progress", "spectrum-1");
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_EQ(progress.back(), 1.0);
  EXPECT_NE(std::find(progress.begin(), progress.end(), 0.5), progress.end());

  tool.send(compare("spectrum-2", a, folder / "gone.wav"));
  EXPECT_EQ(tool.until(is_reply),
            R"({"err":"Audio file is unavailable or was moved: )" + (folder / "gone.wav") + "\"}");
}

TEST_F(AudioCommands, PlaybackLoadsRecordTheOutcomeInTheSlot) {
  const std::string wav = folder / "a.wav";
  write_bytes(wav, sine_wav(1.0, 2, 440.0, 0.5));
  const std::string fifo = folder / "p.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  InvokeSession tool(data_home);
  tool.send(R"({"cmd":"load_playback_slot","args":{"slot":"b","path":")" + wav + R"("}})");
  auto loaded = tool.until(is_reply);
  ASSERT_TRUE(loaded);
  EXPECT_NE(loaded->find(R"("b":{"slot":"b","status":"ready","loadedPath":")" + wav + "\""),
            std::string::npos)
      << *loaded;

  tool.send(R"({"cmd":"load_playback_file","args":{"path":")" + fifo + R"("}})");
  auto failed = tool.until(is_reply);
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->find(R"("a":{"slot":"a","status":"unavailable","loadedPath":")" + fifo + "\""),
            std::string::npos)
      << *failed;
  EXPECT_NE(failed->find(R"("lastError":"Path is not a file: )" + fifo + "\"}"), std::string::npos)
      << *failed;

  tool.send(R"({"cmd":"load_playback_slot","args":{"slot":"B","path":"x.wav"}})");
  EXPECT_TRUE(
      tool.until(is_reply)->starts_with(R"({"err":"invalid args `slot` for command `load_playback_slot`)"));
}

TEST_F(AudioCommands, InspectionAnswersTheHeaderFactsOrTheProbesText) {
  const std::string wav = folder / "mix.wav";
  write_bytes(wav, sine_wav(1.0, 2, 440.0, 0.5));
  const std::string fifo = folder / "a.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto info = inspect_audio_file(" " + wav + "\n");
  ASSERT_TRUE(info) << info.error();
  EXPECT_TRUE(
      info->starts_with(R"({"path":")" + wav + R"(","fileName":"mix.wav","extension":"wav","format":"wav",)"))
      << *info;
  EXPECT_NE(info->find(R"("sampleRate":44100,"channels":2,"bitDepth":16,"sampleFrames":44100})"),
            std::string::npos)
      << *info;
  EXPECT_EQ(inspect_audio_file("  ").error(), "Path is empty.");
  EXPECT_EQ(inspect_audio_file(fifo).error(), "Path is not a file: " + fifo);
  EXPECT_EQ(inspect_audio_file(folder / "gone.mp3").error(),
            "Audio file is unavailable or was moved: " + (folder / "gone.mp3"));
  EXPECT_EQ(inspect_audio_file(wav + std::string("\0.wav", 5)).error(),
            "Audio file is unavailable or was moved: " + wav + std::string("\0.wav", 5));
}

TEST(AudioCommandBodies, RegistryOutcomes) {
  TempFolder folder;
  AppHandle app;
  audio::AnalysisJobRegistry jobs;
  // Every outcome removes the job, so the id (the empty one included) can be registered again.
  for (const std::string& id : {std::string(), std::string("analysis-1")}) {
    EXPECT_EQ(analyze_audio_file(jobs, app, id, folder / "gone.wav").error(),
              "Audio file is unavailable or was moved: " + (folder / "gone.wav"));
    EXPECT_FALSE(jobs.is_registered(id));
    EXPECT_EQ(analyze_audio_file(jobs, app, id, "x.ogg").error(),
              "Unsupported audio extension 'ogg'. Supported: wav, wave, aif, aiff, flac, mp3.");
    EXPECT_FALSE(jobs.is_registered(id));
  }
  // A refusal leaves the running job alone.
  ASSERT_TRUE(audio::register_analysis_job(jobs, "running"));
  EXPECT_EQ(compare_audio_spectrum(jobs, app, "running", "a.wav", "b.wav").error(),
            "An analysis job with this ID is already running.");
  EXPECT_EQ(analyze_audio_file(jobs, app, "other", "a.wav").error(),
            "Another audio analysis is already running.");
  EXPECT_TRUE(jobs.is_registered("running"));

  jobs.poison_for_test();
  EXPECT_EQ(analyze_audio_file(jobs, app, "next", "a.wav").error(),
            "Analysis job registry lock is poisoned.");
  EXPECT_EQ(compare_audio_spectrum(jobs, app, "next", "a.wav", "b.wav").error(),
            "Analysis job registry lock is poisoned.");
  EXPECT_EQ(audio::cancel_analysis_job(jobs, "running").error(), "Analysis job registry lock is poisoned.");
}

TEST(AudioCommandBodies, AFailingWorkerGivesTheTaskFailureText) {
  auto failed =
      run_blocking_work(kAnalysisTaskFailed, []() -> int { throw std::runtime_error("worker lost"); });
  EXPECT_EQ(failed.error(), "Audio analysis task failed: worker lost");
  auto unknown = run_blocking_work(kFolderScanTaskFailed, []() -> int { throw 5; });
  EXPECT_EQ(unknown.error(), "Folder scan task failed: the worker stopped with an unknown failure");
  EXPECT_EQ(*run_blocking_work(kPlaybackLoadTaskFailed, [] { return 7; }), 7);
}

TEST_F(AudioCommands, FileCommandsThroughTheTool) {
  const std::string wav = folder / "x.wav";
  write_bytes(wav, "RIFF audio");
  InvokeSession tool(data_home);
  // "\u0000" arrives as a NUL byte inside the path text; it must not name x.wav.
  tool.send(R"({"cmd":"save_pdf_report","args":{"path":")" + wav +
            R"(\u0000.pdf","bytes":[37,80,68,70,45,49,46,55]}})");
  EXPECT_TRUE(tool.until(is_reply)->starts_with(R"({"err":"Could not save PDF report: )"));
  EXPECT_EQ(platform::testing::read_bytes(wav), "RIFF audio");

  tool.send(R"({"cmd":"rename_export_file","args":{"sourcePath":")" + wav + R"(","fileName":"master.WAV"}})");
  EXPECT_EQ(tool.until(is_reply), R"({"ok":")" + (folder / "master.WAV") + R"("})");
  tool.send(R"({"cmd":"open_daw_manual","args":{"sourceUrl":"https://evil.example/manual"}})");
  EXPECT_EQ(tool.until(is_reply), R"({"err":"DAW manual URL is not allowlisted."})");
}

}  // namespace
}  // namespace sonvira::commands
