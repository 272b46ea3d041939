/*
 * Checks the rules for running one analysis at a time, then the progress events, error texts and
 * path handling around it. Registering a job hands back a shared cancel flag, cancelling sets that
 * flag while the job keeps its place, and finishing frees the place for another id. The remaining
 * tests hold no state in common: they compare whole user-facing texts and run tables of paths
 * through the extension lookup and the trimming.
 */
#include "audio/jobs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <vector>

#include "audio/analysis_error.h"
#include "audio/audio_format.h"

namespace sonvira::audio {
namespace {

TEST(AnalysisJobRegistry, AllowsOneJobAndRefusesOthersUntilFinished) {
  AnalysisJobRegistry registry;
  auto first = register_analysis_job(registry, "analysis-1");
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE((*first)->load());

  // A repeated id is told apart from a second job: both refusals would be true here, and the one
  // about the same ID must win.
  auto same = register_analysis_job(registry, "analysis-1");
  ASSERT_FALSE(same.has_value());
  EXPECT_EQ(same.error(), "An analysis job with this ID is already running.");
  auto other = register_analysis_job(registry, "analysis-2");
  ASSERT_FALSE(other.has_value());
  EXPECT_EQ(other.error(), "Another audio analysis is already running.");

  EXPECT_TRUE(finish_analysis_job(registry, "analysis-1").has_value());
  EXPECT_FALSE(registry.is_registered("analysis-1"));
  EXPECT_TRUE(register_analysis_job(registry, "analysis-2").has_value());
  // Finishing an id that is not registered changes nothing.
  EXPECT_TRUE(finish_analysis_job(registry, "analysis-1").has_value());
  // The flag returned for this job was dropped at once, so the registration lasts until it is
  // finished, not for as long as a caller holds the flag.
  EXPECT_TRUE(registry.is_registered("analysis-2"));
}

TEST(AnalysisJobRegistry, CancelSetsTheFlagAndKeepsTheJob) {
  AnalysisJobRegistry registry;
  // An unknown id is an ordinary false, not an error; the error side is what a poisoned lock
  // gives.
  EXPECT_EQ(cancel_analysis_job(registry, "nobody"), false);
  auto flag = register_analysis_job(registry, "job");
  ASSERT_TRUE(flag.has_value());
  EXPECT_EQ(cancel_analysis_job(registry, "Job"), false);  // ids compare exactly
  EXPECT_FALSE(is_cancelled(*flag));
  EXPECT_EQ(cancel_analysis_job(registry, "job"), true);
  EXPECT_TRUE(is_cancelled(*flag));
  EXPECT_TRUE(registry.is_registered("job"));
  // A cancelled job still holds the only place. The next one gets in only after the finish call,
  // which leaves the worker time to notice the flag and wind down.
  EXPECT_EQ(register_analysis_job(registry, "next").error(), "Another audio analysis is already running.");
  finish_analysis_job(registry, "job");
  // The worker's reference outlives the registry's.
  EXPECT_TRUE(is_cancelled(*flag));
}

TEST(AnalysisJobRegistry, PoisonedLockFailsEveryOperation) {
  AnalysisJobRegistry registry;
  ASSERT_TRUE(register_analysis_job(registry, "job").has_value());
  // Poisoned while a job is registered, so that without the lock error each call below would give
  // something else: the refusal of a second job, true, and a success.
  registry.poison_for_test();
  EXPECT_EQ(register_analysis_job(registry, "other").error(), "Analysis job registry lock is poisoned.");
  EXPECT_EQ(cancel_analysis_job(registry, "job").error(), "Analysis job registry lock is poisoned.");
  EXPECT_EQ(finish_analysis_job(registry, "job").error(), "Analysis job registry lock is poisoned.");
}

TEST(AnalysisProgress, EmitsTheJobIdAndValueAndSwallowsSinkFailures) {
  std::vector<std::pair<std::string, JobProgressPayload>> events;
  ProgressTarget target{[&](std::string_view name, const JobProgressPayload& payload) {
                          // The name arrives as a view, so it is copied into a string that is
                          // still valid when the events are checked after the call.
                          events.emplace_back(std::string(name), payload);
                        },
                        "analysis-42"};
  emit_analysis_progress(target, 0.5);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "analysis-progress");
  EXPECT_EQ(events[0].second, (JobProgressPayload{"analysis-42", 0.5}));

