// The analysis as a script or the page sees it: the built sonvira-invoke analysing a file, with every
// "analysis-progress" event it prints.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio_files.h"
#include "audio/jobs/progress_thinner.h"
#include "codec/json_reader.h"
#include "codec/json_writer.h"

namespace sonvira::audio {
namespace {

using namespace testing;

struct InvokeAnalysis {
  std::vector<double> progress;  // the values of the job's progress events, in order
  std::string reply;             // the reply line
};

InvokeAnalysis analyse_with_invoke(const TempFolder& folder, const std::string& path) {
  std::string request = R"({"cmd":"analyze_audio_file","args":{"jobId":"long-job","path":)";
  codec::append_json_text(request, path);
  request += "}}\n";
  const std::string in = (folder.path() / "in.jsonl").string();
  const std::string out = (folder.path() / "out.jsonl").string();
  std::ofstream(in, std::ios::binary) << request;
  const std::string tool = std::string(SONVIRA_BINARY_DIR) + "/sonvira-invoke";
  const std::string command = "XDG_DATA_HOME='" + (folder.path() / "data").string() + "' '" + tool + "' < '" +
                              in + "' > '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;

  InvokeAnalysis seen;
  std::ifstream lines(out, std::ios::binary);
  for (std::string line; std::getline(lines, line);) {
    codec::JsonParseResult parsed = codec::parse_json(line);
    EXPECT_TRUE(parsed.ok) << line;
    const codec::JsonValue* event = parsed.value.find("event");
    if (event == nullptr) {
      EXPECT_TRUE(seen.reply.empty()) << "a second reply: " << line;
      seen.reply = line;
      continue;
    }
    EXPECT_EQ(event->as_text(), "analysis-progress") << line;
    const codec::JsonValue* payload = parsed.value.find("payload");
    EXPECT_EQ(payload->find("jobId")->as_text(), "long-job");
    seen.progress.push_back(payload->find("progress")->number_as_double());
  }
  return seen;
}

void expect_thinned(const std::vector<double>& progress) {
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_EQ(progress.back(), 1.0);
  for (std::size_t i = 1; i + 1 < progress.size(); ++i) {
    ASSERT_GE(progress[i], progress[i - 1] + ProgressThinner::kStep) << "event " << i;
  }
}

// Three hours of 48 kHz stereo (about 126,000 reader steps of 4096 frames) reach the page as about a
// thousand events. The analysis of three hours takes some 15 s of work, several times that under the
// sanitizers, whose build leaves it to this one: the thinner's own tests hold the rule for any length.
TEST(AnalysisThroughInvoke, ThreeHourWavSendsAboutAThousandEvents) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "three hours of audio are too slow to analyse under AddressSanitizer";
#endif
  TempFolder folder;
  const std::string path =
      sparse_silent_wav(folder, "three-hours.wav", std::uint64_t{3} * 3600 * 48000, 2, 48000);
  const InvokeAnalysis seen = analyse_with_invoke(folder, path);
  EXPECT_NE(seen.reply.find(R"("durationSeconds":10800.0)"), std::string::npos) << seen.reply.substr(0, 300);
  expect_thinned(seen.progress);
  EXPECT_GE(seen.progress.size(), 900u);
  EXPECT_LE(seen.progress.size(), 1100u);
}

TEST(AnalysisThroughInvoke, TenSecondWavStillShowsSmoothProgress) {
  TempFolder folder;
  const std::string path = sparse_silent_wav(folder, "ten-seconds.wav", 10 * 48000, 2, 48000);
  const InvokeAnalysis seen = analyse_with_invoke(folder, path);
  EXPECT_EQ(seen.reply.rfind(R"({"ok":)", 0), 0u) << seen.reply;
  expect_thinned(seen.progress);
  EXPECT_GE(seen.progress.size(), 20u);
}

}  // namespace
}  // namespace sonvira::audio
