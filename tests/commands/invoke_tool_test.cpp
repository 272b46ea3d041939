// tools/sonvira-invoke end to end: JSON lines in, one reply line per call out, with the real dispatcher.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> run_tool(const std::string& input) {
  // One folder per test and process: ctest runs the tests of this file in parallel.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("sonvira-invoke-") + test->name() + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto input_path = dir / "input.jsonl";
  std::ofstream(input_path) << input;
  std::string command = "XDG_DATA_HOME='" + dir.string() + "' '" SONVIRA_BINARY_DIR "/sonvira-invoke' < '" +
                        input_path.string() + "'";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  std::string current;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
    current += buffer.data();
    if (!current.empty() && current.back() == '\n') {
      current.pop_back();
      lines.push_back(current);
      current.clear();
    }
  }
  EXPECT_EQ(pclose(pipe), 0);
  std::filesystem::remove_all(dir);
  return lines;
}

TEST(InvokeTool, AnswersOneLinePerCallInOrder) {
  auto lines = run_tool(
      "{\"cmd\":\"get_playback_state\",\"args\":{}}\n"
      "{\"cmd\":\"Load_settings\",\"args\":{}}\n"
      "\n"
      "{\"cmd\":\"add_recent_file\",\"args\":{\"path\":5}}\n"
      "{\"cmd\":\"cancel_audio_analysis\",\"args\":{\"jobId\":\"analysis-1\"}}\n"
      "not json\n"
      "{\"args\":{}}\n");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind(R"({"ok":{"status":"empty","activeSlot":"a","loudnessMatchEnabled":false,)", 0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find(R"("b":{"slot":"b","status":"empty","loadedPath":null)"), std::string::npos);
  EXPECT_EQ(lines[1], R"({"err":"Command Load_settings not found"})");
  EXPECT_EQ(
      lines[2],
      R"({"err":"invalid args `path` for command `add_recent_file`: invalid type: integer `5`, expected a string"})");
  EXPECT_EQ(lines[3], R"({"ok":false})");
  EXPECT_EQ(lines[4].rfind(R"({"err":"Input line is not JSON: )", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5], R"({"err":"Input line has no text \"cmd\"."})");
}

TEST(InvokeTool, AnAsynchronousCommandIsAnsweredBeforeTheToolExits) {
  auto lines = run_tool("{\"cmd\":\"scan_audio_folder\",\"args\":{\"path\":\"/music\"}}\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"({"err":"The selected path is not an available folder."})");
}

}  // namespace