  ProgressTarget failing{
      [](std::string_view, const JobProgressPayload&) { throw std::runtime_error("gone"); }, "x"};
  EXPECT_NO_THROW(emit_analysis_progress(failing, 1.0));
  // A target with no sink set must be as harmless as one whose sink throws.
  EXPECT_NO_THROW(emit_analysis_progress(ProgressTarget{}, 1.0));
}

TEST(AnalysisError, DisplayTexts) {
  const std::pair<AnalysisError, std::string> cases[] = {
      {AnalysisError::cancelled(), "Audio analysis was cancelled."},
      {AnalysisError::empty_path(), "Path is empty."},
      {AnalysisError::unsupported_extension("ogg"),
       "Unsupported audio extension 'ogg'. Supported: wav, wave, aif, aiff, flac, mp3."},
      {AnalysisError::unsupported_extension(""),
       "Unsupported audio extension ''. Supported: wav, wave, aif, aiff, flac, mp3."},
      {AnalysisError::missing("/a/b.wav"), "Audio file is unavailable or was moved: /a/b.wav"},
      {AnalysisError::not_a_file("/a/dir.wav"), "Path is not a file: /a/dir.wav"},
      {AnalysisError::corrupted("Unexpected end of file."),
       "Audio file is corrupted: Unexpected end of file."},
      {AnalysisError::unsupported_data("WAV format code 65534 is not supported in this stage."),
       "Unsupported audio data: WAV format code 65534 is not supported in this stage."},
      {AnalysisError::io("Permission denied"), "Audio analysis I/O error: Permission denied"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text);
}

TEST(AudioFormat, ChosenByExtensionIgnoringCase) {
  // Only the last dot of the last path component counts: "a.b.mp3" gives mp3, while in
  // "dir.wav/file" the dot belongs to the folder. A name that starts with its only dot, such as
  // ".wav", has no extension. Bytes that are not UTF-8 give no format rather than a failure.
  const std::pair<std::string_view, std::optional<AudioFormat>> cases[] = {
      {"a.wav", AudioFormat::Wav},    {"/x/Mix.WAV", AudioFormat::Wav}, {"b.wave", AudioFormat::Wav},
      {"c.aif", AudioFormat::Aiff},   {"c.AIFF", AudioFormat::Aiff},    {"d.flac", AudioFormat::Flac},
      {"e.Mp3", AudioFormat::Mp3},    {"f.ogg", std::nullopt},          {".wav", std::nullopt},
      {"/dir/.wav", std::nullopt},    {"noext", std::nullopt},          {"take.aifc", std::nullopt},
      {"dir.wav/file", std::nullopt}, {"x.\xff\xfe", std::nullopt},     {"a.b.mp3", AudioFormat::Mp3},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(audio_format_from_extension(path), format) << path;
  EXPECT_EQ(path_extension("/a/Song.FLAC"), "FLAC");
  EXPECT_EQ(path_extension("/a.b/song"), std::nullopt);
}

// Every format the codec names is reached by an extension of the one table, and that table is the list the
// refusal text gives, in order.
TEST(AudioFormat, EveryFormatIsReachedByTheOneExtensionTable) {
  for (std::size_t i = 0; i < codec::EnumTraits<AudioFormat>::wire.size(); ++i) {
    // The cast relies on the enumerators being numbered from 0 without gaps, in the order of the
    // wire names.
    const auto format = static_cast<AudioFormat>(i);
    const bool reached = std::any_of(kAudioExtensions.begin(), kAudioExtensions.end(),
                                     [&](const AudioExtension& entry) { return entry.format == format; });
    EXPECT_TRUE(reached) << codec::EnumTraits<AudioFormat>::wire[i];
  }
  // The way back: each table entry must be found by the lookup with its own format, which would
  // fail if an extension were listed twice with different formats.
  for (const AudioExtension& entry : kAudioExtensions) {
    EXPECT_EQ(audio_format_from_extension("a." + std::string(entry.extension)), entry.format);
  }
  EXPECT_EQ(supported_extension_list(), "wav, wave, aif, aiff, flac, mp3");
}

TEST(AudioFormat, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trim_unicode_whitespace("  \t/a b.wav \n"), "/a b.wav");
  // The trailing bytes are U+2028, the line separator. They share their first two bytes with the
  // zero-width space below, so trimming has to decide on whole characters, not on single bytes.
  EXPECT_EQ(trim_unicode_whitespace("\xc2\xa0\xe3\x80\x80/x.wav\xe2\x80\xa8"),
            "/x.wav");  // NBSP, ideographic
  EXPECT_EQ(trim_unicode_whitespace("   "), "");
  EXPECT_EQ(trim_unicode_whitespace("\xe2\x80\x8b"), "\xe2\x80\x8b");  // zero-width space is not white space
}

}  // namespace
}  // namespace sonvira::audio
