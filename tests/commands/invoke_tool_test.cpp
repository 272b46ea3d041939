// tools/sonvira-invoke end to end: JSON lines in, one reply line per call out, with the real dispatcher.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "support/invoke_driver.h"

namespace {

std::vector<std::string> run_tool(const std::string& input) {
  const sonvira::platform::testing::TempFolder data_home;
  auto run = sonvira::test_support::run_invoke(data_home.path(), input);
  EXPECT_EQ(run.end.exit_code(), 0);
  return run.lines;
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
